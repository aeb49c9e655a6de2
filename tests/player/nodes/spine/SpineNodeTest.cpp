// The skeleton, skin and animation track node types on the stick rig, loaded through an asset
// cache over a memory provider.
#include "player/nodes/SpineNode.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "platform/render/Png.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/nodes/AnimationNode.h"
#include "player/nodes/NodeInstancing.h"
#include "support/NodeTestSupport.h"
#include "player/nodes/SpineLoader.h"
#include "player/nodes/SpineSkinNode.h"
#include "player/nodes/spine/SpineTestRig.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"

using namespace Corvanta::Player::Scene2DNodes;
using Corvanta::Player::AssetCache;
using Corvanta::Player::KeyOf;
using Corvanta::Player::ResourceProvider;
using testing_data::MemoryProvider;
using testing_spine::SpineFixture;

namespace {

// Bone and bounds values come out of float arithmetic, so they are compared within this absolute
// tolerance; values that are merely stored and read back use EXPECT_FLOAT_EQ instead.
constexpr float kTol = 1e-3f;

base::Bytes AsBytes(const std::string& s) { return base::Bytes(s.begin(), s.end()); }

// Holds one node of each of the three types on a host object, plus a tree top > group to attach
// instances to. Tests go through Make for skeleton nodes and Add for the skin and track nodes that
// refer to them by id.
class SpineNodeTest : public nodetest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    platform::testing::ResetRenderer();
    SpineLoader::ResetShader();
    provider = std::make_shared<MemoryProvider>();
    provider->files["rig/stick.json"] = AsBytes(SpineFixture("stick.json"));
    provider->files["rig/stick.atlas"] = AsBytes(SpineFixture("stick.atlas"));
    // A blank texture encoded on the spot stands for the atlas page, as the tests look at
    // materials and texture lifetime and not at pixels.
    provider->files["rig/stick.png"] = platform::EncodePng(platform::Texture(64, 32));
    // The first 300 bytes of the good skeleton: the text breaks off in mid-document, so it can be
    // read from the provider but not parsed.
    provider->files["rig/broken.json"] = AsBytes(SpineFixture("stick.json").substr(0, 300));
    ResourceProvider::SetProvider(provider);
    host = platform::GameObject::Create("types");
    spineType = host->AddComponent<SpineNode>();
    skinType = host->AddComponent<SpineSkinNode>();
    animationType = host->AddComponent<AnimationNode>();
    // "front" is the one layer the top offers. Describe uses it by default, and a description
    // naming another layer finds no transform to hang on.
    top = std::make_unique<nodetest::TopNode>(std::set<std::string>{"front"});
    group = static_cast<TransformNodeInstance*>(
        top->AttachChild(std::make_unique<TransformNodeInstance>("group", top.get())));
  }
  void TearDown() override {
    // The nodes go first, while the assets they display are still loaded; the cache is emptied
    // after that, and the provider and shader are reset last.
    top->Destroy();
    top.reset();
    cache.UnloadAll();
    ResourceProvider::ResetProvider();
    SpineLoader::ResetShader();
    platform::testing::ResetRenderer();
    NodeTest::TearDown();
  }

  // The atlas path is fixed, so two descriptions with the same json ask for the same cached asset
  // whatever their ids are.
  std::shared_ptr<SpineNodeDescription> Describe(const std::string& id, const std::string& json = "rig/stick.json",
                                                 const std::string& layer = "front") {
    auto d = std::make_shared<SpineNodeDescription>();
    d->id = id;
    d->path = json;
    d->atlasPath = "rig/stick.atlas";
    d->layer = layer;
    return d;
  }
  // Preloads, loads and creates like the scene does, attaching the node to the group.
  SpineNodeInstance* Make(const std::shared_ptr<SpineNodeDescription>& d) {
    // The order matters: Preload just registers the request, LoadAll carries it out, and Create
    // takes the result from the cache. The load callback is empty because Create follows at once
    // and relies on the data being there when LoadAll returns.
    spineType->Preload(cache, d);
    cache.LoadAll([] {});
    auto node = spineType->Create(&cache, d, group);
    // The group takes ownership and the test keeps a plain pointer. Null means that Create
    // refused, so callers assert on the result before using it.
    return node ? static_cast<SpineNodeInstance*>(group->AttachChild(std::move(node))) : nullptr;
  }
  // Skips preloading, which suits skin and track nodes: their descriptions name a spine node by id
  // and no asset paths.
  Node* Add(INodeType* type, const NodeDescriptionPtr& d) {
    auto node = type->Create(&cache, d, group);
    return node ? group->AttachChild(std::move(node)) : nullptr;
  }
  // Leaves track, speed, mix and loop at the description's defaults, which
  // AnimationNodesPlayLayeredTracks checks.
  std::shared_ptr<AnimationNodeDescription> Track(const std::string& id, const std::string& target,
                                                  const std::string& animation) {
    auto d = std::make_shared<AnimationNodeDescription>();
    d->id = id;
    d->targetID = target;
    d->animation = animation;
    return d;
  }
  // The result of FindBone is used as an index without a check, so the name must exist in the rig.
  static const Corvanta::Player::Spine::Bone& BoneOf(SpineNodeInstance* n, const char* name) {
    auto& s = n->Display()->GetSkeleton();
    return s.Bones()[s.Data().FindBone(name)];
  }

  std::shared_ptr<MemoryProvider> provider;
  AssetCache cache;
  platform::GameObject* host = nullptr;
  SpineNode* spineType = nullptr;
  SpineSkinNode* skinType = nullptr;
  AnimationNode* animationType = nullptr;
  std::unique_ptr<nodetest::TopNode> top;
  // Points into the tree owned by top, so it must not be used once top is destroyed.
  TransformNodeInstance* group = nullptr;
};

