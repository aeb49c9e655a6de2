// particles.update_{1k,10k,100k}: one frame of an effect holding that many live particles
// (emitter pass, particle updates, removal of the dead, and the renderer's batch fill of the
// three uniform arrays), against a bare loop doing the same arithmetic over a copy of the
// same particle array with the same easing functions. Every heap allocation during the timed
// frames is counted; any at all fails the benchmark.
//
// particles.update_10k_stage: the same frame of an effect on the stage, its particles drawn by
// the uniform-array renderer (59 batches queued with Graphics::DrawMesh, the property block
// copied with each) and the frame's draws dropped as the present step does.
#include <math.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Allocations.h"
#include "common/BenchMain.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "player/nodes/particles/ParticleEffect.h"
#include "player/nodes/particles/ParticleJson.h"
#include "player/nodes/particles/ParticleShader.h"
#include "player/nodes/particles/ParticleUniforms.h"

namespace {

namespace P = Corvanta::Player::Particles;

// A power of two, so frame times and burst times add up exactly and the live count is steady.
constexpr float kDt = 1.0f / 64.0f;
constexpr float kLife = 2.0f;  // 128 frames

const char* kAtlas = R"({"frames": {"dot": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8},
  "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}}}, "meta": {"image": "a.png"}})";

// An ordinary effect: particles leave a circle outwards, ease their travel, fade in and out,
// grow, spin and change colour.
std::string Bundle(int perBurst) {
  std::ostringstream json;
  json << R"({"emitters": [{"id": 1, "name": "main", "infinite": true,
    "core": {"type": "circle", "params": {"radius": 50, "radial": true}},
    "spawnFrequencyMin": 0.015625, "spawnFrequencyMax": 0.015625,
    "spawnCountMin": )" << perBurst << R"(, "spawnCountMax": )" << perBurst << R"(,
    "particleSettings": {"componentID": "dot", "durationMin": 2, "durationMax": 2,
      "useMotion": true, "distanceMin": 100, "distanceMax": 300, "distanceEase": "easeOutQuad",
      "useAlpha": true, "fadeIn": true, "fadeInDurationFac": 0.1, "fadeInEase": "linear",
      "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0, "alphaEase": "easeInQuad",
      "useScale": true, "uniformScale": true, "scaleStartMin": 0.5, "scaleStartMax": 1,
      "scaleEndMin": 1.5, "scaleEndMax": 2, "scaleEase": "linear",
      "useRotation": true, "rotationSpeedMin": -0.1, "rotationSpeedMax": 0.1,
      "useTint": true, "tintStart": 16711680, "tintEnd": 16776960, "tintEase": "linear"}}]})";
  return json.str();
}

// The renderer's part of a frame without the drawing: the three arrays, batch by batch.
class BatchFill : public P::IParticleRenderer {
 public:
  P::ParticleUniforms uniforms;
  void UpdateParticles(std::span<const P::Particle> particles) override {
    P::FillParticleBatches(particles, uniforms, [&](std::int32_t) { benchmark::ClobberMemory(); });
  }
  void SetVisible(bool) override {}
  void SetColor(const P::ParticleColor&, float) override {}
  void Dispose() override {}
};

struct Setup {
  std::shared_ptr<const P::BundleData> bundle;
  std::shared_ptr<const P::AtlasData> atlas;
  Corvanta::Player::Scene2DNodes::RandomSource random{1};
  BatchFill renderer;
  std::unique_ptr<P::ParticleEffect> effect;

  explicit Setup(int particles) {
    bundle = std::make_shared<const P::BundleData>(*P::ReadBundleData(Bundle(particles / 128)));
    atlas = std::make_shared<const P::AtlasData>(*P::ReadAtlasData(kAtlas));
    effect = std::make_unique<P::ParticleEffect>(1, bundle, atlas, random, &renderer);
    // Two lives: the count is steady and every vector has its size.
    for (int i = 0; i < 3 * 128; ++i) effect->Update(kDt);
  }
};

// Fails the benchmark when its timed frames allocated or the live count drifted.
void CheckSteady(benchmark::State& state, long allocationsBefore, long frames, std::size_t live, std::size_t liveNow) {
  const long allocations = bench::Allocations() - allocationsBefore;
  if (allocations != 0) {
    std::ostringstream message;
    message << "allocated " << allocations << " times in " << frames << " frames";
    state.SkipWithError(message.str().c_str());
  }
  if (liveNow != live) state.SkipWithError("the live count is not steady");
}

void Update(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  const std::size_t live = s.effect->LiveParticles().size();
  long frames = 0;
  const long before = bench::Allocations();
  for (auto _ : state) {
    s.effect->Update(kDt);
    ++frames;
  }
  CheckSteady(state, before, frames, live, s.effect->LiveParticles().size());
}

