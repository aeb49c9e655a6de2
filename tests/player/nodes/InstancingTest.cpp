// Description trees through the registry: a scene data fixture (written by the independent
// writer in tools/) builds its tree, shows again what exists, and pruning removes the rest.
#include <gtest/gtest.h>

#include "support/NodeTestSupport.h"
#include "base/Log.h"
#include "player/data/AssetCache.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "player/model/nodes/LegacyNodeDescriptions.h"
#include "player/model/nodes/SequenceNodeDescription.h"
#include "player/model/nodes/VariantsNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/nodes/AnchorNode.h"
#include "player/nodes/NodeInstancing.h"
#include "player/nodes/TransformNode.h"
#include "support/TbsdTestUtil.h"

namespace nodetest {
namespace {

using Corvanta::Player::Drama::DramaDataLoader;
using Corvanta::Player::Drama::Scene2DData;

// Expands to the child named by the "pick" variable (a variants-like group for the tests).
class PickDescription : public TransformNodeDescription {};
// Overrides the three hooks the instancing code needs. Only Expand depends on the variables, so
// calling it twice with another "pick" value can give a different child for the same description.
class PickNodeType : public INodeType {
 public:
  // Returns a list of at most one child, the first whose id equals the value of "pick". Null comes
  // back for another description class, for no child list, when "pick" is missing or holds no
  // value, and when no id matches. With children "happy" and "sad" and pick = "sad", the result is
  // a new list holding just the shared "sad" description.
  ExpandedChildren Expand(const NodeDescriptionPtr& description, const NodeVariables& variables) override {
    auto* d = dynamic_cast<const PickDescription*>(description.get());
    const auto* pick = variables.Find("pick");
    if (!d || !d->children || !pick || !*pick) return nullptr;
    for (const auto& child : *d->children)
      if (child && child->id == **pick) return std::make_shared<NodeDescriptionList>(NodeDescriptionList{child});
    return nullptr;
  }
  // Left empty, so the group itself requests no assets.
  void Preload(Corvanta::Player::IAssetRegistry&, const NodeDescriptionPtr&) override {}
  // The description's id becomes the node's id, which is how the tests find the group again with
  // FindChild. The node is a plain transform node because the chosen child has to hang under it.
  std::unique_ptr<Node> Create(Corvanta::Player::IAssetSource*, const NodeDescriptionPtr& d,
                               TransformNodeInstance* parent) override {
    return std::make_unique<TransformNodeInstance>(d->id, parent);
  }
};

class Instancing : public NodeTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, before anything is created or registered on top of it.
    NodeTest::SetUp();
    platform::GameObject* object = platform::GameObject::Create("node types");
    // Component node types register themselves while enabled, so adding them is enough. The two
    // types below are not components and need an explicit call.
    object->AddComponent<TransformNode>();
    object->AddComponent<AnchorNode>();
    // The registry is handed raw pointers to members of this fixture, so they stay valid for the
    // whole test body.
    NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&probeType);
    NodeTypeRegistry::RegisterNodeType<PickDescription>(&pickType);
  }

  // Parses the member bytes through a span, without keeping a copy here. The result can be null,
  // so callers assert on it before use.
  std::shared_ptr<Scene2DData> LoadFixture() {
    return DramaDataLoader::LoadScene2DData(base::ByteSpan(fixture));
  }
  // Passes no asset source, so the trees are built without loading any asset. Leaving out vars
  // means no variable is set.
  void Instantiate(const NodeDescriptionPtr& d, TransformNodeInstance& parent, const NodeVariables& vars = {}) {
    NodeInstancing::InstantiateDescription(nullptr, d, parent, vars);
  }

  base::Bytes fixture = Corvanta::Tests::ReadFixture("scene_tree.tbsd");
  // Declared before probeType, which keeps its address: members are destroyed in reverse order, so
  // the log outlives the node type that writes to it.
  Log log;
  ProbeNodeType probeType{&log};
  PickNodeType pickType;
  // The list includes "back", the layer the anchor in the scene fixture reports.
  TopNode top{{"front", "back"}};
};

