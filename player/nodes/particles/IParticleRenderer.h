#pragma once
// Draws an effect's live particles after each of its updates.
#include <span>

#include "player/nodes/particles/Particle.h"
#include "player/nodes/particles/ParticleMath.h"

namespace Corvanta::Player::Particles {

class IParticleRenderer {
 public:
  virtual ~IParticleRenderer() = default;
  // This update's particles; a draw shows for the current frame only.
  virtual void UpdateParticles(std::span<const Particle> particles) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Tint and saturation of all particles (the layer's colour).
  virtual void SetColor(const ParticleColor& tint, float saturation) = 0;
  virtual void Dispose() = 0;
};

}  // namespace Corvanta::Player::Particles
