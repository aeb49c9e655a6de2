#include "player/nodes/particles/ParticleEmitter.h"

#include "player/nodes/particles/Particle.h"
#include "player/nodes/particles/ParticleList.h"

namespace Corvanta::Player::Particles {

ParticleEmitter::ParticleEmitter(const EmitterSetup& setup, SpriteFrameAnimation sprite)
    : setup_(&setup), sprite_(sprite), shape_(setup.emitter->core) {
  rotation = setup.emitter->rotation;
}

void ParticleEmitter::Begin(ParticleSpawner& spawner) {
  for (const Spawn& record : Record().childs) {
    auto node = spawner.Spawn(record, depth + 1);
    if (!node) continue;
    node->position = position;
    if (record.adoptRotation) node->rotation += rotation;
    carried_.push_back(std::move(node));
  }
}

void ParticleEmitter::Update(float dt, ParticleList& particles, ParticleSpawner& spawner) {
  const Emitter& e = Record();
  time_ += dt;
  // An emitter shorter than a millisecond bursts once, on its first update, and then only
  // waits to end (an update of dt 0 must not burst it again).
  const bool once = !e.infinite && e.duration < 0.001f;
  if (!e.infinite) {
    if (once && !finished && !burstOnceDone_) {
      burstOnceDone_ = true;
      Burst(0, particles, spawner);
    }
    if (time_ > e.duration) {
      finished = true;
      return;
    }
  }

  rotation += dt * 60 * e.autoRotation;

  if (!once) {
    std::int32_t bursts = 0;
    while (nextBurstTime_ < time_) {
      if (bursts == ParticleLimits::kMaxBurstsPerUpdate) {
        // Drop the backlog rather than carry it into every later update.
        spawner.ReportLimit(ParticleLimit::Bursts);
        nextBurstTime_ = time_;
        break;
      }
      Burst(time_ - nextBurstTime_, particles, spawner);
      ++bursts;
      float interval = spawner.Random().Range(e.spawnFrequencyMin, e.spawnFrequencyMax);
      // Each burst must move the next one on; a step too small to add (or NaN) would not.
      if (!(interval >= ParticleLimits::kMinSpawnInterval)) interval = ParticleLimits::kMinSpawnInterval;
      nextBurstTime_ += interval;
    }
  }

  for (auto& node : carried_) {
    node->position = position;
    if (node->adoptRotation) node->rotation = node->baseRotation + rotation;
  }
}

void ParticleEmitter::Burst(float elapsed, ParticleList& particles, ParticleSpawner& spawner) {
  if (!sprite_ || shape_.kind() == EmitterShape::Kind::None) return;
  const Emitter& e = Record();
  Scene2DNodes::RandomSource& rnd = spawner.Random();
  std::int32_t count = rnd.RangeInt(e.spawnCountMin, e.spawnCountMax);
  if (count <= 0) return;
  shape_.Prepare(count);
  const auto room = static_cast<std::int64_t>(ParticleLimits::kMaxParticles) - static_cast<std::int64_t>(particles.size());
  if (count > room) {
    spawner.ReportLimit(ParticleLimit::Particles);
    count = room > 0 ? static_cast<std::int32_t>(room) : 0;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    Particle p(*setup_, sprite_, depth);
    shape_.Place(position, rotation, p, rnd);
    p.Init(spawner);
    p.Update(elapsed, spawner);
    particles.push_back(p);
  }
}

}  // namespace Corvanta::Player::Particles