TEST_F(SpineNodeTest, PreloadKeepsThreeCopiesTheShaderAndRequestsPathWithAtlas) {
  platform::Shader::Definition def;
  def.name = "Test/Spine";
  // Draws nothing; the test compares the shader's identity and renders no frame with it.
  def.fragment = [](const platform::DrawContext&, const platform::FragmentSpan&, platform::Color*) {};
  // Must be set before Preload, which hands the type's shader to SpineLoader; the materials made
  // during loading then carry it.
  spineType->_shader = platform::Shader::Create(std::move(def));
  spineType->Preload(cache, Describe("hero"));
  ASSERT_TRUE(cache.Policy(typeid(SpineLoader)));
  EXPECT_EQ(cache.Policy(typeid(SpineLoader))->count, 3);
  EXPECT_EQ(SpineLoader::GetShader(), spineType->_shader);
  // The cache key is built from both paths, skeleton first and atlas second.
  EXPECT_TRUE(cache.Contains(KeyOf(std::vector<std::string>{"rig/stick.json", "rig/stick.atlas"})));
  cache.LoadAll([] {});
  // A fresh description object still finds the loaded data, since the lookup goes by paths and not
  // by the description's address.
  auto node = spineType->Create(&cache, Describe("hero"), group);
  ASSERT_TRUE(node);
  EXPECT_EQ(static_cast<SpineNodeInstance*>(node.get())->Materials()[0]->shader(), spineType->_shader);
}

TEST_F(SpineNodeTest, NoLayerChainNoDataOrDamagedDataGiveNoNode) {
  // The data loads here; it is the layer "back", absent from the parents, that stops the node.
  EXPECT_FALSE(Make(Describe("elsewhere", "rig/stick.json", "back")));
  // This path was not preloaded, so the cache has nothing to give.
  EXPECT_FALSE(spineType->Create(&cache, Describe("unloaded", "rig/other.json"), group));
  base::LogCapture log;
  EXPECT_FALSE(Make(Describe("broken", "rig/broken.json")));
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Spine skeleton: bad JSON"), 1) << log.All();
  // The default skeleton is already in the cache from the first case, so the null source alone is
  // the reason for the refusal.
  EXPECT_FALSE(spineType->Create(nullptr, Describe("no source"), group));
}

TEST_F(SpineNodeTest, CreationSetsTheSkinAndStartsTheAnimationLooping) {
  auto d = Describe("hero");
  d->skin = "small";
  d->animation = "walk";
  SpineNodeInstance* n = Make(d);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Display()->GetSkeleton().GetSkin()->name, "small");
  auto entry = n->CurrentEntry();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->GetAnimation().name, "walk");
  EXPECT_TRUE(entry->loop);
  EXPECT_EQ(entry->TrackIndex(), 0);
  // The display steps itself with the frames: walk moves the hip 4 per second.
  Frames(30, 1.0f / 60);
  // 30 frames of 1/60 s make 0.5 s, and 4 per second * 0.5 s = 2. The wider tolerance leaves room
  // for the sum of 30 float steps.
  EXPECT_NEAR(BoneOf(n, "hip").x, 2, 0.01f);
  EXPECT_EQ(n->SkeletonObject()->transform().parent(), group->FindLayerTransform("front"));
}

