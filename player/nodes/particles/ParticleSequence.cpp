/*
 * Plays a record's entries in order against one running clock. Begin arms the first entry; an
 * Update that reaches the armed time handles that entry and arms the next, and running out of
 * entries sets finished.
 */
#include "player/nodes/particles/ParticleSequence.h"

#include "base/Numbers.h"
#include "player/nodes/particles/ParticleList.h"

namespace Corvanta::Player::Particles {

void ParticleSequence::Begin(ParticleSpawner&) {
  index_ = -1;
  Advance();
}

void ParticleSequence::Advance() {
  ++index_;
  if (static_cast<std::size_t>(index_) < record_->effects.size()) {
    nextFiringTime_ = record_->delay + record_->effects[static_cast<std::size_t>(index_)].delay;
  } else {
    finished = true;
  }
}

void ParticleSequence::Update(float dt, ParticleList&, ParticleSpawner& spawner) {
  if (finished) return;
  time_ += dt;
  // The clock is not reset between entries: with delay 1 and entry delays 0.5 and 0.2, the second
  // is due at 1.2 but waits for the first at 1.5.
  if (time_ < nextFiringTime_) return;
  const EffectSettings& entry = record_->effects[static_cast<std::size_t>(index_)];
  if (entry.componentType == 2) {
    if (auto id = base::ParseInt32(base::OrEmpty(entry.componentId))) {
      Scene2DNodes::RandomSource& rnd = spawner.Random();
      Spawn record;
      record.type = 0;
      record.id = *id;
      record.scale = rnd.Range(entry.scaleMin, entry.scaleMax);
      if (auto node = spawner.Spawn(record, depth + 1)) {
        node->position = position;
        node->rotation = rotation + rnd.Range(entry.rotationMin, entry.rotationMax);
      }
    }
  }
  Advance();
}

}  // namespace Corvanta::Player::Particles
