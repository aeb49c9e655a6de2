#pragma once
// What the uniform-array renderer sends per particle: three 4-vectors in three arrays of 170
// entries, one batch of quads per draw.
//
//   A: half width x scale x, half height x scale y, centre x, centre y
//   B: atlas frame width, height, x, y (texels, origin top-left)
//   C: angle, blend factor, packed colour (r + 256 g + 65536 b of 8-bit channels), alpha
//
// A frame stored rotated in the atlas swaps the two half sizes and turns the angle by a quarter
// turn (1.5707964). The centre is the particle's position moved by its pivot offset, scaled and
// turned with the particle.
#include <math.h>

#include <array>
#include <cstdint>
#include <span>

#include "player/nodes/particles/Particle.h"
#include "player/nodes/particles/ParticleMath.h"

namespace Corvanta::Player::Particles {

inline constexpr std::int32_t kParticleBatchSize = 170;

struct ParticleUniforms {
  std::array<Vec4, kParticleBatchSize> a{};
  std::array<Vec4, kParticleBatchSize> b{};
  std::array<Vec4, kParticleBatchSize> c{};
};

namespace detail {
// Clamped to [0, 1] (NaN as 0), times 255, to the nearest whole number (ties to even):
// adding and taking away 2^23 rounds in the float addition itself, with no library call.
inline float ColourChannel(float v) {
  float c = v > 0 ? v : 0;
  c = c < 1 ? c : 1;
  constexpr float kRound = 8388608.0f;
  return (c * 255.0f + kRound) - kRound;
}
}  // namespace detail

// Each channel to 8 bits; red + 256 green + 65536 blue, exact in a float.
inline float PackParticleColor(const ParticleColor& colour) {
  return detail::ColourChannel(colour.r) + 256.0f * detail::ColourChannel(colour.g) +
         65536.0f * detail::ColourChannel(colour.b);
}

// Entry q of the three arrays from one particle (one with a sprite).
inline void WriteParticleUniform(const Particle& p, ParticleUniforms& u, std::int32_t q) {
  const Vec4& size = p.sprite.GetSizeAndPivot();
  bool rotated = false;
  const Vec4& rect = p.sprite.GetFrameRect(p.age, rotated);
  const float r = p.rotation;
  const float cr = cosf(r), sr = sinf(r);
  const float hx = size.x * p.scale.x, hy = size.y * p.scale.y;
  const float ox = size.z * p.scale.x, oy = size.w * p.scale.y;
  const auto i = static_cast<std::size_t>(q);
  u.a[i] = {rotated ? hy : hx, rotated ? hx : hy, p.position.x + (ox * cr - oy * sr), p.position.y + (ox * sr + oy * cr)};
  u.b[i] = rect;
  u.c[i] = {rotated ? r + kQuarterTurn : r, p.BlendFactor(), PackParticleColor(p.colour), p.colour.a};
}

// Fills the arrays in list order and calls draw(count) after every 170 particles and once
// more for the rest when there is one: no particles, no draw.
template <class Draw>
void FillParticleBatches(std::span<const Particle> particles, ParticleUniforms& u, Draw&& draw) {
  std::int32_t i = 0;
  for (const Particle& p : particles) {
    WriteParticleUniform(p, u, i);
    if (++i == kParticleBatchSize) {
      draw(i);
      i = 0;
    }
  }
  if (i >= 1) draw(i);
}

}  // namespace Corvanta::Player::Particles
