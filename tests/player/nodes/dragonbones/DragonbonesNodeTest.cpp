// The armature node on the hand-worked hero rig, loaded from memory: loading and its caches,
// creation, animation seeks, pending displays, dragging and the spring, layer colours, hit tests,
// the four nodes that act on an armature, a rendered frame, and Destroy.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Png.h"
#include "platform/render/RenderTexture.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/nodes/SceneHooks.h"
#include "player/nodes/dragonbones/DragonbonesNode.h"
#include "player/nodes/dragonbones/DragonbonesSubNodes.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"
#include "player/nodes/SkeletonShader.h"
#include "support/NodeTestSupport.h"

namespace Corvanta::Player::Scene2DNodes {
namespace {

using platform::Color32;
using testing_data::MemoryProvider;

// Returns the raw text, since the loader under test does its own parsing. A file that cannot be
// opened gives an empty string with no failure here.
std::string FixtureText(const std::string& name) {
  std::ifstream in(std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/dragonbones/" + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
base::Bytes Bytes(const std::string& s) { return base::Bytes(s.begin(), s.end()); }

// The hero atlas page (64 x 32, atlas y down, texture rows up): body red, fist green, open blue,
// cape white; everything else transparent.
base::Bytes HeroPage() {
  // The size must match the atlas the fixture describes, because regions are turned into uvs by
  // dividing by 64 and 32.
  platform::Texture t(64, 32, "hero_tex");
  // Covers x0 up to but not including x0 + w, and likewise in y. Atlas row 0 is texture row 31,
  // hence 31 - y: the fist's atlas rows 0 to 3 land in texture rows 31 to 28.
  auto fill = [&](int x0, int y0, int w, int h, Color32 c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) t.SetPixel(x, 31 - y, c);
  };
  fill(0, 0, 20, 10, {255, 0, 0, 255});
  fill(20, 0, 4, 4, {0, 255, 0, 255});
  // The fist and the open hand lie side by side in different colours, so a rendered pixel tells
  // which display was drawn.
  fill(24, 0, 4, 4, {0, 0, 255, 255});
  fill(32, 0, 16, 16, {255, 255, 255, 255});
  return platform::EncodePng(t);
}

// Shares one in-memory provider, one asset cache and one root among the steps of a test. The
// loader caches, the touch switch, the provider and the scene hooks are static, so both SetUp and
// TearDown reset state that would otherwise leak from one test into the next.
class DragonbonesNodeTest : public platform::testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    DragonbonesLoader::ResetCaches();
    DragonbonesNode::SetTouchInput(false);
    // Screen and world coordinates are made equal, so pointer positions in the tests can be read
    // directly as world positions.
    SceneHooks::SetScreenToWorld([](const platform::Vector2& s) { return s; });
    provider = std::make_shared<MemoryProvider>();
    provider->files["chars/hero_ske.json"] = Bytes(FixtureText("hero_ske.json"));
    provider->files["chars/hero_tex.json"] = Bytes(FixtureText("hero_tex.json"));
    provider->files["chars/hero_tex.png"] = HeroPage();
    // The provider has to be in place, with its files, before Make starts a load.
    ResourceProvider::SetProvider(provider);
    top = std::make_unique<nodetest::TopNode>(std::set<std::string>{"front"});
    type = platform::GameObject::Create("types")->AddComponent<DragonbonesNode>();
  }
  void TearDown() override {
    // Destroy runs while the root, the cache and the provider still exist. The pointer is empty
    // when a test has moved the node into the tree, reset it, or never got one, and then this is
    // skipped.
    if (node) node->Destroy();
    node.reset();
    top.reset();
    cache.UnloadAll();
    ResourceProvider::ResetProvider();
    SceneHooks::Reset();
    DragonbonesLoader::ResetCaches();
    DragonbonesNode::SetTouchInput(false);
    RenderTest::TearDown();
  }