void UpdateOnStage(benchmark::State& state) {
  platform::App::Reset();
  P::RegisterParticleShader();
  auto bundle = std::make_shared<const P::BundleData>(*P::ReadBundleData(Bundle(static_cast<int>(state.range(0)) / 128)));
  auto atlas = std::make_shared<const P::AtlasData>(*P::ReadAtlasData(kAtlas));
  platform::GameObject* layer = platform::GameObject::Create("layer");
  auto texture = std::make_shared<platform::Texture>(8, 8, "atlas");
  P::ParticleEffect effect(1, bundle, atlas, texture, layer->transform(), Corvanta::Player::Scene2DNodes::RandomSource(1));
  for (int i = 0; i < 3 * 128; ++i) {
    effect.Update(kDt);
    platform::Graphics::Reset();
  }
  const std::size_t live = effect.LiveParticles().size();
  long frames = 0;
  const long before = bench::Allocations();
  for (auto _ : state) {
    effect.Update(kDt);
    platform::Graphics::Reset();
    ++frames;
  }
  CheckSteady(state, before, frames, live, effect.LiveParticles().size());
  effect.Dispose();
  platform::App::Reset();
}

float Clamp01(float v) {
  const float c = v > 0 ? v : 0;
  return c < 1 ? c : 1;
}

// The same arithmetic written straight in one loop for the features this effect uses, over a
// copy of the same particles: each particle's easing functions, tints, blend factor and frame
// come from its own emitter setup and sprite, as they must when emitters mix; ages wrap so the
// work stays the same from frame to frame. No emission, no removal, no feature tests.
void BareLoop(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  std::vector<P::Particle> particles(s.effect->LiveParticles().begin(), s.effect->LiveParticles().end());
  P::ParticleUniforms u;
  // The arrays must be seen to escape, or their stores (and the arithmetic) go away.
  benchmark::DoNotOptimize(&u);
  for (auto _ : state) {
    std::int32_t q = 0;
    for (P::Particle& p : particles) {
      const P::EmitterSetup& e = *p.setup;
      const P::Settings& set = *e.settings;
      float age = p.age + kDt;
      if (age > p.duration) age -= p.duration;
      p.age = age;
      const float steps = kDt / 0.0166666f;
      const float f = e.distanceEase.function(age, 0, 1, p.duration);
      p.position = {p.startPosition.x + f * p.motion.x, p.startPosition.y + f * p.motion.y};
      const float k = Clamp01(e.tintEase.function(age, 0, 1, p.duration));
      const P::ParticleColor a = e.tintStart, b = e.tintEnd;
      p.colour = {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
      const float in = p.duration * set.fadeInDurationFac;
      p.colour.a = age < in ? e.fadeInEase.function(age, 0, p.alphaStart, in)
                            : e.alphaEase.function(age - in, p.alphaStart, p.alphaDelta, p.duration * (1 - set.fadeInDurationFac));
      p.rotation += steps * p.spin;
      const float sc = e.scaleEaseX.function(age, p.scaleStart.x, p.scaleDelta.x, p.duration);
      p.scale = {sc, sc};

      const P::SpriteFrame& frame = e.frames.front();
      const P::Vec4& size = frame.sizeAndPivot;
      const float r = p.rotation, cr = cosf(r), sr = sinf(r);
      const float ox = size.z * p.scale.x, oy = size.w * p.scale.y;
      const auto i = static_cast<std::size_t>(q);
      u.a[i] = {size.x * p.scale.x, size.y * p.scale.y, p.position.x + (ox * cr - oy * sr), p.position.y + (ox * sr + oy * cr)};
      u.b[i] = frame.frameRect;
      u.c[i] = {r, e.blendFactor, P::PackParticleColor(p.colour), p.colour.a};
      if (++q == P::kParticleBatchSize) {
        benchmark::ClobberMemory();
        q = 0;
      }
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Update)->Name("particles.update_1k")->Arg(1000);
BENCHMARK(BareLoop)->Name("particles.update_1k@bare_loop")->Arg(1000);
BENCHMARK(Update)->Name("particles.update_10k")->Arg(10000);
BENCHMARK(BareLoop)->Name("particles.update_10k@bare_loop")->Arg(10000);
BENCHMARK(UpdateOnStage)->Name("particles.update_10k_stage")->Arg(10000);
BENCHMARK(BareLoop)->Name("particles.update_10k_stage@bare_loop")->Arg(10000);
BENCHMARK(Update)->Name("particles.update_100k")->Arg(100000);
BENCHMARK(BareLoop)->Name("particles.update_100k@bare_loop")->Arg(100000);

}  // namespace
