// Sequence and variants nodes, and the legacy breathing and camera-alpha nodes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/NodeTestSupport.h"
#include "player/data/AssetCache.h"
#include "player/nodes/BreathNode.h"
#include "player/nodes/CameraAlphaNode.h"
#include "player/nodes/ImageNode.h"
#include "player/nodes/ImageShaders.h"
#include "player/nodes/NodeInstancing.h"
#include "player/nodes/SequenceNode.h"
#include "player/nodes/TransformNode.h"
#include "player/nodes/VariantsNode.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"

namespace nodetest {
namespace {

using Legacy::BreathNode;
using Legacy::BreathNodeInstance;
using Legacy::CameraAlphaNode;
using Legacy::CameraAlphaNodeInstance;

// One game object carries the node types under test as components, and the tests build node trees
// below root. Probe nodes stand in for children wherever only being shown or hidden matters.
class StructureNodes : public NodeTest {
 protected:
  // The order matters: the base is set up first, then the renderer is cleared, and only then are
  // the image shaders registered. Resetting later could drop what was just registered.
  void SetUp() override {
    NodeTest::SetUp();
    platform::testing::ResetRenderer();
    RegisterImageShaders();
    platform::GameObject* object = platform::GameObject::Create("types");
    object->AddComponent<TransformNode>();
    object->AddComponent<SequenceNode>();
    object->AddComponent<VariantsNode>();
    image = object->AddComponent<ImageNode>();
    // Shaders are looked up by name, so this has to follow RegisterImageShaders.
    image->_shader = platform::Shader::Find(kSpriteShader);
    breath = object->AddComponent<BreathNode>();
    breath->_shader = platform::Shader::Find(kBreathShader);
    object->AddComponent<CameraAlphaNode>();
    // The registry is given the address of a fixture member, so probeType must stay alive for as
    // long as probe descriptions are looked up.
    NodeTypeRegistry::RegisterNodeType<ProbeDescription>(&probeType);
  }
  // The base tears its part down first, and the renderer is reset last.
  void TearDown() override {
    NodeTest::TearDown();
    platform::testing::ResetRenderer();
  }
  // Goes through the instancing code rather than calling Create directly, so a second call with
  // the same id updates what stands under root. Assets may be null for nodes that load nothing.
  void Instantiate(const NodeDescriptionPtr& d, const NodeVariables& vars = {},
                   Corvanta::Player::IAssetSource* assets = nullptr) {
    NodeInstancing::InstantiateDescription(assets, d, root, vars);
  }
  // The layer has to be one that top declares, and that is only "front".
  std::shared_ptr<ImageNode::Description> Image(const std::string& id) {
    auto d = std::make_shared<ImageNode::Description>();
    d->id = id;
    d->layer = "front";
    d->w = d->h = 10;
    return d;
  }
  // False covers three cases: no such node, a node without an object, and an inactive object. The
  // cast is unchecked, so pass only ids of probe nodes.
  bool Shown(const std::string& id) {
    auto* p = static_cast<ProbeNode*>(root.FindNode(id));
    return p && p->object && p->object->activeSelf();
  }

