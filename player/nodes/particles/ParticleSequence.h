#pragma once
// A running sequence: starts the emitters of its entries one after another, each at the
// sequence's delay plus its own (delays are not cumulative), at most one entry per update.
#include <cstdint>
#include <vector>

#include "player/nodes/particles/BundleData.h"
#include "player/nodes/particles/ParticleNode.h"

namespace Corvanta::Player::Particles {

class ParticleSequence final : public ParticleNode {
 public:
  // `record` belongs to the effect's bundle and outlives the sequence.
  explicit ParticleSequence(const Sequence& record) : record_(&record) {}

  void Begin(ParticleSpawner& spawner) override;
  void Update(float dt, ParticleList& particles, ParticleSpawner& spawner) override;

  const Sequence& Record() const { return *record_; }
  std::int32_t Index() const { return index_; }

 private:
  void Advance();

  const Sequence* record_;
  float time_ = 0;
  float nextFiringTime_ = 0;
  std::int32_t index_ = -1;
};

}  // namespace Corvanta::Player::Particles