TEST_F(Instancing, Instancing_SceneFixtureBuildsItsTreeAndShowsItAgain) {
  auto scene = LoadFixture();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->descriptions);
  // Guards the fixed indexes: the first entry is "stage" and the second is "other".
  ASSERT_EQ(scene->descriptions->size(), 2u);
  const NodeDescriptionPtr stage = (*scene->descriptions)[0];
  ASSERT_NE(dynamic_cast<TransformNode::Description*>(stage.get()), nullptr);

  TransformNodeInstance root("Object<a>", &top);
  Instantiate(stage, root);
  auto* stageNode = dynamic_cast<TransformNodeInstance*>(root.FindChild("stage"));
  ASSERT_NE(stageNode, nullptr);
  EXPECT_EQ(stageNode->Position(), (platform::Vector2{100, 50}));
  EXPECT_EQ(stageNode->Scale(), 2);
  // The anchor, the group (its text child has no node type here: skipped), the class nobody
  // knows (read as null: skipped) and the group with no child list.
  ASSERT_EQ(stageNode->Children().size(), 3u);
  // The anchor comes first, as the children keep the order of the descriptions.
  auto* mark = dynamic_cast<AnchorNodeInstance*>(stageNode->Children()[0].get());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->AnchorLayer(), "back");
  EXPECT_EQ(mark->Position(), (platform::Vector2{10, 20}));
  EXPECT_EQ(mark->Scale(), 1.5f);
  auto* group = dynamic_cast<TransformNodeInstance*>(stageNode->FindChild("group"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->X(), -5);
  EXPECT_TRUE(group->Children().empty());
  EXPECT_NE(stageNode->FindChild("empty"), nullptr);

  // Showing it again re-uses every node and makes the hidden ones visible.
  mark->SetVisible(false);
  // Plain addresses, compared after the second pass: an equal id would not show whether a node had
  // been rebuilt, an equal address does.
  const Node* before[] = {stageNode, mark, group};
  Instantiate(stage, root);
  // Still one child: the second pass matched "stage" instead of adding a twin next to it.
  EXPECT_EQ(root.Children().size(), 1u);
  EXPECT_EQ(stageNode->Children().size(), 3u);
  const Node* after[] = {root.FindChild("stage"), stageNode->Children()[0].get(), stageNode->FindChild("group")};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(before[i], after[i]);
  EXPECT_TRUE(mark->visible());
}

TEST_F(Instancing, Instancing_PruningRemovesWhatTheWantedTreeCannotUse) {
  auto scene = LoadFixture();
  ASSERT_NE(scene, nullptr);
  const NodeDescriptionPtr stage = (*scene->descriptions)[0];
  const NodeDescriptionPtr other = (*scene->descriptions)[1];
  TransformNodeInstance root("Object<a>", &top);
  Instantiate(stage, root);
  // Both trees now live side by side under the same root, with "spot" nested inside "other".
  // FindNode searches below the direct children, unlike the FindChild calls used for the top
  // entries.
  Instantiate(other, root);
  ASSERT_NE(root.FindNode("spot"), nullptr);

  // The next state wants only "other": everything of "stage" goes, "other" stays whole.
  RuntimeIdSet wanted;
  // With no registry this only collects the ids of the tree, which is the input pruning needs.
  NodeInstancing::PreloadDescription(nullptr, &wanted, other, {});
  // Looking up with false creates nothing, so an id that was never entered would come back as -1
  // and the sets would differ.
  EXPECT_EQ(wanted, (RuntimeIdSet{RuntimeIds::Get("other", false), RuntimeIds::Get("spot", false)}));
  // Taken before pruning, so the checks below can tell that the same objects survive.
  Node* otherNode = root.FindChild("other");
  Node* spot = root.FindNode("spot");
  // Since the id of "stage" is not in the set, it goes together with its subtree, which is why
  // "mark" can't be found afterwards.
  root.PruneChildren(wanted);
  ASSERT_EQ(root.Children().size(), 1u);
  EXPECT_EQ(root.Children()[0].get(), otherNode);
  EXPECT_EQ(root.FindNode("spot"), spot);
  EXPECT_EQ(root.FindNode("mark"), nullptr);
}