  std::shared_ptr<DragonbonesNodeDescription> Description() {
    auto d = std::make_shared<DragonbonesNodeDescription>();
    d->id = "hero";
    d->path = "chars/hero_ske.json";
    d->layer = "front";
    return d;
  }
  // Runs the full order: Preload registers what the description needs, LoadAll fetches it, and
  // Create builds from the cache. Create follows at once, so loading has to be finished when
  // LoadAll returns. The result is null when no node was made; otherwise it is borrowed from the
  // node member, and stays usable after that member is moved into the tree.
  DragonbonesNodeInstance* Make(const std::shared_ptr<DragonbonesNodeDescription>& d) {
    type->Preload(cache, d);
    cache.LoadAll([] {});
    auto made = type->Create(&cache, d, top.get());
    node.reset(dynamic_cast<DragonbonesNodeInstance*>(made.release()));
    return node.get();
  }
  // The app ticks first, so input injected before the call is there when the node updates. This
  // needs the test to hold the node itself; tests that have moved it into the tree call Update on
  // their own pointer.
  void Frame(float dt) {
    platform::App::Current().Tick(dt);
    node->Update(dt);
  }

  std::shared_ptr<MemoryProvider> provider;
  std::unique_ptr<nodetest::TopNode> top;
  platform::Handle<DragonbonesNode> type;
  AssetCache cache;
  std::unique_ptr<DragonbonesNodeInstance> node;
};

TEST_F(DragonbonesNodeTest, TexturePathsOfDerivedAtlases) {
  // The folder comes from the atlas and the file name from the image, with the extension turned
  // into .png: sheet.jpg beside a/b/hero_tex.json gives a/b/sheet.png. A leading Assets/Resources/
  // is dropped.
  struct Case {
    const char* atlas;
    const char* image;
    const char* texture;
  } cases[] = {
      {"a/hero_tex.json", "hero_tex.png", "a/hero_tex.png"},
      {"Assets/Resources/chars/hero_tex.json", "hero_tex.png", "chars/hero_tex.png"},
      {"a/b/hero_tex.json", "sheet.jpg", "a/b/sheet.png"},
      {"hero_tex.json", "hero_tex.png", "hero_tex.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(DragonbonesLoader::DerivedTexturePath(c.atlas, c.image), c.texture) << c.atlas;
}

TEST_F(DragonbonesNodeTest, LoaderDerivesTheAtlasCachesJsonAndStandsInForMissingTextures) {
  // Uses a new loader for each call, so whatever is shared between calls comes from the static
  // caches. The callback must have run exactly once by the time Load returns, also when nothing
  // could be loaded.
  auto load = [&](std::vector<std::string> keys) {
    DragonbonesLoader loader;
    int completions = 0;
    loader.Load(keys, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    return loader.value;
  };
  auto data = load({"chars/hero_ske.json"});
  ASSERT_TRUE(data);
  ASSERT_EQ(data->atlases.size(), 1u) << "hero_tex.json derived from the skeleton's name";
  EXPECT_EQ(data->atlases[0].second->Width(), 64);
  EXPECT_TRUE(load({"chars/hero_ske.json", ""})) << "an empty first atlas path derives too";
  EXPECT_FALSE(load({"chars/hero.json"})) << "no \"_ske.json\" and no atlas: nothing";
  EXPECT_FALSE(load({""}));
  // Two of the loads above asked for this path, yet the provider was read once.
  EXPECT_EQ(provider->loads["chars/hero_ske.json"], 1) << "the parsed skeleton came from the cache";

  // Eight skeletons fit; a ninth drops the least recently used.
  for (int i = 0; i < 9; ++i) {
    provider->files["s" + std::to_string(i) + "_ske.json"] = Bytes(FixtureText("hero_ske.json"));
    // The hero skeleton is already cached, so s7 is the ninth entry and pushes it out, and s8 then
    // pushes out s0. The same atlas is named each time, which keeps the atlas cache at one entry.
    load({"s" + std::to_string(i) + "_ske.json", "chars/hero_tex.json"});
  }
  EXPECT_EQ(DragonbonesLoader::SkeletonCache().Count(), 8u);
  EXPECT_FALSE(DragonbonesLoader::SkeletonCache().Get(std::string("chars/hero_ske.json")));
  EXPECT_EQ(DragonbonesLoader::AtlasCache().Count(), 1u);

  // A missing page stands in as 2 x 2; a new provider empties the caches.
  provider->files.erase("chars/hero_tex.png");
  // The copy holds the same files, without the page, but is a different provider object. If the
  // caches outlived the change, the 64 wide page read earlier could still be returned.
  auto fresh = std::make_shared<MemoryProvider>(*provider);
  ResourceProvider::SetProvider(fresh);
  data = load({"chars/hero_ske.json"});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->atlases[0].second->Width(), 2);
  // There were 8 entries before the change; only the skeleton just loaded is left.
  EXPECT_EQ(DragonbonesLoader::SkeletonCache().Count(), 1u);
}

TEST_F(DragonbonesNodeTest, DamagedJsonGivesNoNodeAndNamesTheParseFailureOnlyForBadText) {
  base::LogCapture log;
  provider->files["chars/hero_ske.json"] = Bytes("{\"version\": \"5.5\", \"armature\": [");
  EXPECT_EQ(Make(Description()), nullptr);
  EXPECT_GT(log.Count("JSON parse exception "), 0);

  // The same path gets new contents, so both the loader's static caches and the asset cache are
  // emptied to have it read again.
  DragonbonesLoader::ResetCaches();
  cache.UnloadAll();
  // A fresh capture counts from zero, so the message of the case before is not counted here.
  base::LogCapture log2;
  provider->files["chars/hero_ske.json"] = Bytes("[1, 2, 3]");
  EXPECT_EQ(Make(Description()), nullptr);
  EXPECT_GT(log2.Count("JSON parse exception "), 0) << "JSON that is not an object";

  DragonbonesLoader::ResetCaches();
  cache.UnloadAll();
  base::LogCapture log3;
  provider->files["chars/hero_ske.json"] = Bytes(R"({"version": "4.5", "armature": [{"name": "hero"}]})");
  EXPECT_EQ(Make(Description()), nullptr) << "a valid object of an old version";
  // The text parses and is an object, so the version is what refuses it, and the parse message
  // must not appear.
  EXPECT_EQ(log3.Count("JSON parse exception "), 0);
}

TEST_F(DragonbonesNodeTest, CreatedNodeDrawsTheSetupPoseAndSeeksAnimations) {
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  ASSERT_TRUE(n->armatureObject());
  EXPECT_EQ(n->armatureObject()->name(), "hero");
  // Both the body and the other slots draw from the one atlas page, so there is one material.
  ASSERT_EQ(n->materials().size(), 1u);
  EXPECT_EQ(n->materials()[0]->name, n->materials()[0]->mainTexture()->name + "_UI_Mat");
  platform::Bounds bounds;
  ASSERT_TRUE(n->GetBounds(bounds));
  // body 20 x 10 centred on the root, the cape down to y -10, the fist at x 12.
  EXPECT_NEAR(bounds.min().x, -10, 1e-3f);
  EXPECT_NEAR(bounds.max().x, 12, 1e-3f);
  EXPECT_NEAR(bounds.min().y, -10, 1e-3f);
  EXPECT_NEAR(bounds.max().y, 5, 1e-3f);
  EXPECT_EQ(n->GetLayers(), (LayerList{std::vector<std::string>{"front"}}));

  // The second argument is a share of the animation's length, not seconds: 0.5 of 2 s gives 1 s.
  n->Animate("wave", 0.5f);
  ASSERT_TRUE(n->currentState());
  EXPECT_NEAR(n->currentState()->currentTime(), 1.0f, 1e-5f) << "half of a 2 s animation";
  n->Animate("wave", 0.25f);
  EXPECT_NEAR(n->currentState()->currentTime(), 0.5f, 1e-5f) << "seeking back";
  // A quarter of the 90 degree turn is 22.5 degrees, or 0.3927 radians, on top of the arm's -90 at
  // set-up. The pose is already right here, with no frame in between.
  EXPECT_NEAR(n->armature()->FindBone("arm")->globalRotation(), -1.5707964f - 0.3926991f, 1e-4f);
  // A seeked (played once) animation is not moved by the frames.
  Frame(0.5f);
  EXPECT_NEAR(n->currentState()->currentTime(), 0.5f, 1e-5f);
  // An endless one started with -1 is.
  n->Animate("wave", -1);
  Frame(0.25f);
  // The time starts again from 0 and not from the 0.5 s left by the seek, so one frame of 0.25 s
  // gives 0.25.
  EXPECT_NEAR(n->currentState()->currentTime(), 0.25f, 1e-5f);
  n->Animate("", 0);
  EXPECT_EQ(n->currentState(), nullptr) << "an empty name stops everything";
  // Nothing is playing by now, so this shows that an unknown name starts nothing.
  n->Animate("no such", 0.5f);
  EXPECT_EQ(n->currentState(), nullptr);
}

TEST_F(DragonbonesNodeTest, SlotDisplaysChangeAtTheNextUpdate) {
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  const auto* names = n->GetSlotDisplayNames();
  ASSERT_TRUE(names);
  // The names are in display order, so a name's place in the list is its display index: fist 0,
  // open 1.
  EXPECT_EQ(names->at("hand"), (std::vector<std::string>{"fist", "open"}));
  n->SetSlotDisplay("hand", std::string("open"));
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), 0) << "not before the next update";
  Frame(0.01f);
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), 1);
  n->SetSlotDisplay("hand", std::string("nothing like it"));
  // A slot the armature does not have is passed over, and the request for the hand made just
  // before still takes effect.
  n->SetSlotDisplay("no such slot", std::string("open"));
  Frame(0.01f);
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), -1) << "an unknown display hides the slot";
}

