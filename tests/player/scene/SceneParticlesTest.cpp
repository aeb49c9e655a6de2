// The particle command on the stage: its request during preparation, the object of its own it
// makes when its event fires (once, however often the event is replayed), the effect placed,
// scaled and turned from degrees inside it, the cases that leave no object or an empty one, and
// the effect advancing and tinted with the scene and shown in the stage's picture.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "platform/render/Graphics.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/model/commands/Scene2D/Particles.h"
#include "player/nodes/ParticlesNode.h"
#include "player/nodes/particles/ParticlesLoader.h"
#include "support/AllocationCount.h"
#include "support/ParticleFixtures.h"
#include "support/TestProviders.h"

namespace scenetest {
namespace {

namespace Cmd = Corvanta::Player::Commands::Scene2D;
namespace P = Corvanta::Player::Particles;
using Corvanta::Player::AssetCache;
using Corvanta::Player::CommandPtr;
using Corvanta::Player::KeyOf;
using Corvanta::Player::ResourceProvider;
using Corvanta::Player::Timeline;
using Nodes::ParticlesNodeInstance;

class SceneParticles : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    auto provider = std::make_shared<testing_data::MemoryProvider>();
    testing_particles::AddShowEffect(*provider);
    ResourceProvider::SetProvider(provider);
  }
  void TearDown() override {
    ResourceProvider::ResetProvider();
    SceneTest::TearDown();
  }
  static std::shared_ptr<Cmd::Particles> Particles(const std::string& id, const std::string& layer,
                                                   const std::string& emitter = "show",
                                                   const std::string& path = "fx/show.json") {
    auto c = Command<Cmd::Particles>(id);
    c->path = path;
    c->atlasPath = "fx/atlas.json";
    c->emitter = emitter;
    c->layer = layer;
    return c;
  }
  static ParticlesNodeInstance* EffectNodeOf(SceneObject& object) {
    for (const auto& child : object.root->Children())
      if (auto* p = dynamic_cast<ParticlesNodeInstance*>(child.get())) return p;
    return nullptr;
  }
};

TEST_F(SceneParticles, Scene2D_ParticlesCommandRequestsBundleWithAtlasFromTheParticlesLoader) {
  SetUpScene({Layer("front")});
  AssetCache registry;
  auto noPath = Particles("none", "front");
  noPath->path = std::nullopt;
  scene->Prepare({Particles("p", "front"), nullptr, noPath}, std::shared_ptr<AssetCache>(&registry, [](AssetCache*) {}));
  EXPECT_EQ(registry.Count(), 1u);
  const std::string key = KeyOf(std::vector<std::string>{"fx/show.json", "fx/atlas.json"});
  ASSERT_TRUE(registry.Contains(key));
  EXPECT_EQ(registry.Entry(key)->kind, std::type_index(typeid(P::ParticlesLoader)));
  EXPECT_EQ(registry.Entry(key)->keys, (std::vector<std::string>{"fx/show.json", "fx/atlas.json"}));
}

TEST_F(SceneParticles, Scene2D_ParticlesCommandStartsTheEffectOnceUnderAnObjectOfItsOwn) {
  SetUpScene({Layer("back"), Layer("front")});
  auto command = Particles("p", "front");
  command->x = 300;
  command->y = 200;
  command->scale = 2;
  command->rotation = 90;  // degrees
  auto t = PrepareAndSchedule({command});
  EXPECT_TRUE(ObjectsNamed("particle_").empty());  // nothing before the event
  Play(*t, 1);
  auto made = ObjectsNamed("particle_");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first.size(), 9u + 36u);  // "particle_" + a GUID
  ParticlesNodeInstance* node = EffectNodeOf(*made[0].second);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Layer(), "front");
  platform::GameObject* effect = node->Effect().Object();
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->transform().parent(), made[0].second->root->GetOrAdd(std::string("front")));
  EXPECT_EQ(effect->transform().localPosition.x, 300);
  EXPECT_EQ(effect->transform().localPosition.y, 200);
  EXPECT_EQ(effect->transform().localScale, (platform::Vector3{2, 2, 1}));
  EXPECT_NEAR(effect->transform().localEulerAngles.z, 90, 1e-4f);

  // A replayed event finds its object and starts no second effect.
  t->JumpTo("p", true);
  Play(*t, 1);
  EXPECT_EQ(ObjectsNamed("particle_").size(), 1u);
  // The next state's Begin lets the particle object go, and its effect object with it.
  platform::Handle<platform::GameObject> object = effect;
  auto next = std::make_shared<Timeline>();
  scene->Begin(*next, {}, nullptr);
  EXPECT_TRUE(ObjectsNamed("particle_").empty());
  EXPECT_FALSE(object.Get());
}

