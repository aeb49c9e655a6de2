#pragma once
// Where an emitter's particles start and which way they leave: a box, a circle or a ring
// around the emitter, turned by the emitter's direction. A plain value: the kind chooses the
// formula, the ring keeps its running offset between the particles of a burst.
#include <cstdint>

#include "base/Nullable.h"
#include "player/nodes/particles/BundleData.h"
#include "player/nodes/particles/ParticleMath.h"
#include "player/nodes/RandomSource.h"

namespace Corvanta::Player::Particles {

struct Particle;

class EmitterShape {
 public:
  enum class Kind { None, Box, Circle, Ring };

  EmitterShape() = default;
  // "box", "circle" or "ring" (exact); anything else is None, which emits nothing.
  explicit EmitterShape(const Core& core);

  Kind kind() const { return kind_; }

  // Before each burst of `count` particles.
  void Prepare(std::int32_t count);
  // Sets the particle's position and direction from the emitter's position and direction.
  void Place(Vec2 emitterPosition, float emitterRotation, Particle& particle, Scene2DNodes::RandomSource& rnd);

 private:
  Kind kind_ = Kind::None;
  Params params_;
  float nextOffset_ = 0;
  float offsetStep_ = 0;
};

}  // namespace Corvanta::Player::Particles
