#pragma once
// A running node of a particle effect: an emitter or a sequence. The effect keeps them in one
// list, updates them in order and drops those that have finished.
#include <cstdint>
#include <vector>

#include "player/nodes/particles/ParticleMath.h"
#include "player/nodes/particles/ParticleSpawner.h"

namespace Corvanta::Player::Particles {

class ParticleList;

class ParticleNode {
 public:
  virtual ~ParticleNode() = default;

  Vec2 position;
  float rotation = 0;  // the node's direction, radians
  float baseRotation = 0;
  bool finished = false;
  bool adoptRotation = false;
  std::int32_t depth = 0;  // spawn generations below the effect's first emitter

  // Once, when the effect starts the node (before it joins the running list).
  virtual void Begin(ParticleSpawner& spawner) = 0;
  // One step; new particles are appended to `particles`.
  virtual void Update(float dt, ParticleList& particles, ParticleSpawner& spawner) = 0;
};

}  // namespace Corvanta::Player::Particles