TEST_F(DragonbonesNodeTest, DraggedBoneFollowsAlongItsParentsAxisWithinItsLimitAndSpringsBack) {
  auto d = Description();
  auto hand = std::make_shared<DragonbonesInteraction>();
  hand->bone = "hand";
  // Only the limit along x is set, so the bone may move along its parent's x axis and not across
  // it.
  hand->limitX = 10;
  hand->interactRadius = 2;
  d->interaction = std::vector<std::shared_ptr<DragonbonesInteraction>>{hand};
  DragonbonesNodeInstance* n = Make(d);
  ASSERT_TRUE(n);
  ASSERT_EQ(n->interactiveBones().size(), 1u);
  // The mouse only counts inside the screen: the armature stands at (100, 100).
  n->armatureObject()->transform().localPosition = {100, 100, 0};
  auto& input = platform::App::Current().input();
  DragonBones::Bone* bone = n->armature()->FindBone("hand");
  // The hand's (10, -5) plus the armature's (100, 100), on the spot and so within the radius of 2.
  input.InjectPointerDown(110, 95);  // on the hand
  Frame(0.02f);
  // The mouse is pointer 0, while -1 marks a bone nobody holds, so 0 must not be read as free.
  ASSERT_EQ(n->interactiveBones()[0].pointerId, 0);
  input.InjectPointerMove(130, 95);
  Frame(0.02f);
  // u' = 0 + 1 × 20 × 0.3 = 6 along the parent's x axis, which points down: (0, -6).
  EXPECT_NEAR(bone->offset.x, 0, 1e-4f);
  EXPECT_NEAR(bone->offset.y, -6, 1e-4f);
  // The offset is added to the hand's set-up height: -5 - 6 = -11.
  EXPECT_NEAR(bone->globalY(), -11, 1e-3f);
  input.InjectPointerMove(150, 95);
  Frame(0.02f);
  // The factor that was 1 is now 1 - 6 / 10 = 0.4, so another 20 of movement gives 6 + 0.4 × 20 ×
  // 0.3 = 8.4.
  EXPECT_NEAR(bone->offset.y, -8.4f, 1e-4f) << "slower near the limit";
  // The first move goes 50 further, and the slowing alone would let it reach 8.4 + 0.16 × 50 × 0.3
  // = 10.8, so the limit itself has to stop the bone.
  for (int i = 0; i < 20; ++i) {
    input.InjectPointerMove(200.0f + 50 * i, 95);
    Frame(0.02f);
  }
  EXPECT_GE(bone->offset.y, -10.0f) << "never past the limit";
  EXPECT_NEAR(bone->offset.x, 0, 1e-4f) << "never across the axis";

  // Released: velocity × 0.91 − offset × 0.06 per 1/60 s step.
  const float before = bone->offset.y;
  input.InjectPointerUp(1000, 95);
  // 0.02 s holds one step of 1/60 s, about 0.0167; the remainder is too short for a second.
  Frame(0.02f);  // one step
  EXPECT_EQ(n->interactiveBones()[0].pointerId, -1);
  // The spring starts with no velocity, so the 0.91 term drops out. From an offset of -10 the
  // first step would give a velocity of 0.6 and an offset of -9.4.
  const float v = -before * 0.06f;
  EXPECT_NEAR(bone->offset.y, before + v, 1e-4f);
  EXPECT_NEAR(n->interactiveBones()[0].vy, v, 1e-5f);
  // 20 s in frames of two steps each, enough for the swing to die away.
  for (int i = 0; i < 600; ++i) Frame(1.0f / 30);
  EXPECT_NEAR(bone->offset.y, 0, 0.01f) << "settled at rest";
}