// The second argument of Animate chooses the mode: 0.5 holds the animation at that fraction of its
// length, while -1 plays it looping at normal speed.
TEST_F(SpineNodeTest, AnimateFreezesAtAFractionAndSeeksTheSameEntry) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  n->Animate("swing", 0.5f);  // 2 s long: held at 1 s
  auto frozen = n->CurrentEntry();
  ASSERT_TRUE(frozen);
  EXPECT_FLOAT_EQ(frozen->timeScale, 0);
  EXPECT_FLOAT_EQ(frozen->trackTime, 1);
  EXPECT_FALSE(frozen->loop);
  // The arm starts at 90 and turns 90 per second, so 1 s gives 180. No frame has run yet: Animate
  // poses the skeleton itself.
  EXPECT_NEAR(BoneOf(n, "arm").rotation, 180, kTol);
  // With a time scale of 0 the frames leave the track time where it was put.
  Frames(10);
  EXPECT_FLOAT_EQ(frozen->trackTime, 1);
  // A quarter of 2 s is 0.5 s. The frozen entry is moved there and not replaced, and the pose
  // follows at once.
  n->Animate("swing", 0.25f);
  EXPECT_EQ(n->CurrentEntry(), frozen);
  EXPECT_FLOAT_EQ(frozen->trackTime, 0.5f);
  EXPECT_NEAR(BoneOf(n, "arm").rotation, 90 + 45, kTol);
  // An unknown name leaves the current entry in place.
  n->Animate("missing", 0.5f);
  EXPECT_EQ(n->CurrentEntry(), frozen);
  n->Animate("swing", -1);
  auto looping = n->CurrentEntry();
  ASSERT_TRUE(looping);
  EXPECT_NE(looping, frozen);
  EXPECT_TRUE(looping->loop);
  EXPECT_FLOAT_EQ(looping->timeScale, 1);
  // No animation name clears the track, whatever the fraction is.
  n->Animate(std::nullopt, 0);
  EXPECT_FALSE(n->CurrentEntry());
  EXPECT_TRUE(n->Display()->GetState().Tracks().empty());
}

// An entry is kept and retuned when the same animation is already looping on that track and is
// asked to loop again; a request that does not loop gets a new entry each time, so it starts over.
TEST_F(SpineNodeTest, PlayTrackRetunesALoopingEntryAndSetsOthersAnew) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  auto& state = n->Display()->GetState();
  // After the name come the track, the weight, the time scale, the mix duration and the loop flag.
  n->PlayTrack("walk", 1, 1, 2, 0.3f, true);
  auto first = state.Current(1);
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->timeScale, 2);
  EXPECT_FLOAT_EQ(first->mixDuration, 0.3f);
  n->PlayTrack("walk", 1, 0.2f, 0.5f, 0.1f, true);
  EXPECT_EQ(state.Current(1), first);
  EXPECT_FLOAT_EQ(first->timeScale, 0.5f);
  EXPECT_FLOAT_EQ(first->mixDuration, 0.1f);
  n->PlayTrack("walk", 1, 1, 1, 0, false);
  auto second = state.Current(1);
  EXPECT_NE(second, first);
  n->PlayTrack("walk", 1, 1, 1, 0, false);
  EXPECT_NE(state.Current(1), second);
  // Track 0's entry is Animate's alone.
  EXPECT_FALSE(n->CurrentEntry());
  // Neither an unknown name nor a missing one creates an entry on the free track 2.
  n->PlayTrack("missing", 2, 1, 1, 0, true);
  n->PlayTrack(std::nullopt, 2, 1, 1, 0, true);
  EXPECT_FALSE(state.Current(2));
}

TEST_F(SpineNodeTest, SkinAndAnimationErrorsAreLoggedWithTheirTexts) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  // A valid skin is set first, so that the failed call below can be seen to leave it alone.
  n->SetSkin("small");
  base::LogCapture log;
  n->SetSkin("missing");
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to set spine skin missing Skin not found: missing"), 1)
      << log.All();
  EXPECT_EQ(n->Display()->GetSkeleton().GetSkin()->name, "small");
  // The animation exists, so the error comes from the track number. Just the fixed start of the
  // message is checked, not the reason after it.
  n->PlayTrack("walk", 5000, 1, 1, 0, true);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Unable to set spine animation: "), 1) << log.All();
}

