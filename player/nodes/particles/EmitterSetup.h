#pragma once
// What every particle of one emitter record shares, worked out once when an effect starts:
// the easing functions looked up by name, the tint colours, the gravity and floor, the blend
// factor and the sprite's frames. Particles point at it, so a particle stays a small plain
// record and no name is looked up while an effect runs.
#include <cstdint>
#include <vector>

#include "player/data/EasingFunctions.h"
#include "player/nodes/particles/AtlasData.h"
#include "player/nodes/particles/BundleData.h"
#include "player/nodes/particles/ParticleMath.h"
#include "player/nodes/particles/SpriteFrame.h"

namespace Corvanta::Player::Particles {

// An easing function looked up once by name. The linear one, which most data names (and which
// unknown and empty names give), is computed in place: same formula, no call.
struct ParticleEase {
  EasingFunction function = nullptr;
  bool linear = true;

  static ParticleEase Named(const base::NullableString& name);

  float operator()(float t, float b, float c, float d) const { return linear ? c * t / d + b : function(t, b, c, d); }
};

struct EmitterSetup {
  const Emitter* emitter = nullptr;
  const Settings* settings = nullptr;

  ParticleEase distanceEase;
  ParticleEase tintEase;
  ParticleEase alphaEase;  // linear when the data names none
  ParticleEase fadeInEase;  // "easeInSine" when the data names none
  ParticleEase scaleEaseX;
  ParticleEase scaleEaseY;
  ParticleEase scaleInEase;  // "easeInSine" when the data names none

  ParticleColor tintStart;
  ParticleColor tintEnd;
  float gravity = 0;
  bool useGravity = false;
  float floorY = -1;  // the emitter's floorY with useFloor, else -1 (never reached)
  float blendFactor = 1;

  // The sprite's frames: the one named frame, or the animation's frames in text order; empty
  // when the atlas has none (the emitter then emits nothing).
  std::vector<SpriteFrame> frames;
  bool animated = false;

  static EmitterSetup Make(const Emitter& emitter, const AtlasData& atlas);
};

// 0xRRGGBB as a colour with alpha 1; the top byte is ignored.
ParticleColor ColorFromRgb(std::uint32_t rgb);

}  // namespace Corvanta::Player::Particles
