#pragma once
// The small value types of particles: positions, colours and the 4-vectors the renderer reads.
#include <cmath>
#include <ostream>

#include "platform/core/Math3D.h"

namespace Corvanta::Player::Particles {

struct Vec2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vec2&) const = default;
};

// The renderer hands these to the shader as they are.
using Vec4 = platform::Vector4;

struct ParticleColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  bool operator==(const ParticleColor&) const = default;
};

inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const ParticleColor& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Angles of the particle system: these are the single-precision values the data is made for.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kQuarterTurn = 1.5707964f;

}  // namespace Corvanta::Player::Particles
