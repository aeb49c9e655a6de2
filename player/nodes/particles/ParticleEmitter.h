#pragma once
// A running emitter: bursts of particles at random intervals for its duration (or forever),
// placed by its shape, with the nodes of its `childs` carried along at its position.
#include <cstdint>
#include <vector>

#include "player/nodes/particles/EmitterSetup.h"
#include "player/nodes/particles/EmitterShape.h"
#include "player/nodes/particles/ParticleNode.h"
#include "player/nodes/particles/SpriteFrameAnimation.h"

namespace Corvanta::Player::Particles {

class ParticleEmitter final : public ParticleNode {
 public:
  // `setup` belongs to the effect and outlives the emitter and its particles.
  ParticleEmitter(const EmitterSetup& setup, SpriteFrameAnimation sprite);

  void Begin(ParticleSpawner& spawner) override;
  void Update(float dt, ParticleList& particles, ParticleSpawner& spawner) override;

  const Emitter& Record() const { return *setup_->emitter; }
  const SpriteFrameAnimation& Sprite() const { return sprite_; }
  const EmitterShape& Shape() const { return shape_; }

 private:
  void Burst(float elapsed, ParticleList& particles, ParticleSpawner& spawner);

  const EmitterSetup* setup_;
  SpriteFrameAnimation sprite_;
  EmitterShape shape_;
  float time_ = 0;
  float nextBurstTime_ = 0;
  bool burstOnceDone_ = false;
  CarriedNodes carried_;
};

}  // namespace Corvanta::Player::Particles