TEST_F(SpineNodeTest, SkinNodeSetsTheTargetsSkinWhenShown) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  auto d = std::make_shared<SpineSkinNodeDescription>();
  d->id = "dress";
  d->spineID = "hero";
  d->skin = "small";
  // The target is already in the group, so the skin node finds it and applies the skin as it is
  // attached.
  auto* skin = static_cast<SpineSkinNodeInstance*>(Add(skinType, d));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->GetTarget(), n);
  EXPECT_EQ(n->Display()->GetSkeleton().GetSkin()->name, "small");
  // Hiding restores nothing; a missing skin is logged and changes nothing.
  skin->SetVisible(false);
  EXPECT_EQ(n->Display()->GetSkeleton().GetSkin()->name, "small");
  auto bad = std::make_shared<SpineSkinNodeDescription>();
  bad->id = "bad";
  bad->spineID = "hero";
  bad->skin = "missing";
  base::LogCapture log;
  // A skin that cannot be set does not stop the node itself from being created.
  ASSERT_TRUE(Add(skinType, bad));
  EXPECT_EQ(log.Count("Unable to set spine skin missing"), 1);
  EXPECT_EQ(n->Display()->GetSkeleton().GetSkin()->name, "small");
}

TEST_F(SpineNodeTest, AnimationNodesPlayLayeredTracks) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  auto& state = n->Display()->GetState();
  // Only target and animation: looping on track 0 at speed 1, no mix.
  ASSERT_TRUE(Add(animationType, Track("walking", "hero", "walk")));
  auto walk = state.Current(0);
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->loop);
  EXPECT_FLOAT_EQ(walk->timeScale, 1);
  EXPECT_FLOAT_EQ(walk->mixDuration, 0);
  auto arms = Track("arms", "hero", "b");
  arms->track = 1;
  arms->weight = 0.25f;  // not used
  ASSERT_TRUE(Add(animationType, arms));
  ASSERT_EQ(state.Tracks().size(), 2u);
  // Steps the display directly by one second: walk moves the hip 4 per second, hence 4 below.
  n->Display()->Advance(1);
  EXPECT_NEAR(BoneOf(n, "hip").x, 4, kTol);        // track 0
  EXPECT_NEAR(BoneOf(n, "arm").rotation, 170, kTol);  // track 1, at full weight
}

// A track node looks for its target when it becomes visible. If the target arrives later, nothing
// plays until the node is hidden and shown again, because showing a visible node is no change.
TEST_F(SpineNodeTest, AnAnimationNodeBeforeItsTargetPlaysOnceShownAgain) {
  auto* track = static_cast<AnimationNodeInstance*>(Add(animationType, Track("early", "hero", "walk")));
  ASSERT_TRUE(track);
  EXPECT_FALSE(track->GetTarget());
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->Display()->GetState().Tracks().empty());
  track->SetVisible(true);  // already visible: nothing
  EXPECT_TRUE(n->Display()->GetState().Tracks().empty());
  track->SetVisible(false);
  track->SetVisible(true);
  ASSERT_TRUE(n->Display()->GetState().Current(0));
  EXPECT_EQ(n->Display()->GetState().Current(0)->GetAnimation().name, "walk");
}

TEST_F(SpineNodeTest, LayerColourTintsSharedMaterialsKeepingTheirAlpha) {
  SpineNodeInstance* a = Make(Describe("a"));
  SpineNodeInstance* b = Make(Describe("b"));
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Materials().size(), 1u);
  // Both nodes show the same cached asset and so hold the same material; a tint set through one
  // appears on the other.
  EXPECT_EQ(a->Materials()[0], b->Materials()[0]);
  const auto& m = a->Materials()[0];
  m->SetColor({1, 1, 1, 0.6f});
  // The alpha of 0.1 is dropped in favour of the material's 0.6. A saturation of 1.0005 is stored
  // but is close enough to 1 to leave the keyword off.
  a->SetLayerColor("front", {0.2f, 0.4f, 0.6f, 0.1f}, 1.0005f);
  EXPECT_FALSE(m->IsKeywordEnabled("SATURATION"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Saturation"), 1.0005f);
  // The node is not on "back", so this black tint is ignored and red stays 0.2.
  a->SetLayerColor("back", {0, 0, 0, 1}, 0);
  EXPECT_FLOAT_EQ(m->color().r, 0.2f);
  a->SetLayerColor("front", {0.3f, 0.5f, 0.7f, 1}, 0.5f);
  EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Saturation"), 0.5f);
  platform::Color c = b->Materials()[0]->color();
  EXPECT_FLOAT_EQ(c.r, 0.3f);
  EXPECT_FLOAT_EQ(c.b, 0.7f);
  EXPECT_FLOAT_EQ(c.a, 0.6f);
  a->SetLayerColor("front", {1, 1, 1, 1}, 1);
  EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));  // never switched off
}