  // Declaration order matters for these members. probeType keeps the address of log and root that
  // of top, so each is declared after what it points to and destroyed before it.
  Log log;
  ProbeNodeType probeType{&log};
  ImageNode* image = nullptr;
  BreathNode* breath = nullptr;
  TopNode top{{"front"}};
  TransformNodeInstance root{"Object<a>", &top};
};

// Builds a sequence of probe frames from pairs of id and delay. Every one gets the id "seq", so a
// test with several must clear root between them.
std::shared_ptr<SequenceNode::Description> Sequence(std::initializer_list<std::pair<const char*, float>> frames,
                                                    bool loop = true) {
  auto d = std::make_shared<SequenceNode::Description>();
  d->id = "seq";
  d->loop = loop;
  for (const auto& [id, delay] : frames) d->AddFrame(Probe(id), delay);
  return d;
}

// The delays give a the time from 0 to 0.5, b up to 1 and c up to 2, where the loop starts over.
// The steps pick one moment inside each frame and one after the wrap.
TEST_F(StructureNodes, SequenceNode_FlipBookTable) {
  auto d = Sequence({{"a", 0.5f}, {"b", 0.5f}, {"c", 1.0f}});
  Instantiate(d);
  auto* seq = dynamic_cast<SequenceNodeInstance*>(root.FindChild("seq"));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->Children().size(), 3u);
  EXPECT_FALSE(Shown("a") || Shown("b") || Shown("c"));  // every frame starts hidden
  struct Step {
    float to;
    const char* shown;
  } steps[] = {{0.25f, "a"}, {0.75f, "b"}, {1.5f, "c"}, {2.1f, "a"}};  // 2.1 wraps to 0.1
  // The table holds absolute times but Update takes a difference, so the last time is kept here.
  // The deltas are 0.25, 0.5, 0.75 and 0.6.
  float at = 0;
  for (const auto& s : steps) {
    seq->Update(s.to - at);
    at = s.to;
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(Shown(id), std::string(id) == s.shown) << s.to << " " << id;
  }
  // A tolerance is needed because the time is a sum of rounded steps with the loop length taken
  // off.
  EXPECT_NEAR(seq->time(), 0.1f, 1e-5f);
}

// Covers frames without length, a total too short to loop over, the end of a one-shot sequence and
// frames without a node.
TEST_F(StructureNodes, SequenceNode_EdgeCases) {
  // A frame with delay 0 never shows.
  auto zero = Sequence({{"a", 0}, {"b", 1}});
  Instantiate(zero);
  auto* seq = static_cast<SequenceNodeInstance*>(root.FindChild("seq"));
  // The first step of 0 matters: at time 0 the zero-length frame must already be skipped. The last
  // step brings the time to 1.1, which wraps to 0.1 and must not show a either.
  for (float dt : {0.0f, 0.5f, 0.6f}) {
    seq->Update(dt);
    EXPECT_FALSE(Shown("a"));
    EXPECT_TRUE(Shown("b"));
  }
  // An empty keep list removes all children, so the lookup of "seq" below cannot find this
  // sequence again.
  root.PruneChildren({});
  // Delays summing to less than 0.001: time stays 0, the first frame with a positive delay shows.
  auto tiny = Sequence({{"x", 0}, {"y", 0.0004f}, {"z", 0.0004f}});
  Instantiate(tiny);
  seq = static_cast<SequenceNodeInstance*>(root.FindChild("seq"));
  // The total is 0.0008. Five seconds would be thousands of loops, yet the time must not move.
  seq->Update(5);
  EXPECT_EQ(seq->time(), 0);
  EXPECT_TRUE(Shown("y"));
  EXPECT_FALSE(Shown("x") || Shown("z"));
  root.PruneChildren({});
  // A one-shot sequence shows nothing past its end, and starts again when shown.
  auto once = Sequence({{"p", 0.5f}, {"q", 0.5f}}, false);
  Instantiate(once);
  seq = static_cast<SequenceNodeInstance*>(root.FindChild("seq"));
  seq->Update(0.75f);
  EXPECT_TRUE(Shown("q"));
  // The time is now 1.25, past the total of 1, and without looping nothing stays visible.
  seq->Update(0.5f);
  EXPECT_FALSE(Shown("p") || Shown("q"));
  seq->SetVisible(false);
  seq->SetVisible(true);
  // Hiding and showing set the time back, so 0.1 falls into p. Had it run on from 1.25, no frame
  // would be shown.
  seq->Update(0.1f);
  EXPECT_TRUE(Shown("p"));
  // The expansion is the frames' nodes; frames without a node give nothing.
  SequenceNode type;
  once->AddFrame(nullptr, 1);
  const ExpandedChildren children = type.Expand(once, {});
  // Three frames were added but the last has no node, so two children come out, still in frame
  // order.
  ASSERT_EQ(children->size(), 2u);
  EXPECT_EQ((*children)[1]->id, "q");
}

// The node's name says which variable to read, and that variable's value picks the child. An
// unknown, empty, null or absent value picks none.
TEST_F(StructureNodes, VariantsNode_ExpandTable) {
  auto d = std::make_shared<VariantsNode::Description>();
  d->id = "v";
  d->name = "mood";
  d->values->Set("happy", Probe("A"));
  d->values->Set("sad", Probe("B"));
  VariantsNode type;
  struct Case {
    NodeVariables vars;
    const char* expanded;
  } cases[] = {{{{"mood", "happy"}}, "A"}, {{{"mood", "sad"}}, "B"}, {{{"mood", "angry"}}, nullptr},
               {{{"mood", ""}}, nullptr},  {{{"mood", std::nullopt}}, nullptr}, {{}, nullptr}};
  for (const auto& c : cases) {
    const ExpandedChildren children = type.Expand(d, c.vars);
    // No match is reported as a null list, not as an empty one, so callers have to test the
    // pointer before they read the size.
    if (!c.expanded) {
      EXPECT_EQ(children, nullptr);
      continue;
    }
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->size(), 1u);
    EXPECT_EQ((*children)[0]->id, c.expanded);
  }
  // Expanding again with a changed variable switches the shown child.
  Instantiate(d, {{"mood", "happy"}});
  EXPECT_TRUE(Shown("A"));
  Instantiate(d, {{"mood", "sad"}});
  EXPECT_FALSE(Shown("A"));
  EXPECT_TRUE(Shown("B"));
  // A value without a variant must also take away the child shown before, not leave B standing.
  Instantiate(d, {{"mood", "angry"}});
  EXPECT_FALSE(Shown("A") || Shown("B"));
}

