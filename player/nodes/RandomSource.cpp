/*
 * Advances a 64-bit state by a fixed step and scrambles it into a result whose top bits feed the
 * float and integer draws.
 */
#include "player/nodes/RandomSource.h"

namespace Corvanta::Player::Scene2DNodes {

// splitmix64
std::uint64_t RandomSource::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 24 bits run from 0 to 16777215, so the divisor makes the largest draw exactly 1.
float RandomSource::Value() { return static_cast<float>(Next() >> 40) / 16777215.0f; }

std::int32_t RandomSource::RangeInt(std::int32_t min, std::int32_t max) {
  // An empty range returns without a draw, so the sequence does not advance.
  if (max <= min) return min;
  // Widened first because max - min can pass the int range. For [2, 5) the span is 3; top bits of
  // 0x80000000 give offset 1 and the result 3.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // The top 32 bits scaled to the span: never reaches it.
  const auto offset = static_cast<std::int64_t>(((Next() >> 32) * span) >> 32);
  return static_cast<std::int32_t>(min + offset);
}

}  // namespace Corvanta::Player::Scene2DNodes
