// Group nodes: layer transforms mirroring the tree, placement, lookups, pruning, forwarding.
#include <gtest/gtest.h>

#include "support/NodeTestSupport.h"
#include "player/nodes/AnchorNode.h"
#include "player/nodes/TransformNode.h"

namespace nodetest {
namespace {

// Checks group nodes on a small tree whose top node knows just two layers, "front" and "back". The
// helpers hang groups and probe leaves below it and return raw pointers, while each parent owns
// what is attached to it. Probes write the calls they receive into the shared log, so a test
// clears the log just before the step it examines and then compares the whole ordered list. Layer
// objects come into being on demand, which is why many tests add a leaf or call GetOrAdd before
// looking one up.
class TransformNodes : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&probeType);
  }
  // A child group attached under `parent`.
  TransformNodeInstance* Group(const std::string& id, TransformNodeInstance& parent) {
    // The parent is needed twice: the constructor links the child upwards, and AttachChild takes
    // ownership. The returned pointer is valid only until the child is detached, pruned or
    // destroyed with its parent.
    return static_cast<TransformNodeInstance*>(
        parent.AttachChild(std::make_unique<TransformNodeInstance>(id, &parent)));
  }
  ProbeNode* Leaf(const std::string& id, TransformNodeInstance& parent, const std::string& layer = "front") {
    return static_cast<ProbeNode*>(parent.AttachChild(probeType.Create(nullptr, Probe(id, layer), &parent)));
  }

  // Declaration order matters here. Members are destroyed in reverse, so the tree under `top` goes
  // first and its probes can still write their "destroy" and "free" entries; `log` must outlive
  // both others.
  Log log;
  ProbeNodeType probeType{&log};
  TopNode top{{"front", "back"}};
};

TEST_F(TransformNodes, TransformNode_LayerObjectsMirrorTheTree) {
  auto* group = Group("g", top);
  group->SetPosition({10, 20});
  auto* leaf = Leaf("leaf", *group);
  platform::Transform* t = group->FindLayerTransform("front");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(&leaf->object->transform().parent()->gameObject(), &t->gameObject());
  EXPECT_EQ(t->parent(), top.FindLayerTransform("front"));
  EXPECT_EQ(t->localPosition, (platform::Vector3{10, 20, 0}));
  // Only "front" was asked for by a leaf, so no object exists for "back" yet.
  EXPECT_EQ(group->FindLayerTransform("back"), nullptr);
  // Hiding the group hides its layer objects, and the leaf through them.
  group->SetVisible(false);
  EXPECT_FALSE(t->gameObject().activeSelf());
  EXPECT_FALSE(leaf->object->activeInHierarchy());
  // A layer object made while hidden starts inactive.
  Leaf("later", *group, "back");
  EXPECT_FALSE(group->FindLayerTransform("back")->gameObject().activeSelf());
}

TEST_F(TransformNodes, TransformNode_UnknownLayerMakesNoChain) {
  auto* group = Group("g", top);
  auto* inner = Group("inner", *group);
  // The request has to climb through `group` to `top`, which refuses the name; neither group on
  // the way may keep a half-built chain.
  EXPECT_EQ(inner->GetOrAdd("nowhere"), nullptr);
  EXPECT_TRUE(inner->layerTransforms().empty());
  EXPECT_TRUE(group->layerTransforms().empty());
  EXPECT_EQ(inner->GetOrAdd(""), nullptr);
  EXPECT_EQ(inner->GetOrAdd(std::nullopt), nullptr);
}

TEST_F(TransformNodes, TransformNode_FlipScaleAndReset) {
  auto* group = Group("g", top);
  // With no leaf in this test, the layer object is made by hand first, so the setters below must
  // update an object that already exists.
  group->GetOrAdd("front");
  group->SetDepth(-3);
  group->SetPosition({5, 6});
  group->SetScale(2);
  group->SetFlipX(true);
  group->SetRotation(30);
  platform::Transform* t = group->FindLayerTransform("front");
  // Flipping negates x only: scale 2 becomes -2 in x, 2 in y, and z stays 1.
  EXPECT_EQ(t->localScale, (platform::Vector3{-2, 2, 1}));
  EXPECT_EQ(t->localEulerAngles, (platform::Vector3{0, 0, 30}));
  group->ResetTransform();
  EXPECT_EQ(t->localScale, (platform::Vector3{1, 1, 1}));
  // The depth of -3 survives the reset; only the position in the plane returns to 0.
  EXPECT_EQ(t->localPosition, (platform::Vector3{0, 0, -3}));
  EXPECT_EQ(t->localEulerAngles, (platform::Vector3{0, 0, 0}));
  EXPECT_FALSE(group->FlipX());
}