// The tree is g with children p1, n (holding p2), one description without a node type, a null and
// p3.
TEST_F(Instancing, Instancing_PreloadWalksEveryExpansionDepthFirst) {
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "g";
  group->AddChild(Probe("p1"));
  auto nested = std::make_shared<TransformNode::Description>();
  nested->id = "n";
  nested->AddChild(Probe("p2"));
  group->AddChild(nested);
  group->AddChild(std::make_shared<Scene2D::NodeDescription>());  // no node type: skipped
  group->AddChild(nullptr);
  group->AddChild(Probe("p3"));

  // A real registry is needed here, because the probes' Preload is not called without one.
  Corvanta::Player::AssetCache cache;
  RuntimeIdSet wanted;
  NodeInstancing::PreloadDescription(&cache, &wanted, group, {});
  // p2 is logged before p3, so the nested group is finished before its next sibling starts.
  EXPECT_EQ(log, (Log{"preload p1", "preload p2", "preload p3"}));
  // The five ids are g, p1, n, p2 and p3. The typeless description and the null add none.
  EXPECT_EQ(wanted.size(), 5u);
  // Without a registry nothing is requested; without a set nothing is collected.
  log.clear();
  NodeInstancing::PreloadDescription(nullptr, nullptr, group, {});
  EXPECT_TRUE(log.empty());
}

TEST_F(Instancing, Instancing_VariablesChooseAndHideChildren) {
  auto pick = std::make_shared<PickDescription>();
  pick->id = "mood";
  pick->AddChild(Probe("happy"));
  pick->AddChild(Probe("sad"));
  TransformNodeInstance root("Object<a>", &top);
  // The first pass expands to "happy" alone, so "sad" gets no node yet.
  Instantiate(pick, root, {{"pick", "happy"}});
  auto* group = dynamic_cast<TransformNodeInstance*>(root.FindChild("mood"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Children().size(), 1u);
  Instantiate(pick, root, {{"pick", "sad"}});
  // "sad" is added and "happy" stays in the list: instancing hides what the expansion dropped, and
  // removing it is left to pruning.
  ASSERT_EQ(group->Children().size(), 2u);
  auto* happy = static_cast<ProbeNode*>(group->FindChild("happy"));
  auto* sad = static_cast<ProbeNode*>(group->FindChild("sad"));
  EXPECT_FALSE(happy->object->activeSelf());  // no longer named by the expansion
  EXPECT_TRUE(sad->object->activeSelf());
  // Switching back flips visibility on the existing nodes, so the pointers taken above are still
  // good.
  Instantiate(pick, root, {{"pick", "happy"}});
  EXPECT_TRUE(happy->object->activeSelf());
  EXPECT_FALSE(sad->object->activeSelf());
}

TEST_F(Instancing, Instancing_AThrowingNodeTypeAbandonsOnlyItsDescription) {
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "g";
  auto bad = Probe("bad");
  // The failing child is placed first, so "good" can only appear if the loop carries on after the
  // exception.
  bad->throwOnCreate = true;
  group->AddChild(bad);
  group->AddChild(Probe("good"));
  TransformNodeInstance root("Object<a>", &top);
  // Must exist before the call, so that it sees the message logged during instancing.
  base::LogCapture capture;
  Instantiate(group, root);
  auto* g = dynamic_cast<TransformNodeInstance*>(root.FindChild("g"));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Children().size(), 1u);
  EXPECT_NE(g->FindChild("good"), nullptr);
  EXPECT_TRUE(capture.Contains("\"bad\" abandoned: probe refuses"));
}