TEST_F(DragonbonesNodeTest, RotationLimitCatchUpCapAndTwoTouches) {
  auto d = Description();
  auto hand = std::make_shared<DragonbonesInteraction>();
  hand->bone = "hand";
  // The limit is given in degrees, while the bone's offset is in radians: 30 degrees are the
  // 0.5235988 compared with below.
  hand->limitR = 30;
  hand->interactRadius = 2;
  auto arm = std::make_shared<DragonbonesInteraction>();
  arm->bone = "arm";
  arm->limitX = 5;
  arm->interactRadius = 2;
  d->interaction = std::vector<std::shared_ptr<DragonbonesInteraction>>{hand, arm};
  DragonbonesNodeInstance* n = Make(d);
  ASSERT_TRUE(n);
  // From here the node reads touches instead of the mouse. The switch is static, so TearDown turns
  // it off again.
  DragonbonesNode::SetTouchInput(true);
  auto& input = platform::App::Current().input();
  // The armature stands at the origin here, so the touches use the bones' own positions. The two
  // bones are 5 apart with radii of 2, so neither touch is within reach of both.
  input.InjectTouch(7, platform::TouchPhase::Began, 10, -5);  // the hand
  input.InjectTouch(8, platform::TouchPhase::Began, 10, 0);   // the arm
  Frame(0.02f);
  int grabbedBy7 = 0, grabbedBy8 = 0;
  // Looks the bones up by finger, since the test does not rely on the order in which they are
  // listed.
  for (auto& b : n->interactiveBones()) {
    if (b.pointerId == 7) {
      EXPECT_EQ(b.bone->name(), "hand");
      ++grabbedBy7;
    }
    if (b.pointerId == 8) {
      EXPECT_EQ(b.bone->name(), "arm");
      ++grabbedBy8;
    }
  }
  EXPECT_EQ(grabbedBy7, 1);
  EXPECT_EQ(grabbedBy8, 1);
  // This finger lands where the hand stood at set-up, while finger 7 is still holding the hand.
  input.InjectTouch(9, platform::TouchPhase::Began, 10, -5);
  Frame(0.02f);
  for (auto& b : n->interactiveBones()) EXPECT_NE(b.pointerId, 9) << "a grabbed bone is not taken twice";

  // Circling round the hand never turns it past ±30 degrees.
  for (int i = 0; i < 40; ++i) {
    // 40 steps of 0.3 radians take the finger almost twice round the bone, so the angle also
    // passes the point where it jumps between -180 and 180 degrees.
    const float a = 0.3f * static_cast<float>(i);
    input.InjectTouch(7, platform::TouchPhase::Moved, 10 + 6 * std::cos(a), -5 + 6 * std::sin(a));
    Frame(0.02f);
    EXPECT_LE(std::fabs(n->armature()->FindBone("hand")->offset.skewY), 0.5235988f + 1e-5f);
  }
  input.InjectTouch(7, platform::TouchPhase::Ended, 0, 0);
  input.InjectTouch(8, platform::TouchPhase::Ended, 0, 0);
  input.InjectTouch(9, platform::TouchPhase::Ended, 0, 0);
  // A frame of no length lets the node see the releases before the long frame, so that none of the
  // 3 s is spent with a finger down.
  Frame(0.0f);
  // A 3 s frame simulates at most 1 s: what is left is less than a step.
  Frame(3.0f);
  for (auto& b : n->interactiveBones()) {
    EXPECT_EQ(b.pointerId, -1);
    // Uncapped, 3 s would be 180 steps; the cap allows about 60. The time over the cap must be
    // thrown away and not kept, or about 2 s would still be waiting here.
    EXPECT_LT(b.stepTime, 1.0f / 60 + 1e-6f);
    EXPECT_GE(b.stepTime, 0.0f);
  }
}