TEST_F(TransformNodes, TransformNode_FindNodeAndRoot) {
  auto* a = Group("a", top);
  auto* b = Group("b", *a);
  auto* first = Group("same", *b);
  auto* second = Group("same", *a);  // after b's subtree in pre-order
  // Equal names share one runtime id, so search order alone decides which of the two nodes is
  // found.
  EXPECT_EQ(first->rid(), second->rid());
  EXPECT_EQ(a->FindNode("same"), first);
  EXPECT_EQ(a->FindNode("a"), a);
  const std::size_t ids = RuntimeIds::Count();
  EXPECT_EQ(a->FindNode("never-seen"), nullptr);
  EXPECT_EQ(RuntimeIds::Count(), ids);  // looking up creates no runtime id
  // FindChild looks at direct children only, so it skips the deeper `first` that FindNode
  // returned.
  EXPECT_EQ(a->FindChild("same"), second);
  EXPECT_EQ(a->FindChild("b"), b);
  EXPECT_EQ(b->FindChild("nothing"), nullptr);

  // Root stops at the group directly below the top node; the top node and a node without a parent
  // are their own roots.
  EXPECT_EQ(first->Root(), a);
  EXPECT_EQ(a->Root(), a);
  EXPECT_EQ(top.Root(), &top);
  TransformNodeInstance alone("alone", nullptr);
  EXPECT_EQ(alone.Root(), &alone);
}

TEST_F(TransformNodes, TransformNode_HiddenGroupSkipsUpdatesButForwardsTheRest) {
  auto* group = Group("g", top);
  Leaf("x", *group);
  log.clear();
  group->Update(0.1f);
  group->SetVisible(false);
  group->Update(0.1f);
  group->Animate("wave", 0.5f);
  group->SetVariables({{"k", "v"}});
  group->SetLayerColor("front", {1, 1, 1, 1}, 0.5f);
  // "update x" appears once because the second Update came while the group was hidden.
  EXPECT_EQ(log, (Log{"update x", "animate x wave", "vars x 1", "color x front 0.500000"}));
}

TEST_F(TransformNodes, TransformNode_GetLayersBoundsAndHitTest) {
  auto* group = Group("g", top);
  // A group without children reports no list at all, which differs from an empty list.
  EXPECT_EQ(group->GetLayers(), std::nullopt);
  platform::Bounds b;
  EXPECT_FALSE(group->GetBounds(b));
  EXPECT_EQ(b, platform::Bounds{});

  auto* one = Leaf("one", *group, "front");
  auto* two = Leaf("two", *group, "back");
  auto* three = Leaf("three", *group, "front");
  one->bounds = platform::Bounds::FromMinMax({0, 0, 0}, {2, 2, 0});
  two->reportsBounds = false;
  two->bounds = platform::Bounds::FromMinMax({-100, -100, 0}, {-50, -50, 0});  // not merged: reports false
  three->bounds = platform::Bounds::FromMinMax({5, -1, 0}, {6, 1, 0});
  // "front" is used by two leaves but listed once, in order of first appearance.
  EXPECT_EQ(group->GetLayers(), (LayerList{{"front", "back"}}));
  ASSERT_TRUE(group->GetBounds(b));
  // Merging `one` and `three` gives x from min(0, 5) = 0 to max(2, 6) = 6 and y from min(0, -1) =
  // -1 to max(2, 1) = 2.
  EXPECT_EQ(b, platform::Bounds::FromMinMax({0, -1, 0}, {6, 2, 0}));

  log.clear();
  EXPECT_TRUE(group->HitTest({5.5f, 0}));
  // Only `three` covers x = 5.5, so the children before it are asked first, in attachment order.
  EXPECT_EQ(log, (Log{"hit one", "hit two", "hit three"}));
  log.clear();
  EXPECT_TRUE(group->HitTest({1, 1}));
  EXPECT_EQ(log, (Log{"hit one"}));  // stops at the first hit
  EXPECT_FALSE(group->HitTest({200, 0}));
}

