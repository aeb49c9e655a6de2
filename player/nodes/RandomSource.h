#pragma once
// A small seedable random source for what the stage animates at random (camera shake,
// breathing phases): uniform floats with inclusive bounds. Deterministic for a seed on every
// machine (its own generator, no library distribution), so tests and traces can repeat a run.
#include <cstdint>

namespace Corvanta::Player::Scene2DNodes {

class RandomSource {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x5EED5EED5EED5EEDull;

  explicit RandomSource(std::uint64_t seed = kDefaultSeed) : state_(seed) {}
  void Seed(std::uint64_t seed) { state_ = seed; }

  // Uniform in [0, 1], both ends included (24-bit steps).
  float Value();
  // Uniform in [min, max], both ends included.
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform whole number in [min, max), max excluded; min when max <= min.
  std::int32_t RangeInt(std::int32_t min, std::int32_t max);
  // A seed for a source of its own (what an effect draws from), taken from this one.
  std::uint64_t NextSeed() { return Next(); }

 private:
  std::uint64_t Next();

  std::uint64_t state_;
};

}  // namespace Corvanta::Player::Scene2DNodes
