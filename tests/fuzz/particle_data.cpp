// Particle bundles and atlases from outside data: reading arbitrary text must never crash, and
// whatever reads must run as an effect for a few updates within its limits. The input is the
// bundle text, a NUL byte and the atlas text (without a NUL, the same text serves as both).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "player/nodes/particles/ParticleEffect.h"
#include "player/nodes/particles/ParticleJson.h"

namespace P = Corvanta::Player::Particles;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto split = text.find('\0');
  const std::string_view bundleText = text.substr(0, split);
  const std::string_view atlasText = split == std::string_view::npos ? text : text.substr(split + 1);
  auto bundle = P::ReadBundleData(bundleText);
  auto atlas = P::ReadAtlasData(atlasText);
  if (!bundle || !atlas) return 0;
  auto sharedBundle = std::make_shared<const P::BundleData>(std::move(*bundle));
  auto sharedAtlas = std::make_shared<const P::AtlasData>(std::move(*atlas));
  Corvanta::Player::Scene2DNodes::RandomSource random(1);
  std::size_t tried = 0;
  for (const P::Emitter& emitter : sharedBundle->emitters) {
    if (++tried > 3) break;
    P::ParticleEffect effect(emitter.id, sharedBundle, sharedAtlas, random);
    for (int i = 0; i < 4; ++i) {
      effect.Update(0.05f);
      Check(effect.LiveParticles().size() <= static_cast<std::size_t>(P::ParticleLimits::kMaxParticles));
      Check(effect.RunningNodes().size() <= static_cast<std::size_t>(P::ParticleLimits::kMaxNodes));
    }
  }
  return 0;
}
