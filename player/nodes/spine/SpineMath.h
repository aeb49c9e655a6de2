#pragma once
// Angle helpers of the skeleton runtime.
#include <cmath>

namespace Corvanta::Player::Spine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegRad = kPi / 180.0f;
inline constexpr float kRadDeg = 180.0f / kPi;

// Into [-180, 180): the shorter way round.
inline float WrapDegrees(float d) {
  if (!std::isfinite(d)) return 0;
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}

inline float WrapRadians(float r) {
  if (!std::isfinite(r)) return 0;
  r = std::fmod(r + kPi, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  return r - kPi;
}

}  // namespace Corvanta::Player::Spine
