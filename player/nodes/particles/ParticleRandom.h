#pragma once
// The random source of particle effects: a small seeded generator (no system call, the same
// seed gives the same effect on every machine). Effects draw from the process-wide one unless
// given their own; tests and headless runs seed it.
#include <cstdint>

namespace Corvanta::Player::Particles {

class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint64_t seed = 0) { Seed(seed); }

  void Seed(std::uint64_t seed);

  // Uniform in [a, b], both ends included; a when a == b.
  float Range(float a, float b);
  // Uniform integer in [min, max), max excluded; min when max <= min.
  std::int32_t Range(std::int32_t min, std::int32_t max);

  // The process-wide source; ResetShared seeds it with 0 again (tests).
  static ParticleRandom& Shared();
  static void SeedShared(std::uint64_t seed) { Shared().Seed(seed); }
  static void ResetShared() { Shared().Seed(0); }

 private:
  std::uint32_t Next();
  std::uint64_t state_ = 0;
};

}  // namespace Corvanta::Player::Particles