TEST_F(DragonbonesNodeTest, LayerColourSwitchesSaturationOnOnceAndKeepsTheMaterialsAlpha) {
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  auto& m = *n->materials()[0];
  // An alpha other than 1 is set first, so that the layer colour's alpha of 1 would show if it
  // were copied over.
  m.SetColor({1, 1, 1, 0.75f});
  n->SetLayerColor("back", {0.5f, 0.5f, 0.5f, 1}, 0.5f);
  EXPECT_FALSE(m.IsKeywordEnabled("SATURATION")) << "another layer";
  // 1.0005 is close enough to 1 to leave the keyword off, although the value itself is still
  // stored on the material.
  n->SetLayerColor("front", {0.5f, 0.25f, 1, 1}, 1.0005f);
  EXPECT_FALSE(m.IsKeywordEnabled("SATURATION"));
  EXPECT_FLOAT_EQ(m.color().g, 0.25f);
  EXPECT_FLOAT_EQ(m.color().a, 0.75f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Saturation"), 1.0005f);
  n->SetLayerColor("front", {1, 1, 1, 1}, 0.5f);
  EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
  // A saturation of exactly 1 sets the value back but leaves the keyword as it is.
  n->SetLayerColor("front", {1, 1, 1, 1}, 1);
  EXPECT_TRUE(m.IsKeywordEnabled("SATURATION")) << "never switched off";
}

// With the stage's skeleton shader the layer's saturation reaches the picture: the red body at
// saturation 0 draws as its grey, 0.299 x 255; the tint multiplies after it.
TEST_F(DragonbonesNodeTest, SkeletonShaderDrawsTheLayersSaturationAndTint) {
  // The shader must be registered before Find can return it, and set on the type before Make,
  // since the node's materials are created there.
  RegisterSkeletonShader();
  type->_shader = platform::Shader::Find(kSkeletonShader);
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  auto target = platform::RenderTexture::GetTemporary(64, 64);
  platform::Camera* camera = platform::testing::PixelCamera(64, 64, target, platform::Color::Clear());
  // The 20 x 10 body now covers x 10 to 30 and y 35 to 45, so the pixel read at (20, 40) lies well
  // inside it.
  n->armatureObject()->transform().localPosition = {20, 40, 0};
  camera->Render();
  EXPECT_TRUE(platform::testing::PixelNear(*target, 20, 40, {255, 0, 0, 255})) << "saturation 1: as it is";
  n->SetLayerColor("front", platform::Color::White(), 0);
  camera->Render();
  EXPECT_TRUE(platform::testing::PixelNear(*target, 20, 40, {76, 76, 76, 255}));
  n->SetLayerColor("front", {1, 0.5f, 0, 1}, 0);
  camera->Render();
  // The grey 76 times (1, 0.5, 0) gives 76, 38, 0. Tinting first would leave an even grey, because
  // the body has no green or blue for the tint to reduce.
  EXPECT_TRUE(platform::testing::PixelNear(*target, 20, 40, {76, 38, 0, 255}));
  platform::RenderTexture::ReleaseTemporary(target);
}

TEST_F(DragonbonesNodeTest, HitTestsFollowTheTexturesAlphaAndSubNodesActOnTheArmature) {
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->HitTest({0, 0})) << "the body";
  EXPECT_TRUE(n->HitTest({10, -5})) << "the fist";
  EXPECT_FALSE(n->HitTest({30, 30})) << "outside the bounds";
  // The body ends at x 10, and the fist covers y -7 to -3, so the point lies beside one and above
  // the other.
  EXPECT_FALSE(n->HitTest({11.5f, 4.5f})) << "inside the bounds, on no slot";

  // Variants: the first display whose conditions pass; none passing hides; first animation only.
  auto variants = std::make_shared<DragonbonesVariantsNodeDescription>();
  variants->id = "v";
  variants->dragonbonesID = "hero";
  auto happy = std::make_shared<DragonbonesConditions>();
  auto mood = std::make_shared<DragonbonesCondition>();
  mood->name = "mood";
  mood->values = std::vector<std::string>{"happy"};
  happy->conditions = std::vector<std::shared_ptr<DragonbonesCondition>>{mood};
  DragonbonesVariantsNodeDescription::DisplayConditions hand;
  hand.Set("open", happy);
  // An empty set of conditions passes, so the fist is the fallback. It has to come after "open",
  // since the first passing display wins.
  hand.Set("fist", std::make_shared<DragonbonesConditions>());
  variants->slots.emplace();
  variants->slots->Set("hand", hand);
  variants->animations.emplace();
  variants->animations->Set("wave", std::make_shared<DragonbonesConditions>());
  variants->animations->Set("blink", std::make_shared<DragonbonesConditions>());
  DragonbonesVariantsNodeInstance v(variants, top.get());
  // The tree owns the node from here on. The pointer n stays valid, and the emptied member keeps
  // TearDown from destroying the node itself.
  top->AttachChild(std::move(node));  // the armature is found from the root
  NodeVariables vars;
  vars.Set("mood", std::string("happy"));
  v.SetVariables(vars);
  // The variants node only asks for a display; the armature changes at the node's next Update, and
  // a step of zero is enough for that.
  n->Update(0);
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), 1);
  ASSERT_TRUE(n->currentState());
  EXPECT_EQ(n->currentState()->name(), "wave") << "only the first passing animation";
  vars.Set("mood", std::string("sad"));
  v.SetVariables(vars);
  n->Update(0);
  // The condition on "open" fails for "sad", so the choice falls through to the fist.
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), 0);

  // A negative condition on a missing variable passes.
  DragonbonesCondition negative;
  negative.negative = true;
  negative.name = "absent";
  negative.values = std::vector<std::string>{"x"};
  // The absent variable does not match "x", and the negation turns that into a pass.
  EXPECT_TRUE(negative.Check(NodeVariables{}));

  // Tags: words grouped by "name:"; a group without words hides; ignored slots stay.
  auto groups = DragonbonesTagsNodeInstance::ParseTags("hair:red,long,eyes:blue,:x,hand:");
  // "long" has no name of its own and joins "hair", and ":x" is dropped for its empty name. That
  // leaves hair, eyes and hand.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].second, (std::vector<std::string>{"red", "long"}));
  EXPECT_EQ(groups[1].second, (std::vector<std::string>{"blue"}));
  EXPECT_TRUE(groups[2].second.empty());
  // Words that come before any name are collected under "tag".
  EXPECT_EQ(DragonbonesTagsNodeInstance::ParseTags("red,blue")[0].first, "tag");
  auto tags = std::make_shared<DragonbonesTagsNodeDescription>();
  tags->id = "t";
  tags->tags = "hand:pe";  // "open" contains "pe"
  DragonbonesTagsNodeInstance t(tags, top.get());  // null id: the first armature found
  // The hand showed the fist until now, so an index of 1 can only come from the tag.
  n->Update(0);
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), 1);
  tags->tags = "hand:";
  tags->ignoreSlots = std::vector<std::string>{"hand"};
  // Without the ignore list, the group with no words would hide the hand and give -1.
  DragonbonesTagsNodeInstance ignored(tags, top.get());
  n->Update(0);
  EXPECT_EQ(n->armature()->FindSlot("hand")->displayIndex(), 1) << "ignored";

  // The anchor stands on the bone, in world space, on the armature's layer.
  DragonbonesAnchorNodeInstance anchor("a", top.get(), std::string("hero"), std::string("hand"));
  // The animation is stopped so that the hand is back at its set-up position of (10, -5).
  n->Animate("", 0);
  const platform::Vector2 at = anchor.AnchorPosition();
  EXPECT_NEAR(at.x, 10, 1e-3f);
  EXPECT_NEAR(at.y, -5, 1e-3f);
  EXPECT_EQ(anchor.AnchorLayer(), base::NullableString("front"));
  // An armature that cannot be found is no error: the position falls back to 0 and there is no
  // layer.
  DragonbonesAnchorNodeInstance lost("b", top.get(), std::string("nobody"), std::string("hand"));
  EXPECT_EQ(lost.AnchorPosition().x, 0);
  EXPECT_FALSE(lost.AnchorLayer());
}

