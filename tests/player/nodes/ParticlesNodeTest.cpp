// Particle effects on the stage: the loader of bundle, atlas and atlas image, the particle
// node type (preload, creation, placement, depth, visibility, layer colour, destruction), and a
// rendered picture of a small effect after one second.
#include "player/nodes/ParticlesNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/render/Png.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/nodes/particles/ParticleBundle.h"
#include "player/nodes/particles/ParticleShader.h"
#include "player/nodes/particles/ParticlesLoader.h"
#include "support/NodeTestSupport.h"
#include "support/ParticleFixtures.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"

using namespace Corvanta::Player::Scene2DNodes;
namespace P = Corvanta::Player::Particles;
using Corvanta::Player::AssetCache;
using Corvanta::Player::KeyOf;
using Corvanta::Player::ResourceProvider;
using platform::Color32;
using testing_data::MemoryProvider;

namespace {

base::Bytes AsBytes(const std::string& s) { return base::Bytes(s.begin(), s.end()); }

// Gives each test a fresh renderer, an in-memory provider with the "show" effect and a scene tree
// with one layer, "front". Assets reach a node in three stages: Preload asks the cache for them,
// LoadAll loads them, Create looks them up.
class ParticlesNodeTest : public nodetest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    // Renderer and resource provider are reached through static calls, so they outlive a test.
    // Both are reset at the end as well, to leave nothing behind for the next test.
    platform::testing::ResetRenderer();
    P::RegisterParticleShader();
    provider = std::make_shared<MemoryProvider>();
    testing_particles::AddShowEffect(*provider);
    // The fixture keeps its own pointer to the provider, so tests can add files and read load
    // counts after this.
    ResourceProvider::SetProvider(provider);
    host = platform::GameObject::Create("types");
    type = host->AddComponent<ParticlesNode>();
    // Only "front" is known to the tree, which lets a test use "back" as a layer that cannot be
    // found.
    top = std::make_unique<nodetest::TopNode>(std::set<std::string>{"front"});
    // The tree owns the group. This pointer is a plain reference that ends with top.
    group = static_cast<TransformNodeInstance*>(
        top->AttachChild(std::make_unique<TransformNodeInstance>("group", top.get())));
  }
  void TearDown() override {
    // Nodes go before the cache is unloaded, so no effect is left using a bundle or texture that
    // has been destroyed.
    top->Destroy();
    top.reset();
    cache.UnloadAll();
    ResourceProvider::ResetProvider();
    platform::testing::ResetRenderer();
    NodeTest::TearDown();
  }

  // The defaults describe an effect that can be created. A test changes just the part whose
  // failure it wants to see.
  static std::shared_ptr<ParticlesNodeDescription> Describe(const std::string& id, const std::string& emitter = "show",
                                                            const std::string& layer = "front") {
    auto d = std::make_shared<ParticlesNodeDescription>();
    d->id = id;
    d->path = "fx/show.json";
    d->atlasPath = "fx/atlas.json";
    d->emitter = emitter;
    d->layer = layer;
    return d;
  }
  // Preloads, loads and creates as the scene does, attaching the node to the group.
  ParticlesNodeInstance* Make(const std::shared_ptr<ParticlesNodeDescription>& d) {
    type->Preload(cache, d);
    // Create looks in the cache, so the load has to be complete before it is called.
    cache.LoadAll([] {});
    auto node = type->Create(&cache, d, group);
    // Ownership passes to the group and the caller gets a borrowed pointer, or null when Create
    // refused the description.
    return node ? static_cast<ParticlesNodeInstance*>(group->AttachChild(std::move(node))) : nullptr;
  }
  // Loads a bundle straight through the loader.
  std::shared_ptr<P::ParticleBundle> Load(const std::vector<std::string>& keys, P::ParticlesLoader& loader) {
    // Loading from memory finishes inside Load. The check right after relies on that, and so does
    // the callback's reference to this local.
    bool done = false;
    loader.Load(keys, [&] { done = true; });
    EXPECT_TRUE(done);
    return loader.value;
  }

  std::shared_ptr<MemoryProvider> provider;
  AssetCache cache;
  platform::GameObject* host = nullptr;
  ParticlesNode* type = nullptr;
  std::unique_ptr<nodetest::TopNode> top;
  TransformNodeInstance* group = nullptr;
};