// Follows a breathing node from creation to hiding: the height map must be loaded, the target
// image gets the breathing shader, and each Update writes new offsets to the target's material.
TEST_F(StructureNodes, BreathNode_TakesItsTargetOverAndOscillates) {
  auto provider = std::make_shared<testing_data::MemoryProvider>();
  provider->files["height.png"] = testing_data::ReadFile(testing_data::AssetFixture("images/hole-8x8.png"));
  Corvanta::Player::ResourceProvider::SetProvider(provider);
  auto d = std::make_shared<BreathNode::Description>();
  d->id = "breathe";
  d->target = "pic";
  d->heightmap = "height.png";
  d->weightRX = 2;
  d->weightRY = 5;
  d->weightGY = 3;
  d->weightAX = 7;
  d->speedG = 0.5f;
  Corvanta::Player::AssetCache cache;
  // Create does not load anything itself. Preload names the height map to the cache and LoadAll
  // fetches it, and only after both can the node be made.
  EXPECT_EQ(breath->Create(&cache, d, &root), nullptr);  // no height map loaded: no node
  breath->Preload(cache, d);
  cache.LoadAll([] {});

  // The image is made first, because the node looks for its target when it is created.
  Instantiate(Image("pic"));
  auto* target = static_cast<ImageNodeInstance*>(root.FindChild("pic"));
  // Seeded just before the node is made, so that its phases are the first four draws. A second
  // source with the same seed then predicts them, provided the draws keep their order and range.
  breath->random.Seed(42);
  Instantiate(d, {}, &cache);
  auto* node = dynamic_cast<BreathNodeInstance*>(root.FindChild("breathe"));
  ASSERT_NE(node, nullptr);
  RandomSource expected(42);
  std::array<float, 4> phases{};
  for (float& p : phases) p = expected.Range(0, 10);
  EXPECT_EQ(node->phases(), phases);
  ASSERT_TRUE(node->tookOver());
  const auto& materials = target->GetMaterials();
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(materials[0]->shader(), breath->_shader);
  EXPECT_EQ(materials[0]->GetTexture("_HeightTex"), cache.Get<platform::Texture>("height.png"));

  // Each component by the oscillator of its position; speeds are twice the description's.
  node->Update(0.5f);
  const float speeds[4] = {2, 1, 2, 2};  // speedR, speedG (0.5), speedB, speedA
  float sn[4];
  for (int i = 0; i < 4; ++i) sn[i] = std::sin(phases[i] + 0.5f * speeds[i]);
  // The oscillator goes by position in the vector, not by the channel in the weight's name.
  // weightRY is second in its vector, so it swings with the second oscillator: 5 * sin(phase + 0.5
  // * 1). weightAX is third in the other vector and uses the third.
  EXPECT_EQ(materials[0]->GetVector("_OffsetRG"), (platform::Vector4{2 * sn[0], 5 * sn[1], 0 * sn[2], 3 * sn[3]}));
  EXPECT_EQ(materials[0]->GetVector("_OffsetBA"), (platform::Vector4{0 * sn[0], 0 * sn[1], 7 * sn[2], 0 * sn[3]}));
  // speedR 1 is 2 radians per second: the first oscillator comes back after π seconds.
  const float x0 = materials[0]->GetVector("_OffsetRG").x;
  node->Update(3.14159265f);
  EXPECT_NEAR(materials[0]->GetVector("_OffsetRG").x, x0, 1e-4f);
  // Hiding keeps the breathing shader.
  node->SetVisible(false);
  EXPECT_EQ(target->GetMaterials()[0]->shader(), breath->_shader);
  // The provider is installed statically, so it is taken out again for the tests that follow.
  Corvanta::Player::ResourceProvider::ResetProvider();
}