TEST_F(Instancing, Instancing_ACyclicTreeIsCutAtTheDepthLimit) {
  auto loop = std::make_shared<TransformNode::Description>();
  loop->id = "loop";
  // The group becomes its own child, so a walk would never end by itself. It also makes the shared
  // pointer own itself.
  loop->AddChild(loop);
  TransformNodeInstance root("Object<a>", &top);
  base::LogCapture capture;
  Instantiate(loop, root);
  RuntimeIdSet wanted;
  NodeInstancing::PreloadDescription(nullptr, &wanted, loop, {});
  // One message from each walk, instancing and preloading: both stop at the limit and neither
  // repeats the message on the way back up.
  EXPECT_EQ(capture.Count("nested deeper than 1000"), 2);
  loop->children->clear();  // break the cycle so the description can be freed
}

TEST_F(Instancing, NodeDescriptions_ReadFromSceneDataWithTheirDefaults) {
  const base::Bytes bytes = Corvanta::Tests::ReadFixture("scene_nodes.tbsd");
  auto scene = DramaDataLoader::LoadScene2DData(base::ByteSpan(bytes));
  ASSERT_NE(scene, nullptr);
  // Each entry below is read by index, so a wrong count stops the test here.
  ASSERT_EQ(scene->descriptions->size(), 6u);
  const auto& list = *scene->descriptions;
  auto* image = dynamic_cast<ImageNodeDescription*>(list[0].get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->path, "bg.png");
  // Four channels of 1 add up to 4, which checks opaque white in a single line.
  EXPECT_EQ(image->r + image->g + image->b + image->a, 4);  // absent: the defaults
  EXPECT_EQ(image->w, 0);
  auto* scroll = dynamic_cast<ImageScrollNodeDescription*>(list[1].get());
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->blendMode, BlendMode::Screen);
  // 0.5 has an exact binary form, so comparing floats for equality is fine here, as with the 0.25
  // delay below.
  EXPECT_EQ(scroll->speedx, 0.5f);
  EXPECT_EQ(scroll->scalex, 1);
  auto* sequence = dynamic_cast<SequenceNodeDescription*>(list[2].get());
  ASSERT_NE(sequence, nullptr);
  EXPECT_FALSE(sequence->loop);
  ASSERT_EQ(sequence->frames->size(), 2u);
  EXPECT_EQ((*sequence->frames)[0]->delay, 0.25f);
  EXPECT_NE(dynamic_cast<ImageNodeDescription*>((*sequence->frames)[0]->node.get()), nullptr);
  // A frame may have no node, and it still counts as a frame in the list.
  EXPECT_EQ((*sequence->frames)[1]->node, nullptr);
  auto* variants = dynamic_cast<VariantsNodeDescription*>(list[3].get());
  ASSERT_NE(variants, nullptr);
  EXPECT_EQ(variants->name, "feeling");
  ASSERT_EQ(variants->values->size(), 2u);
  // The values are looked up by name and hold full descriptions, here one of the scrolling kind.
  EXPECT_NE(dynamic_cast<ImageScrollNodeDescription*>(variants->values->Find("sad")->get()), nullptr);
  auto* breath = dynamic_cast<Legacy::BreathNodeDescription*>(list[4].get());
  ASSERT_NE(breath, nullptr);
  EXPECT_EQ(breath->weightRX, 2);
  EXPECT_EQ(breath->speedR, 1);
  auto* alpha = dynamic_cast<Legacy::CameraAlphaNodeDescription*>(list[5].get());
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->targets, (base::NullableList<base::NullableString>{{"pic", "sky"}}));
  EXPECT_EQ(alpha->scaleTo, 2);
  EXPECT_EQ(alpha->scaleFrom, 0);
}

}  // namespace
}  // namespace nodetest