TEST_F(SceneParticles, Scene2D_ParticlesCommandWithoutBundleMakesNothingAndOnAnUnknownLayerAnEmptyObject) {
  SetUpScene({Layer("front")});
  auto t = PrepareAndSchedule({Particles("unloaded", "front", "show", "fx/missing.json"), Particles("nowhere", "back"),
                     Particles("unnamed", "front", "fountain"), Particles("two", "front"), Particles("three", "front")});
  Play(*t, 1);
  auto made = ObjectsNamed("particle_");
  ASSERT_EQ(made.size(), 4u);  // none for the unloaded bundle
  EXPECT_TRUE(made[0].second->root->Children().empty());  // not a scene layer
  EXPECT_TRUE(made[1].second->root->Children().empty());  // no emitter of that name
  EXPECT_TRUE(EffectNodeOf(*made[2].second));
  EXPECT_TRUE(EffectNodeOf(*made[3].second));
  EXPECT_NE(made[2].first, made[3].first);
  // Each new object is drawn in front of those made before it.
  for (std::size_t i = 1; i < made.size(); ++i) EXPECT_GT(made[i].second->order, made[i - 1].second->order);
}

TEST_F(SceneParticles, Scene2D_ParticlesCommandEffectRunsWithTheSceneTakesItsLayerColourAndShows) {
  SetUpScene({Layer("front")});
  auto command = Particles("p", "front");
  command->x = 960;
  command->y = 540;
  command->scale = 4;
  auto t = PrepareAndSchedule({command});
  Play(*t, 0.1f);
  auto made = ObjectsNamed("particle_");
  ASSERT_EQ(made.size(), 1u);
  SceneObject& object = *made[0].second;
  ParticlesNodeInstance* node = EffectNodeOf(object);
  ASSERT_NE(node, nullptr);
  // The scene's frame update advances the effect.
  EXPECT_TRUE(node->Effect().LiveParticles().empty());
  for (int i = 0; i < 28; ++i) {
    platform::App::Current().Tick(1.0f / 60);  // drops the last frame's draws
    scene->UpdateModule(*t, 1.0f / 60);
  }
  ASSERT_EQ(node->Effect().LiveParticles().size(), 8u + 5u);  // the ring and 0.47 s of spray
  // The ring at 4 × 40 = 160 pixels, each dot 32 pixels wide from its corner; the screen's
  // pixels are scene units. Red turning blue, born in the first update: 27/60 s old.
  const platform::RenderTexture& picture = Render("scene-particles.png");
  const float k = (27.0f / 60) / 3;
  const platform::Color32 ring{static_cast<std::uint8_t>(std::lround((1 - k) * 255)), 0,
                               static_cast<std::uint8_t>(std::lround(k * 255)), 255};
  EXPECT_TRUE(platform::testing::PixelNear(picture, 960 + 160 + 16, 540 + 16, ring, 2));
  EXPECT_TRUE(platform::testing::PixelNear(picture, 960 + 16, 540 - 160 + 16, ring, 2));
  EXPECT_TRUE(platform::testing::PixelNear(picture, 960 + 16, 540 - 60, {0, 0, 0, 255}, 0));

  // The object's layer colour reaches the effect's material.
  object.color = {0.5f, 1, 1, 1};
  scene->ApplyObjectColor(object);
  auto* renderer = node->Effect().Object()->GetComponent<P::ShaderUniformRendrer>();
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->material()->color().r, 0.5f);
}

// A host that draws no frame (story-trace without --frames): 600 frames of a running effect
// leave no draw queued after any frame and, once warm, allocate nothing.
TEST_F(SceneParticles, Scene2D_ParticlesEffectInFramesThatAreNotDrawnQueuesAndAllocatesNothing) {
  SetUpScene({Layer("front")});
  auto command = Particles("p", "front");
  command->x = 960;
  command->y = 540;
  auto t = PrepareAndSchedule({command});
  Play(*t, 0.1f);
  ASSERT_EQ(ObjectsNamed("particle_").size(), 1u);
  ParticlesNodeInstance* node = EffectNodeOf(*ObjectsNamed("particle_")[0].second);
  ASSERT_NE(node, nullptr);
  platform::Graphics::SetFrameDrawnQuery([] { return false; });
  platform::Graphics::SetPresenter([] {
    if (platform::Graphics::FrameWillBeDrawn()) platform::Camera::RenderAll();
  });
  const auto frame = [&] {
    scene->UpdateModule(*t, 1.0f / 60);
    platform::App::Current().Tick(1.0f / 60);
  };
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_FALSE(node->Effect().LiveParticles().empty());
  bool emptied = true;
  gAllocations = 0;
  gCounting = CORVANTA_COUNT_ALLOCATIONS;
  for (int i = 0; i < 600; ++i) {
    frame();
    emptied = emptied && platform::Graphics::PendingDrawCount() == 0;
  }
  gCounting = false;
  EXPECT_TRUE(emptied);
  EXPECT_EQ(gAllocations.load(), 0);
  platform::Graphics::Reset();
}

}  // namespace
}  // namespace scenetest
