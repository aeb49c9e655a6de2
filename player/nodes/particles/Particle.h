#pragma once
// One live sprite of a particle effect: placed by its emitter's shape, set up once from the
// emitter's settings (Init), then advanced on every effect update until its life is over.
// Motion, spin and gravity count in steps of 1/60 s; ages and life times in seconds.
//
// A plain record: what all particles of an emitter share (settings, easing functions, tints,
// frames) sits in its EmitterSetup, so that thousands of particles stay in one vector that is
// compacted, not reallocated, as they die.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "player/nodes/particles/BundleData.h"
#include "player/nodes/particles/EmitterSetup.h"
#include "player/nodes/particles/ParticleMath.h"
#include "player/nodes/particles/ParticleSpawner.h"
#include "player/nodes/particles/SpriteFrameAnimation.h"

namespace Corvanta::Player::Particles {

// Two cache lines: the first holds what the renderer reads, the second the rest of the state.
struct alignas(64) Particle {
  Vec2 position;
  Vec2 scale{1, 1};
  float rotation = 0;  // direction and drawn angle, radians
  float age = 0;       // seconds since emission
  ParticleColor colour{1, 1, 1, 1};
  SpriteFrameAnimation sprite;
  const EmitterSetup* setup = nullptr;

  float duration = 0;
  float spin = 0;  // rotation per step
  Vec2 motion;     // velocity per step with gravity, travel vector without
  Vec2 startPosition;
  float alphaStart = 0;
  float alphaDelta = 0;
  Vec2 scaleStart;
  Vec2 scaleDelta;
  float bounce = 0;  // share of vertical speed kept at a bounce
  float keep = 0;    // 1 - friction
  std::int32_t carriedSlot = -1;  // the effect's list of nodes this particle carries
  std::int16_t depth = 0;         // spawn generation of its emitter
  bool dead = false;
  bool halfwayPending = false;

  // The fade-in and grow-in take a share of the life: duration x share, and the rest of the
  // life after it (worked out when asked, as the setup holds the share).
  float FadeInDuration() const { return duration * setup->settings->fadeInDurationFac; }
  float AlphaRestDuration() const { return duration * (1 - setup->settings->fadeInDurationFac); }
  float ScaleInDuration() const { return duration * setup->settings->scaleInDurationFac; }
  float ScaleRestDuration() const { return duration * (1 - setup->settings->scaleInDurationFac); }

  Particle() = default;
  Particle(const EmitterSetup& emitterSetup, SpriteFrameAnimation emitterSprite, std::int32_t emitterDepth)
      : sprite(emitterSprite), setup(&emitterSetup), depth(static_cast<std::int16_t>(emitterDepth)) {}

  // Once, after the shape has set position and rotation: draws the particle's values and
  // starts its onStart spawns and carried nodes.
  void Init(ParticleSpawner& spawner);
  // One step of dt seconds; a dead particle stays as it is.
  void Update(float dt, ParticleSpawner& spawner);

  // 1 when the settings' blendMode is 0, else 0 (the shader's blend factor).
  float BlendFactor() const { return setup->blendFactor; }

 private:
  void SpawnAll(const std::vector<Spawn>& records, ParticleSpawner& spawner);
  void Die(ParticleSpawner& spawner);
};

// Dead particles leave the effect's list by compaction, which relies on this.
static_assert(std::is_trivially_copyable_v<Particle>);
static_assert(sizeof(Particle) == 128);

}  // namespace Corvanta::Player::Particles
