// Handles from creation go null when their object dies, and the component queries find what the
// tree holds.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/PlatformTestSupport.h"

namespace platform {
namespace {

class Marker : public Component {
 public:
  explicit Marker(int v = 0) : value(v) {}
  int value;
};
// The fixed 7 lets the tests below tell this derived component from plain markers by value alone.
class SubMarker : public Marker {
 public:
  SubMarker() : Marker(7) {}
};
class Other : public Component {};

class Handles : public testing::PlatformTest {};

TEST_F(Handles, CreateAndAddComponentHandlesGoNullWhenTheirObjectDies) {
  Handle<GameObject> parent = GameObject::Create("parent");
  Handle<GameObject> child = GameObject::Create("child", parent);
  Handle<Marker> onChild = child->AddComponent<Marker>(3);
  Handle<Marker> onParent = parent->AddComponent<Marker>(1);
  ASSERT_TRUE(child && onChild && onParent);
  EXPECT_EQ(onChild->value, 3);

  // Destroying a component leaves its object alone; the reverse, further down, takes the children
  // and their components along.
  Destroy(onParent.Get());
  Frames(1);
  EXPECT_FALSE(onParent) << "a destroyed component's handle is null after the frame";
  EXPECT_TRUE(parent);

  Destroy(parent.Get());
  Frames(1);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(child) << "children die with their parent";
  EXPECT_FALSE(onChild) << "components die with their object";
  EXPECT_TRUE(onChild == nullptr);

  // A parent that is already destroyed gives no object and a null handle.
  GameObject* doomed = GameObject::Create("doomed");
  // No frame runs between this and the next line, so the raw pointer still refers to existing
  // memory and can be passed as a parent.
  Destroy(doomed);
  EXPECT_FALSE(GameObject::Create("orphan", doomed));
}

TEST_F(Handles, GetComponentsAndGetComponentInChildrenFollowTheTreeAndSkipTheDestroyed) {
  Handle<GameObject> root = GameObject::Create("root");
  Handle<GameObject> a = GameObject::Create("a", root);
  Handle<GameObject> b = GameObject::Create("b", root);
  Handle<GameObject> deep = GameObject::Create("deep", a);
  root->AddComponent<Other>();
  Handle<Marker> first = root->AddComponent<Marker>(1);
  root->AddComponent<SubMarker>();
  Handle<Marker> third = root->AddComponent<Marker>(3);

  // Results come in the order the components were added: 1, 7, 3. The Other added before them is
  // left out.
  std::vector<Marker*> all = root->GetComponents<Marker>();
  ASSERT_EQ(all.size(), 3u) << "derived types count, other types do not";
  EXPECT_EQ(all[0]->value, 1);
  EXPECT_EQ(all[1]->value, 7);
  EXPECT_EQ(all[2]->value, 3);
  Destroy(first.Get());
  all = root->GetComponents<Marker>();
  ASSERT_EQ(all.size(), 2u) << "a destroyed component is gone at once, before the frame ends";
  EXPECT_EQ(all[0]->value, 7);
  // With the first marker destroyed, the single query moves on to the next one that matches, the
  // derived 7.
  EXPECT_EQ(root->GetComponent<Marker>()->value, 7);
  (void)third;

  // Depth-first in child order, inactive objects included, the object itself first.
  deep->AddComponent<Marker>(40);
  b->AddComponent<Marker>(50);
  // The object a has no marker itself, so the search goes down to its child deep.
  EXPECT_EQ(a->GetComponentInChildren<Marker>()->value, 40);
  // The object's own components win over those below it: 7 on root, not 40 on deep.
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->value, 7);
  a->SetActive(false);
  Handle<GameObject> empty = GameObject::Create("empty", root);
  EXPECT_EQ(a->GetComponentInChildren<Marker>()->value, 40);
  EXPECT_EQ(empty->GetComponentInChildren<Marker>(), nullptr);
  // Only root holds an Other. The search goes down from b and never up to its parent.
  EXPECT_EQ(b->GetComponentInChildren<Other>(), nullptr);
}

}  // namespace
}  // namespace platform