TEST_F(ParticlesNodeTest, ParticlesLoader_LoadsBundleAtlasAndTheImageBesideTheAtlas) {
  P::ParticlesLoader loader;
  auto bundle = Load({"fx/show.json", "fx/atlas.json"}, loader);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Bundle()->emitters.size(), 2u);
  EXPECT_EQ(bundle->Atlas()->frames.count("dot"), 1u);
  ASSERT_TRUE(bundle->Texture());
  EXPECT_EQ(bundle->Texture()->Width(), 16);
  // The image was not among the keys: its path comes from the atlas's own "meta" entry, resolved
  // against the atlas's folder.
  EXPECT_EQ(provider->loads["fx/atlas.png"], 1);
  // Held across the unload so that its state can still be asked. Unload destroys the texture even
  // though this reference remains.
  auto texture = bundle->Texture();
  loader.Unload();
  EXPECT_FALSE(loader.value);
  EXPECT_TRUE(texture->IsDestroyed());
}

TEST_F(ParticlesNodeTest, ParticlesLoader_ImagePathsWithASlashStandAsTheyAre) {
  // A bare file name takes the folder of the atlas, and stays bare if the atlas has none. A name
  // that contains a slash is already a full path.
  struct Case {
    const char* image;
    const char* atlas;
    const char* path;
  } cases[] = {
      {"atlas.png", "fx/atlas.json", "fx/atlas.png"},
      {"atlas.png", "a/b/atlas.json", "a/b/atlas.png"},
      {"atlas.png", "atlas.json", "atlas.png"},
      {"shared/atlas.png", "fx/atlas.json", "shared/atlas.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(P::ParticlesLoader::ImagePath(c.image, c.atlas), c.path) << c.image;
}

TEST_F(ParticlesNodeTest, ParticlesLoader_EveryFailureGivesNoBundleAndALogLine) {
  // Four ways to fail after a file is found: text that breaks off, valid JSON that is no bundle,
  // an atlas without an image name, and an atlas whose image does not exist.
  provider->files["fx/broken.json"] = AsBytes(R"({"emitters": [)");
  provider->files["fx/null.json"] = AsBytes("null");
  provider->files["fx/noimage.json"] = AsBytes(R"({"frames": {}})");
  provider->files["fx/lost.json"] = AsBytes(R"({"meta": {"image": "lost.png"}})");
  struct Case {
    std::vector<std::string> keys;
    const char* log;
  } cases[] = {
      {{}, "needs a bundle path and an atlas path"},
      {{"fx/show.json"}, "needs a bundle path and an atlas path"},
      {{"fx/show.json", ""}, "needs a bundle path and an atlas path"},
      {{"", "fx/atlas.json"}, "needs a bundle path and an atlas path"},
      {{"fx/missing.json", "fx/atlas.json"}, "no bundle from fx/missing.json"},
      {{"fx/broken.json", "fx/atlas.json"}, "no bundle from fx/broken.json"},
      {{"fx/null.json", "fx/atlas.json"}, "no bundle from fx/null.json"},
      {{"fx/show.json", "fx/missing.json"}, "no atlas from fx/missing.json"},
      {{"fx/show.json", "fx/broken.json"}, "no atlas from fx/broken.json"},
      {{"fx/show.json", "fx/noimage.json"}, "names no image"},
      {{"fx/show.json", "fx/lost.json"}, "no atlas image fx/lost.png"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the count of 1 covers this load alone and also catches a
    // failure that is reported twice.
    base::LogCapture log;
    P::ParticlesLoader loader;
    EXPECT_FALSE(Load(c.keys, loader)) << c.log;
    EXPECT_EQ(log.Count(base::LogLevel::Error, c.log), 1) << log.All();
    // Unload must also cope with a loader that never got a value.
    loader.Unload();
  }
}

// The cache key is the pair of paths, bundle first, so the same bundle with another atlas would be
// a separate entry.
TEST_F(ParticlesNodeTest, PreloadRequestsBundleWithAtlasAndOnlyWithAPath) {
  type->Preload(cache, Describe("fx"));
  EXPECT_TRUE(cache.Contains(KeyOf(std::vector<std::string>{"fx/show.json", "fx/atlas.json"})));
  auto noPath = Describe("none");
  noPath->path = std::nullopt;
  // A second cache, as the first already holds a request and could hide a wrong one.
  AssetCache other;
  type->Preload(other, noPath);
  type->Preload(other, nodetest::Probe("probe"));
  // A missing path must not turn into a request with an empty one. The probe is a description of
  // another node type, which Preload has to ignore.
  EXPECT_FALSE(other.Contains(KeyOf(std::vector<std::string>{"", "fx/atlas.json"})));
  EXPECT_EQ(type->Create(&other, noPath, group), nullptr);
}

// Each refusal breaks one condition and keeps the others valid. The last line is the counterpart:
// "spray" is the second emitter of the same bundle and does create a node.
TEST_F(ParticlesNodeTest, CreateNeedsALayerChainALoadedBundleAndAKnownEmitter) {
  EXPECT_FALSE(Make(Describe("elsewhere", "show", "back")));
  EXPECT_FALSE(Make(Describe("unknown", "fountain")));
  EXPECT_FALSE(type->Create(&cache, nodetest::Probe("probe"), group));
  EXPECT_FALSE(type->Create(nullptr, Describe("no source"), group));
  // This path never went through Preload, so the cache has no bundle for it.
  auto unloaded = Describe("unloaded");
  unloaded->path = "fx/other.json";
  EXPECT_FALSE(type->Create(&cache, unloaded, group));
  EXPECT_TRUE(Make(Describe("spray", "spray")));
}

TEST_F(ParticlesNodeTest, CreatePlacesTheEffectObjectUnderTheLayer) {
  auto d = Describe("fx");
  d->x = 10;
  d->y = -20;
  d->scale = 2;
  // Descriptions give the angle in radians, while the transform holds degrees: a quarter turn
  // becomes 90.
  d->rotation = P::kPi / 2;
  ParticlesNodeInstance* node = Make(d);
  ASSERT_TRUE(node);
  platform::GameObject* object = node->Effect().Object();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->name(), "fx");
  platform::Transform* layer = group->GetOrAdd(std::string("front"));
  ASSERT_TRUE(layer);
  EXPECT_EQ(object->transform().parent(), layer);
  EXPECT_EQ(object->layer(), layer->gameObject().layer());
  EXPECT_EQ(object->transform().localPosition, (platform::Vector3{10, -20, 0}));
  // The scale applies to x and y, and z stays 1.
  EXPECT_EQ(object->transform().localScale, (platform::Vector3{2, 2, 1}));
  EXPECT_FLOAT_EQ(object->transform().localEulerAngles.z, 90);
  EXPECT_TRUE(object->GetComponent<P::ShaderUniformRendrer>());
  EXPECT_EQ(node->Layer(), "front");
}

TEST_F(ParticlesNodeTest, TheNodeAdvancesHidesPlacesInDepthTintsItsLayerAndDestroys) {
  ParticlesNodeInstance* node = Make(Describe("fx"));
  ASSERT_TRUE(node);
  node->Update(0.1f);
  const std::size_t live = node->Effect().LiveParticles().size();
  EXPECT_EQ(live, 9u);  // the ring and the spray's first dot
  const float age = node->Effect().LiveParticles()[0].age;
  // A hidden node neither ages its particles nor draws, so it resumes where it stopped and does
  // not catch up on the half second.
  node->SetVisible(false);
  node->Update(0.5f);
  EXPECT_EQ(node->Effect().LiveParticles()[0].age, age);
  // Nine particles fit in one batch, so the first update made a single draw.
  EXPECT_EQ(platform::Graphics::PendingDrawCount(), 1u);  // only the first update drew
  node->SetVisible(true);
  node->Update(0.1f);
  EXPECT_GT(node->Effect().LiveParticles()[0].age, age);

  node->SetDepth(-3);
  EXPECT_EQ(node->Effect().Object()->transform().localPosition.z, -3);

  auto* renderer = node->Effect().Object()->GetComponent<P::ShaderUniformRendrer>();
  // A colour for another layer must leave the renderer untouched: still white and without
  // saturation.
  node->SetLayerColor("back", {1, 0, 0, 1}, 0.5f);
  EXPECT_EQ(renderer->material()->color(), platform::Color::White());
  EXPECT_FALSE(renderer->saturationEnabled());
  node->SetLayerColor("front", {1, 0, 0, 1}, 0.5f);
  EXPECT_EQ(renderer->material()->color(), (platform::Color{1, 0, 0, 1}));
  EXPECT_TRUE(renderer->saturationEnabled());

  // A handle turns null when its object is destroyed, so it can be asked afterwards, which a raw
  // pointer could not.
  platform::Handle<platform::GameObject> object = node->Effect().Object();
  node->Destroy();
  EXPECT_FALSE(object.Get());
  EXPECT_FALSE(node->Effect().Object());
  node->Update(0.1f);  // an effect without its object still runs and draws nowhere
}

// One second of the "show" effect (support/ParticleFixtures.h) in 64 frames, rendered into a 128 x 128 picture (one world
// unit per pixel), with the node type's random source seeded.
std::vector<Color32> RenderShow(ParticlesNode& type, TransformNodeInstance& group, AssetCache& cache,
                                std::uint64_t seed, const std::string& png) {
  // Seeded before the node exists, so that all of its random draws come from the known sequence.
  type.random.Seed(seed);
  auto d = std::make_shared<ParticlesNodeDescription>();
  d->id = "show";
  d->path = "fx/show.json";
  d->atlasPath = "fx/atlas.json";
  d->emitter = "show";
  d->layer = "front";
  // (64, 64) is the middle of the picture.
  d->x = 64;
  d->y = 64;
  type.Preload(cache, d);
  cache.LoadAll([] {});
  Node* node = group.AttachChild(type.Create(&cache, d, &group));
  EXPECT_TRUE(node);
  auto rt = platform::RenderTexture::GetTemporary(128, 128);
  platform::Camera* camera = platform::testing::PixelCamera(128, 128, rt);
  // 1/64 is exact in binary, so 64 frames add up to one second without rounding.
  constexpr float kDt = 1.0f / 64;
  for (int i = 0; i < 64; ++i) {
    // Tick has to come before Update: the draws of the last update are then still pending when the
    // camera renders after the loop. The other way round the picture would be empty.
    platform::App::Current().Tick(kDt);  // the frame's present step drops the last frame's draws
    if (node) node->Update(kDt);
  }
  camera->Render();
  if (!png.empty()) platform::WritePng(*rt, std::string(CORVANTA_BINARY_DIR) + "/" + png);
  std::vector<Color32> pixels;
  // Stored row by row, which is why the reader below finds pixel (x, y) at y * 128 + x.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) pixels.push_back(rt->GetPixel(x, y));
  if (node) {
    // The node leaves the tree before the next call, so that a second picture from the same
    // fixture shows one effect and not two.
    node->Destroy();
    group.DetachChild(node);
  }
  // The camera goes before the texture it renders into is released.
  platform::Destroy(&camera->gameObject());
  platform::RenderTexture::ReleaseTemporary(rt);
  return pixels;
}

TEST_F(ParticlesNodeTest, ParticlesNode_APictureOfAnEffectAfterOneSecond) {
  const std::vector<Color32> pixels = RenderShow(*type, *group, cache, 7, "particles-after-1s.png");
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 128 + x)]; };
  auto near = [&](int x, int y, Color32 expected) {
    const Color32 got = at(x, y);
    // Two levels of slack per channel absorb rounding in blending and conversion. Alpha is not
    // compared.
    auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
    return ::testing::AssertionResult(close(got.r, expected.r) && close(got.g, expected.g) &&
                                      close(got.b, expected.b))
           << "pixel (" << x << ", " << y << ") is " << platform::testing::Describe(got) << ", expected "
           << platform::testing::Describe(expected);
  };
  // The ring's dots were born in the first frame: 63/64 s old of their 3 s, red turning blue.
  const float k = (63.0f / 64) / 3;
  // k is 0.328, so the expected colour is about (171, 0, 84).
  const Color32 ring{static_cast<std::uint8_t>(std::lround((1 - k) * 255)), 0,
                     static_cast<std::uint8_t>(std::lround(k * 255)), 255};
  for (int i = 0; i < 8; ++i) {
    const float phi = static_cast<float>(i) * P::kPi / 4;
    // A dot's position is its lower-left corner: its centre lies 4 units up and right.
    const int x = static_cast<int>(std::floor(64 + 40 * std::cos(phi) + 4));
    // The eight dots sit 45 degrees apart on a radius of 40. Dot 0 has its centre at (108, 68),
    // and floor picks the pixel that holds it.
    const int y = static_cast<int>(std::floor(64 + 40 * std::sin(phi) + 4));
    EXPECT_TRUE(near(x, y, ring)) << "ring dot " << i;
  }
  // The spray: a green column from the centre up to about 64 + 0.64 x 60 x 0.5 + 8 = 91. Its
  // dots face upwards, so their centres lie (-4, 4) from their positions: x 56..64.
  const Color32 green{0, 255, 0, 255}, black{0, 0, 0, 255};
  EXPECT_TRUE(near(60, 66, green));
  EXPECT_TRUE(near(60, 72, green));
  EXPECT_TRUE(near(60, 80, green));
  // Nothing beside or below the column, above its reach, or between the ring's dots.
  for (auto [x, y] : {std::pair{68, 72}, {52, 72}, {60, 56}, {60, 96}, {84, 84}, {50, 80}, {64, 40}, {100, 100}}) {
    // Some of these lie close to an edge on purpose: the ring dot at 45 degrees spans about 92.3
    // to 100.3 on both axes, so (84, 84) is inside the ring and (100, 100) just past the dot.
    EXPECT_TRUE(near(x, y, black)) << "empty at " << x << ", " << y;
  }

  // The same seed draws the same picture; another seed moves the spray.
  EXPECT_EQ(RenderShow(*type, *group, cache, 7, ""), pixels);
  // Guards the check before it: if the seed had no effect on the picture, equal pictures for equal
  // seeds would prove nothing.
  EXPECT_NE(RenderShow(*type, *group, cache, 8, ""), pixels);
}

}  // namespace
