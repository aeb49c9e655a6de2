#include "player/nodes/particles/ParticleRandom.h"

namespace Corvanta::Player::Particles {

void ParticleRandom::Seed(std::uint64_t seed) {
  // One splitmix64 step spreads small seeds (0, 1, 2...) over the whole state.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state_ = z ^ (z >> 31);
}

// PCG32: a 64-bit linear congruential step, output by a xorshift and a data-dependent rotation.
std::uint32_t ParticleRandom::Next() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + 1442695040888963407ull;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  auto rot = static_cast<std::uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float ParticleRandom::Range(float a, float b) {
  // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable and every step is exact in a float.
  std::uint32_t bits = Next() >> 8;
  if (bits == 0xFFFFFFu) return b;
  float u = static_cast<float>(bits) / 16777215.0f;
  return a + (b - a) * u;
}

std::int32_t ParticleRandom::Range(std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32);
  return static_cast<std::int32_t>(min + offset);
}

ParticleRandom& ParticleRandom::Shared() {
  static ParticleRandom shared(0);
  return shared;
}

}  // namespace Corvanta::Player::Particles
