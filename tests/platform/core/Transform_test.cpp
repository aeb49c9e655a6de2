// Transforms and the object tree: world matrices, point transforms both ways, lossy scale,
// parent changes that keep local values, lookups by name and render layers.
#include <gtest/gtest.h>

#include "support/PlatformTestSupport.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

// Compares each axis with a tolerance, because rotations go through floating-point sines and
// cosines and seldom give whole numbers.
void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

class Transform_World : public testing::PlatformTest {};

TEST_F(Transform_World, ChainOfTranslateRotateScale) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent);
  parent->transform().localPosition = {10, 20, 5};
  parent->transform().localEulerAngles = {0, 0, 90};
  parent->transform().localScale = {2, 2, 1};
  child->transform().localPosition = {1, 0, 1};

  // Child origin: parent scale (2,0,1) -> rotate 90 about z (0,2,1) -> translate.
  ExpectNear(child->transform().position(), {10, 22, 6});
  // Local (0,1,0) plus the child's offset is (1,1,1). Scaled it is (2,2,1), rotated (-2,2,1) and
  // translated (8,22,6). The next line takes the same way back.
  ExpectNear(child->transform().TransformPoint({0, 1, 0}), {8, 22, 6});
  ExpectNear(child->transform().InverseTransformPoint({8, 22, 6}), {0, 1, 0});
  ExpectNear(child->transform().lossyScale(), {2, 2, 1});
  // Rotation only: the result keeps length 1, although the parent scales x by 2.
  ExpectNear(child->transform().WorldRotation().MultiplyVector({1, 0, 0}), {0, 1, 0});

  // Euler order: z, then x, then y.
  GameObject* r = GameObject::Create("r");
  r->transform().localEulerAngles = {90, 0, 90};
  // Turning about z takes (1,0,0) to (0,1,0), and x then takes that to (0,0,1). With x first, the
  // result would be (0,1,0).
  ExpectNear(r->transform().TransformPoint({1, 0, 0}), {0, 0, 1});

  // The argument is a world position, so it has to go back through the parent's matrix: the local
  // value becomes about (-10,5,-5), not zero.
  child->transform().SetPosition({0, 0, 0});
  ExpectNear(child->transform().position(), {0, 0, 0});
}

TEST_F(Transform_World, NegativeAndNonUniformScaleInLossyScale) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  a->transform().localScale = {-1, 3, 1};
  b->transform().localScale = {2, 0.5f, 4};
  // Multiplied axis by axis: -1*2, 3*0.5 and 1*4. The sign must survive, which taking the lengths
  // of matrix columns would lose.
  ExpectNear(b->transform().lossyScale(), {-2, 1.5f, 4});
}

TEST_F(Transform_World, SetParentKeepsLocalValuesAndRefusesCycles) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform().localPosition = {100, 0, 0};
  b->transform().localPosition = {1, 2, 3};
  // The local position stays, so the object jumps in the world from (1,2,3) to (101,2,3). It also
  // leaves the scene's list of roots.
  b->SetParent(a);
  EXPECT_EQ(b->transform().localPosition, (Vector3{1, 2, 3}));
  ExpectNear(b->transform().position(), {101, 2, 3});
  EXPECT_EQ(a->GetChild(0), b);
  EXPECT_EQ(app().activeScene()->rootCount(), 1u);

  base::LogCapture capture;
  // b already lies below a, so this would close a loop. It is refused with a log line and the tree
  // stays as it was.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(capture.Contains("below itself"));

  // Without a parent the object becomes a root of the scene again, still with its local values.
  b->SetParent(nullptr);
  EXPECT_EQ(b->transform().localPosition, (Vector3{1, 2, 3}));
  EXPECT_EQ(app().activeScene()->rootCount(), 2u);
  EXPECT_EQ(b->scene(), app().activeScene());
}

TEST_F(Transform_World, FindByNameAndLayersAndSiblingOrder) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root);
  GameObject* target1 = GameObject::Create("target", a);
  GameObject* b = GameObject::Create("b", root);
  GameObject* target2 = GameObject::Create("target", root);
  (void)b;
  // Looks at direct children only, so it passes over the "target" below a, which the search
  // through all descendants meets first.
  EXPECT_EQ(root->FindChild("target"), target2);
  EXPECT_EQ(root->FindDescendant("target"), target1) << "depth-first, in child order";
  EXPECT_EQ(root->FindChild("none"), nullptr);
  EXPECT_EQ(target2->GetSiblingIndex(), 2);

  root->SetLayerRecursively(5);
  EXPECT_EQ(target1->layer(), 5);
  base::LogCapture capture;
  // Layers run from 0 to 31. A value outside is logged and the old layer, 5, stays.
  a->SetLayer(32);
  EXPECT_EQ(a->layer(), 5);
  EXPECT_TRUE(capture.Contains("outside 0..31"));
}

TEST_F(Transform_World, CloneCopiesNamesLayersAndLocalValuesDeeply) {
  GameObject* root = GameObject::Create("root");
  GameObject* kid = GameObject::Create("kid", root);
  kid->transform().localPosition = {1, 2, 3};
  kid->transform().localEulerAngles = {0, 0, 45};
  root->SetLayerRecursively(7);
  // Placing the copy below its own source is the hard case: copying children after attaching it
  // would meet the copy itself.
  GameObject* copy = Instantiate(root, kid);  // into the original's own subtree
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), kid);
  ASSERT_EQ(copy->childCount(), 1u) << "the copy was taken before it was placed";
  EXPECT_EQ(copy->GetChild(0)->name(), "kid");
  EXPECT_EQ(copy->GetChild(0)->layer(), 7);
  EXPECT_EQ(copy->GetChild(0)->transform().localEulerAngles, (Vector3{0, 0, 45}));
  EXPECT_EQ(copy->GetChild(0)->transform().localPosition, (Vector3{1, 2, 3}));

  base::LogCapture capture;
  Destroy(root);
  // Refused although no frame has run since Destroy: an object marked for destruction already
  // counts as gone. Null is refused too, each with its own error line.
  EXPECT_EQ(Instantiate(root), nullptr);
  EXPECT_EQ(Instantiate(nullptr), nullptr);
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "Instantiate"), 2);
}

}  // namespace
}  // namespace platform
