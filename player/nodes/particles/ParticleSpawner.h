#pragma once
// What emitters, sequences and particles ask of the effect they run in: its random source,
// its one spawn function, the lists of nodes that particles carry, and its limits.
#include <cstdint>
#include <memory>
#include <vector>

#include "player/nodes/particles/BundleData.h"
#include "player/nodes/RandomSource.h"

namespace Corvanta::Player::Particles {

class ParticleNode;
using CarriedNodes = std::vector<std::shared_ptr<ParticleNode>>;

// Effects come from data and must not run away; beyond these, work is skipped with one log
// line per effect and limit.
struct ParticleLimits {
  static constexpr std::int32_t kMaxNodes = 1000;           // running emitters and sequences
  static constexpr std::int32_t kMaxParticles = 200000;     // live particles
  static constexpr std::int32_t kMaxBurstsPerUpdate = 1000;  // per emitter; the rest is dropped
  static constexpr std::int32_t kMaxSpawnDepth = 32;        // generations of spawned nodes
  static constexpr float kMinSpawnInterval = 0.001f;        // seconds between bursts
};

enum class ParticleLimit { Nodes, Particles, Bursts, Depth };

class ParticleSpawner {
 public:
  virtual Scene2DNodes::RandomSource& Random() = 0;
  // Starts the emitter or sequence a record names, `depth` generations below the effect's
  // first emitter; null when it names nothing or a limit stops it.
  virtual std::shared_ptr<ParticleNode> Spawn(const Spawn& record, std::int32_t depth) = 0;
  // The carried nodes of a slot; a slot below 0 is made first (and stored in `slot`).
  virtual CarriedNodes& Carried(std::int32_t& slot) = 0;
  // Empties a slot for reuse and sets it to -1; nothing for a slot below 0.
  virtual void ReleaseCarried(std::int32_t& slot) = 0;
  virtual void ReportLimit(ParticleLimit limit) = 0;

 protected:
  ~ParticleSpawner() = default;
};

}  // namespace Corvanta::Player::Particles