// Separates a node that has a target but no weights, which writes zero offsets, from a node
// without a target, which does nothing until one turns up.
TEST_F(StructureNodes, BreathNode_WeightsZeroAndMissingTargets) {
  auto provider = std::make_shared<testing_data::MemoryProvider>();
  provider->files["height.png"] = testing_data::ReadFile(testing_data::AssetFixture("images/hole-8x8.png"));
  Corvanta::Player::ResourceProvider::SetProvider(provider);
  Corvanta::Player::AssetCache cache;
  auto still = std::make_shared<BreathNode::Description>();
  still->id = "still";
  still->target = "pic";
  still->heightmap = "height.png";
  breath->Preload(cache, still);
  cache.LoadAll([] {});
  Instantiate(Image("pic"));
  Instantiate(still, {}, &cache);
  auto* node = static_cast<BreathNodeInstance*>(root.FindChild("still"));
  // Several steps are taken so that the zeros must come from the weights and not from a lucky
  // phase.
  for (int i = 0; i < 5; ++i) node->Update(0.3f);
  const auto& m = *static_cast<ImageNodeInstance*>(root.FindChild("pic"))->GetMaterials()[0];
  EXPECT_EQ(m.GetVector("_OffsetRG"), (platform::Vector4{0, 0, 0, 0}));
  EXPECT_EQ(m.GetVector("_OffsetBA"), (platform::Vector4{0, 0, 0, 0}));
  // A target that is missing or not an image: the node stays idle.
  auto lost = std::make_shared<BreathNode::Description>(*still);
  lost->id = "lost";
  lost->target = "nothing";
  Instantiate(lost, {}, &cache);
  auto* lostNode = static_cast<BreathNodeInstance*>(root.FindChild("lost"));
  EXPECT_FALSE(lostNode->tookOver());
  lostNode->Update(1);  // idle: nothing to drive
  // A target that appears later is taken over by the next showing, not by a hiding.
  Instantiate(Image("nothing"));
  // Both calls look alike to a caller, but only becoming visible searches for the target. Hiding
  // first also makes the next call a real change.
  lostNode->SetVisible(false);
  EXPECT_FALSE(lostNode->tookOver());
  lostNode->SetVisible(true);
  EXPECT_TRUE(lostNode->tookOver());
  EXPECT_EQ(static_cast<ImageNodeInstance*>(root.FindChild("nothing"))->GetMaterials()[0]->shader(), breath->_shader);
  Corvanta::Player::ResourceProvider::ResetProvider();
}

