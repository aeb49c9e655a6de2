/*
 * Turns one emitter record and the atlas into the values that all of its particles read on every
 * update. The result points into the emitter record, which must therefore stay alive and in place
 * as long as the setup is used. Sprite frames are built into the setup's own list.
 */
#include "player/nodes/particles/EmitterSetup.h"

#include <string>

namespace Corvanta::Player::Particles {
namespace {

// The fallback covers null and empty names only; an unknown name still goes to the lookup as it
// is.
ParticleEase EaseOr(const base::NullableString& name, const char* fallback) {
  return ParticleEase::Named(base::IsNullOrEmpty(name) ? base::NullableString(fallback) : name);
}

}  // namespace

ParticleEase ParticleEase::Named(const base::NullableString& name) {
  // Looked up once, on the first call. Comparing against it also catches names for which the
  // lookup returns the linear function.
  static const EasingFunction linearFunction = EasingFunctions::GetEasing(std::string("linear"));
  ParticleEase ease;
  ease.function = EasingFunctions::GetEasing(name);
  ease.linear = ease.function == linearFunction;
  return ease;
}

ParticleColor ColorFromRgb(std::uint32_t rgb) {
  // 0xFF8000 gives r = 1, g = 128 / 255 = 0.502 and b = 0.
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

EmitterSetup EmitterSetup::Make(const Emitter& emitter, const AtlasData& atlas) {
  EmitterSetup s;
  const Settings& p = emitter.particleSettings;
  s.emitter = &emitter;
  s.settings = &p;
  s.distanceEase = ParticleEase::Named(p.distanceEase);
  s.tintEase = ParticleEase::Named(p.tintEase);
  s.alphaEase = ParticleEase::Named(p.alphaEase);
  s.fadeInEase = EaseOr(p.fadeInEase, "easeInSine");
  if (p.uniformScale) {
    s.scaleEaseX = s.scaleEaseY = ParticleEase::Named(p.scaleEase);
  } else {
    s.scaleEaseX = ParticleEase::Named(p.scaleXEase);
    s.scaleEaseY = ParticleEase::Named(p.scaleYEase);
  }
  s.scaleInEase = EaseOr(p.scaleInEase, "easeInSine");
  s.tintStart = ColorFromRgb(p.tintStart);
  s.tintEnd = ColorFromRgb(p.tintEnd);
  s.gravity = emitter.gravity;
  s.useGravity = emitter.useGravity;
  // Particle::Update tests for a floor above 0, so -1 switches the floor off.
  s.floorY = emitter.useFloor ? emitter.floorY : -1.0f;
  s.blendFactor = p.blendMode == 0 ? 1.0f : 0.0f;

  const float ax = p.componentParams.anchorX;
  const float ay = p.componentParams.anchorY;
  const std::string& id = base::OrEmpty(p.componentID);
  if (p.componentType == 1) {
    // Names sharing a prefix stand together in ordinal order, so one range walk finds them.
    const std::string prefix = "mc_" + id + "_";
    // The closing underscore keeps other ids out: for id "7" the prefix "mc_7_" does not match
    // "mc_70_1".
    for (auto it = atlas.frames.lower_bound(prefix);
         it != atlas.frames.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
      s.frames.push_back(SpriteFrame::FromAtlas(it->second, ax, ay));
    }
    s.animated = true;
  } else if (p.componentType == 0 && p.componentID) {
    // A name the atlas lacks leaves the list empty instead of failing.
    if (auto it = atlas.frames.find(id); it != atlas.frames.end()) {
      s.frames.push_back(SpriteFrame::FromAtlas(it->second, ax, ay));
    }
  }
  return s;
}

}  // namespace Corvanta::Player::Particles