TEST_F(DragonbonesNodeTest, SkinNodeAppliesOnceAndTheReplacedSkinRenders) {
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  // A skin whose hand slot shows the open (blue) hand.
  std::string skin = FixtureText("hero_ske.json");
  const std::string from = R"({"name": "hand", "display": [{"name": "fist"}, {"name": "open"}]})";
  // The fragment must match the fixture's text to the character, spaces included. If it is not
  // found, find returns npos and replace throws.
  skin.replace(skin.find(from), from.size(), R"({"name": "hand", "display": [{"name": "open"}]})");
  provider->files["skins/blue_ske.json"] = Bytes(skin);
  provider->files["skins/blue_tex.json"] = Bytes(FixtureText("hero_tex.json"));
  // The atlas path is derived from the skin's name, but the page is looked up by the image name
  // inside that atlas, in the skin's own folder.
  provider->files["skins/hero_tex.png"] = HeroPage();
  auto d = std::make_shared<DragonbonesSkinNodeDescription>();
  d->id = "skin";
  d->dragonbonesID = "hero";
  d->path = "skins/blue_ske.json";
  DragonbonesSkinNode skinType;
  skinType.Preload(cache, d);
  cache.LoadAll([] {});
  // The armature has to be in the tree before Create, because the skin is applied during creation:
  // the second material is expected straight after it.
  top->AttachChild(std::move(node));
  auto skinNode = skinType.Create(&cache, d, top.get());
  ASSERT_TRUE(skinNode);
  EXPECT_EQ(n->materials().size(), 2u) << "the skin's material joins the node's list";
  skinNode->SetVisible(true);
  EXPECT_EQ(n->materials().size(), 2u) << "shown twice: applied once";

  // Rendered one world unit per pixel, the hand (at (10, -5)) is blue now.
  auto target = platform::RenderTexture::GetTemporary(64, 64);
  platform::Camera* camera = platform::testing::PixelCamera(64, 64, target, platform::Color::Clear());
  // Moves the hand to (20 + 10, 40 - 5) = (30, 35) and the body's centre to (20, 40), the two
  // pixels read below.
  n->armatureObject()->transform().localPosition = {20, 40, 0};
  camera->Render();
  const Color32 hand = target->GetPixel(30, 35);
  EXPECT_EQ(hand.b, 255);
  // The fist that the old skin showed is pure green, so any green here would mean that the skin
  // had not been replaced.
  EXPECT_EQ(hand.g, 0);
  const Color32 body = target->GetPixel(20, 40);
  EXPECT_EQ(body.r, 255) << "the body keeps its own skin";
  // A corner that no slot covers keeps the transparent clear colour.
  EXPECT_EQ(target->GetPixel(2, 2).a, 0);
  platform::RenderTexture::ReleaseTemporary(target);
  skinNode->Destroy();
}

TEST_F(DragonbonesNodeTest, DestroyDisposesTheArmatureAndItsObjects) {
  DragonbonesNodeInstance* n = Make(Description());
  ASSERT_TRUE(n);
  platform::Handle<platform::GameObject> object = n->armatureObject();
  DragonBones::Armature* armature = n->armature();
  n->Destroy();
  // The raw pointer is read while the node instance still exists, so this check has to stay before
  // node.reset().
  EXPECT_TRUE(armature->disposed());
  // A clock on its own drops a disposed armature when it next advances; here the list must be
  // empty with no advance in between.
  EXPECT_EQ(DragonbonesNode::Clock().size(), 0u) << "the clock let go of it at once";
  node.reset();
  // The game object goes away with the app's tick, not inside Destroy, so the handle is tested
  // only after one.
  platform::App::Current().Tick(0.01f);
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace Corvanta::Player::Scene2DNodes