// Alpha runs in a straight line between the two scales and stays at the end values outside them.
// From scale 1 with alpha 1 to scale 2 with alpha 0, a zoom of 1.5 gives 0.5, 0.5 gives 1 and 3
// gives 0.
TEST_F(StructureNodes, CameraAlphaNode_AlphaFollowsTheCameraScale) {
  Instantiate(Image("i1"));
  auto group = std::make_shared<TransformNode::Description>();
  group->id = "g";
  group->AddChild(Image("i2"));
  auto inner = std::make_shared<TransformNode::Description>();
  inner->id = "inner";
  inner->AddChild(Image("i3"));
  group->AddChild(inner);
  Instantiate(group);
  auto d = std::make_shared<CameraAlphaNode::Description>();
  d->id = "fade";
  d->targets = std::vector<base::NullableString>{"i1", "g", "missing", "late"};
  d->scaleFrom = 1;
  d->scaleAlphaFrom = 1;
  d->scaleTo = 2;
  d->scaleAlphaTo = 0;
  Instantiate(d);
  auto* node = static_cast<CameraAlphaNodeInstance*>(root.FindChild("fade"));
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->Targets().size(), 2u);  // i1 and g's direct image child i2 ("late" is not made yet)
  // Uses FindNode because i2 and i3 lie below the group, where FindChild on root is not enough.
  // The image must exist, since the result is used unchecked.
  auto alphaOf = [&](const char* id) { return static_cast<ImageNodeInstance*>(root.FindNode(id))->GetMaterials()[0]->color().a; };
  struct Case {
    float zoom, alpha;
  } cases[] = {{1.5f, 0.5f}, {0.5f, 1}, {3, 0}, {1, 1}, {2, 0}};
  for (const auto& c : cases) {
    top.SetScale(c.zoom);
    // One short frame has to reach the full value: alpha depends on the current zoom and is not
    // eased over time.
    node->Update(0.016f);
    EXPECT_FLOAT_EQ(alphaOf("i1"), c.alpha) << c.zoom;
    EXPECT_FLOAT_EQ(alphaOf("i2"), c.alpha) << c.zoom;
    EXPECT_EQ(alphaOf("i3"), 1) << c.zoom;  // deeper than a direct child: untouched
  }
  // Visibility and variables apply at once.
  top.SetScale(1.5f);
  // No Update follows the new scale here, so the alpha read next can only come from SetVariables.
  node->SetVariables({});
  EXPECT_FLOAT_EQ(alphaOf("i1"), 0.5f);
  // Targets are looked up again on every use: one made after the node is faded at the next
  // frame, and one destroyed meanwhile is never touched again (the sanitizer build would see it).
  Instantiate(Image("late"));
  top.SetScale(2);
  node->Update(0.016f);
  EXPECT_EQ(alphaOf("late"), 0);
  // The list names the nodes to keep. The others go, so i1 and the group with i2 vanish while the
  // fade node still lists their ids.
  root.PruneChildren({node->rid(), root.FindNode("late")->rid()});
  EXPECT_EQ(root.FindNode("i1"), nullptr);
  top.SetScale(1);
  node->Update(0.016f);
  EXPECT_EQ(alphaOf("late"), 1);
}

// With equal scales there is no range to divide by, so the alpha becomes a step: 0.8 below scale 2
// and 0.2 from 2 upwards.
TEST_F(StructureNodes, CameraAlphaNode_EqualScalesAndNoCameraAbove) {
  Instantiate(Image("i1"));
  auto d = std::make_shared<CameraAlphaNode::Description>();
  d->id = "fade";
  d->targets = std::vector<base::NullableString>{"i1"};
  d->scaleFrom = d->scaleTo = 2;
  d->scaleAlphaFrom = 0.8f;
  d->scaleAlphaTo = 0.2f;
  Instantiate(d);
  auto* node = static_cast<CameraAlphaNodeInstance*>(root.FindChild("fade"));
  EXPECT_EQ(node->Alpha(1.9f), 0.8f);  // below the end scale: the start alpha
  EXPECT_FLOAT_EQ(node->Alpha(2), 0.2f);
  EXPECT_FLOAT_EQ(node->Alpha(5), 0.2f);
  // Directly under the top node there is no camera above the root: nothing changes.
  CameraAlphaNode type;
  // Made by hand with top as its parent, unlike the node above, which sits under root.
  auto high = type.Create(nullptr, d, &top);
  auto* material = static_cast<ImageNodeInstance*>(root.FindChild("i1"))->GetMaterials()[0].get();
  // 0.33 is neither of the node's two alphas, so any write by Update would show. It is set after
  // both nodes exist, so nothing done at their creation can cover it.
  material->SetColor({1, 1, 1, 0.33f});
  high->Update(0);
  EXPECT_EQ(material->color().a, 0.33f);
}

}  // namespace
}  // namespace nodetest