TEST_F(SpineNodeTest, BoundsHitTestDepthVisibilityAndLayers) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  platform::Bounds bounds;
  ASSERT_TRUE(n->GetBounds(bounds));
  EXPECT_NEAR(bounds.min().x, -5, kTol);
  EXPECT_NEAR(bounds.min().y, 5, kTol);
  EXPECT_NEAR(bounds.max().y, 40, kTol);
  EXPECT_TRUE(n->HitTest({0, 20}));
  // Just inside the top right corner, as the top edge is at 40.
  EXPECT_TRUE(n->HitTest({4.5f, 39}));
  EXPECT_FALSE(n->HitTest({20, 20}));
  n->SetDepth(3);
  EXPECT_FLOAT_EQ(n->SkeletonObject()->transform().localPosition.z, 3);
  // The depth moves the object along z, and the hit test, which takes a 2D point, still succeeds.
  EXPECT_TRUE(n->HitTest({0, 20}));
  EXPECT_EQ(n->GetLayers(), LayerList(std::vector<std::string>{"front"}));
  n->SetVisible(false);
  EXPECT_FALSE(n->GetBounds(bounds));
  EXPECT_FALSE(n->HitTest({0, 20}));
  n->SetVisible(true);
  EXPECT_TRUE(n->HitTest({0, 20}));
  n->Destroy();
  // Destroy leaves the instance in the group's ownership, so the pointer can still be asked and
  // answers that it has no bounds.
  EXPECT_FALSE(n->GetBounds(bounds));
}

TEST_F(SpineNodeTest, UnloadingFreesMaterialsAndPageTextures) {
  SpineNodeInstance* n = Make(Describe("hero"));
  ASSERT_TRUE(n);
  // Holding the data and a copy of its texture list lets the test look at them after the cache has
  // let go.
  auto data = n->Display()->GetData();
  std::vector<std::shared_ptr<platform::Texture>> textures = data->Atlases()[0]->Textures();
  ASSERT_EQ(textures.size(), 1u);
  // Removes the node before the unload; n must not be used from here on.
  group->PruneChildren({});
  cache.UnloadAll();
  int live = 0;
  for (const auto& t : textures) live += t->IsDestroyed() ? 0 : 1;
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(data->Atlases()[0]->Materials().empty());
}

TEST_F(SpineNodeTest, TheSceneWalkMakesTheThreeKindsThroughTheRegistry) {
  auto hero = Describe("hero");
  auto dress = std::make_shared<SpineSkinNodeDescription>();
  dress->id = "dress";
  dress->spineID = "hero";
  dress->skin = "small";
  auto walking = Track("walking", "hero", "walk");
  EXPECT_EQ(NodeTypeRegistry::Find(hero), spineType);
  EXPECT_EQ(NodeTypeRegistry::Find(dress), skinType);
  EXPECT_EQ(NodeTypeRegistry::Find(walking), animationType);
  RuntimeIdSet wanted;
  for (const NodeDescriptionPtr& d : {NodeDescriptionPtr(hero), NodeDescriptionPtr(dress), NodeDescriptionPtr(walking)}) {
    NodeInstancing::PreloadDescription(&cache, &wanted, d, {});
  }
  EXPECT_EQ(wanted.size(), 3u);
  cache.LoadAll([] {});
  // The skeleton comes first because the other two look up their target when they are attached,
  // and one that is missing then is not picked up later.
  for (const NodeDescriptionPtr& d : {NodeDescriptionPtr(hero), NodeDescriptionPtr(dress), NodeDescriptionPtr(walking)}) {
    NodeInstancing::InstantiateDescription(&cache, d, *group, {});
  }
  auto* n = dynamic_cast<SpineNodeInstance*>(group->FindChild("hero"));
  ASSERT_TRUE(n);
  // The hero's own description sets neither skin nor animation, so both come from the other two
  // nodes.
  EXPECT_EQ(n->Display()->GetSkeleton().GetSkin()->name, "small");
  ASSERT_TRUE(n->Display()->GetState().Current(0));
  EXPECT_EQ(n->Display()->GetState().Current(0)->GetAnimation().name, "walk");
  EXPECT_TRUE(dynamic_cast<AnimationNodeInstance*>(group->FindChild("walking")));
}

}  // namespace
