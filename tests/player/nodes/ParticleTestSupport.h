#pragma once
// Small bundles for particle tests: an atlas of a few frames, an emitter record filled from
// JSON text (so that cases read like the data), a spawner that records what it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "player/nodes/particles/ParticleEffect.h"
#include "player/nodes/particles/ParticleJson.h"
#include "player/nodes/particles/ParticleNode.h"

namespace platform {
// The renderer's 4-vectors, printed by field when a check fails.
inline void PrintTo(const Vector4& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
}  // namespace platform

namespace Corvanta::Tests {

namespace P = Player::Particles;

// A 64 x 64 atlas: "dot" (8 x 8 at 0, 0), "bar" (16 x 4 at 8, 0, stored rotated) and the
// animation frames "mc_spark_1" to "mc_spark_4" (8 x 8 at x = 0, 8, 16, 24 on row 16).
inline const char* kTestAtlas = R"({
  "frames": {
    "dot": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0, "w": 8, "h": 8},
            "pivot": {"x": 0.5, "y": 0.5}},
    "bar": {"frame": {"x": 8, "y": 0, "w": 4, "h": 16}, "rotated": true,
            "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 4}, "pivot": {"x": 0.5, "y": 0.5}},
    "mc_spark_1": {"frame": {"x": 0, "y": 16, "w": 8, "h": 8}, "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}},
    "mc_spark_2": {"frame": {"x": 8, "y": 16, "w": 8, "h": 8}, "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}},
    "mc_spark_3": {"frame": {"x": 16, "y": 16, "w": 8, "h": 8}, "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}},
    "mc_spark_4": {"frame": {"x": 24, "y": 16, "w": 8, "h": 8}, "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}}
  },
  "meta": {"image": "atlas.png", "size": {"w": 64, "h": 64}}
})";

inline std::shared_ptr<const P::AtlasData> TestAtlas() {
  std::string error;
  auto atlas = P::ReadAtlasData(kTestAtlas, &error);
  EXPECT_TRUE(atlas) << error;
  return std::make_shared<const P::AtlasData>(atlas ? *atlas : P::AtlasData{});
}

inline std::shared_ptr<const P::BundleData> BundleFrom(const std::string& json) {
  std::string error;
  auto bundle = P::ReadBundleData(json, &error);
  EXPECT_TRUE(bundle) << error;
  return std::make_shared<const P::BundleData>(bundle ? *bundle : P::BundleData{});
}

// A bundle of one emitter (id 1) whose members are `emitter` (JSON members without braces).
inline std::shared_ptr<const P::BundleData> OneEmitter(const std::string& emitter) {
  return BundleFrom(R"({"emitters": [{"id": 1, "name": "main", )" + emitter + "}]}");
}

// Records every spawn request; starts nothing unless `node` is set.
class RecordingSpawner : public P::ParticleSpawner {
 public:
  Player::Scene2DNodes::RandomSource random{7};
  std::vector<P::Spawn> spawned;
  std::shared_ptr<P::ParticleNode> node;
  std::vector<P::CarriedNodes> slots;

  Player::Scene2DNodes::RandomSource& Random() override { return random; }
  std::shared_ptr<P::ParticleNode> Spawn(const P::Spawn& record, std::int32_t) override {
    spawned.push_back(record);
    return node;
  }
  P::CarriedNodes& Carried(std::int32_t& slot) override {
    if (slot < 0) {
      slot = static_cast<std::int32_t>(slots.size());
      slots.emplace_back();
    }
    return slots[static_cast<std::size_t>(slot)];
  }
  void ReleaseCarried(std::int32_t& slot) override {
    if (slot >= 0) slots[static_cast<std::size_t>(slot)].clear();
    slot = -1;
  }
  void ReportLimit(P::ParticleLimit) override {}

  std::vector<std::int32_t> SpawnedIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& s : spawned) ids.push_back(s.id);
    return ids;
  }
};

// A node that only counts its updates (for carried-node checks).
class ProbeNode : public P::ParticleNode {
 public:
  void Begin(P::ParticleSpawner&) override {}
  void Update(float, P::ParticleList&, P::ParticleSpawner&) override {}
};

// One particle of the first emitter of `bundle`, set up at `position` facing `rotation`.
struct LoneParticle {
  std::shared_ptr<const P::BundleData> bundle;
  std::shared_ptr<const P::AtlasData> atlas = TestAtlas();
  P::EmitterSetup setup;
  P::Particle particle;

  explicit LoneParticle(std::shared_ptr<const P::BundleData> b, P::Vec2 position = {}, float rotation = 0,
                        float animationSpeed = 0)
      : bundle(std::move(b)), setup(P::EmitterSetup::Make(bundle->emitters.at(0), *atlas)) {
    P::SpriteFrameAnimation sprite;
    if (!setup.frames.empty()) {
      sprite = setup.animated ? P::SpriteFrameAnimation(setup.frames, animationSpeed,
                                                        setup.settings->componentParams.loop)
                              : P::SpriteFrameAnimation(setup.frames.front());
    }
    particle = P::Particle(setup, sprite, 0);
    particle.position = position;
    particle.rotation = rotation;
  }
  LoneParticle(const LoneParticle&) = delete;  // the particle points at `setup`
  LoneParticle& operator=(const LoneParticle&) = delete;
};

}  // namespace Corvanta::Tests