TEST_F(TransformNodes, TransformNode_PruneKeepsWantedIdsAtEveryDepth) {
  auto* a = Group("a", top);
  auto* b = Group("b", *a);
  Leaf("keep", *b);
  Leaf("drop", *b);
  auto* c = Group("c", *a);
  Leaf("inC", *c);
  log.clear();
  // Groups must be named too: `c` is not in the set, so it goes together with its leaf.
  const RuntimeIdSet keep{a->rid(), b->rid(), RuntimeIds::Get("keep", false)};
  top.PruneChildren(keep);
  ASSERT_EQ(a->Children().size(), 1u);
  EXPECT_EQ(a->Children()[0].get(), b);
  ASSERT_EQ(b->Children().size(), 1u);
  EXPECT_EQ(b->Children()[0]->rid(), RuntimeIds::Get("keep", false));
  EXPECT_EQ(log, (Log{"destroy inC", "free inC", "destroy drop", "free drop"}));

  // An empty set means nothing is wanted, so everything goes.
  top.PruneChildren({});
  EXPECT_TRUE(top.Children().empty());
}

TEST_F(TransformNodes, TransformNode_DestroyFreesChildrenAndLayerObjects) {
  auto* group = Group("g", top);
  Leaf("x", *group);
  // The handle can be tested after its object is gone, where a raw pointer would dangle. It must
  // be taken before Destroy, which empties the lookup.
  platform::Handle<platform::GameObject> layerObject(&group->FindLayerTransform("front")->gameObject());
  log.clear();
  group->Destroy();
  EXPECT_EQ(log, (Log{"destroy x", "free x"}));
  EXPECT_TRUE(group->Children().empty());
  EXPECT_TRUE(group->layerTransforms().empty());
  EXPECT_FALSE(group->visible());
  EXPECT_FALSE(layerObject);
  // The group can be filled again.
  Leaf("y", *group);
  EXPECT_NE(group->FindLayerTransform("front"), nullptr);
}

TEST_F(TransformNodes, TransformNode_FreeingANodeFreesItsEngineObjects) {
  auto* group = Group("g", top);
  Leaf("x", *group);
  platform::Handle<platform::GameObject> layerObject(&group->FindLayerTransform("front")->gameObject());
  // DetachChild hands ownership back, so the reset frees the node at once and `group` must not be
  // used afterwards.
  top.DetachChild(group).reset();
  EXPECT_FALSE(layerObject);
}

TEST_F(TransformNodes, TransformNode_TypeCreatesPlacedGroupsAndExpandsToItsOwnList) {
  TransformNode type;
  auto d = std::make_shared<TransformNode::Description>();
  d->id = "t";
  d->x = 3;
  d->y = 4;
  d->scale = 2;
  // Without a child list there is nothing to expand, and the result is null.
  EXPECT_EQ(type.Expand(d, {}), nullptr);
  d->AddChild(Probe("c"));
  ExpandedChildren children = type.Expand(d, {});
  EXPECT_EQ(children.get(), &*d->children);  // the very list, not a copy
  auto node = type.Create(nullptr, d, &top);
  auto* group = dynamic_cast<TransformNodeInstance*>(node.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Position(), (platform::Vector2{3, 4}));
  EXPECT_EQ(group->Scale(), 2);
  EXPECT_EQ(group->parent(), &top);
  EXPECT_TRUE(top.Children().empty());  // the caller attaches
  // A description of another type is refused with null.
  EXPECT_EQ(type.Create(nullptr, Probe("p"), &top), nullptr);
}

TEST_F(TransformNodes, AnchorNode_LivesInItsLayer) {
  AnchorNode type;
  auto d = std::make_shared<AnchorNode::Description>();
  d->id = "mark";
  d->layer = "unknown";
  auto* group = Group("g", top);
  // The layer cannot be resolved, so no node is made, and the group is left without children or
  // layer objects.
  EXPECT_EQ(type.Create(nullptr, d, group), nullptr);
  EXPECT_TRUE(group->Children().empty());
  EXPECT_TRUE(group->layerTransforms().empty());

  d->layer = "back";
  d->x = 10;
  d->y = 20;
  d->scale = 1.5f;
  group->SetPosition({100, 0});
  group->SetScale(2);
  group->SetFlipX(true);
  auto* anchor = static_cast<AnchorNodeInstance*>(group->AttachChild(type.Create(nullptr, d, group)));
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->AnchorLayer(), "back");
  // World position through the mirrored group: 100 + (-2) * 10, 2 * 20.
  EXPECT_EQ(anchor->AnchorPosition(), (platform::Vector2{80, 40}));
  // The anchor's 1.5 times the group's 2 gives 3; the flip's minus sign is dropped.
  EXPECT_FLOAT_EQ(anchor->AnchorScale(), 3.0f);  // positive although mirrored
  // Nothing has placed this anchor, so it answers with the origin and scale 1.
  AnchorNodeInstance bare("bare", &top, "front");
  EXPECT_EQ(bare.AnchorPosition(), (platform::Vector2{0, 0}));
  EXPECT_EQ(bare.AnchorScale(), 1);
}

}  // namespace
}  // namespace nodetest
