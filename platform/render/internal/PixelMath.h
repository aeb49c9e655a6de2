#pragma once
// Four-lane float vectors for per-pixel work (one pixel's r, g, b, a per vector), with the
// conversions to and from RGBA8 that every target store uses. Element-wise IEEE arithmetic
// only, so results are the same on every machine.
#include <cstdint>

#include "platform/render/Color.h"

namespace platform::render_internal {

typedef float V4 __attribute__((vector_size(16)));
typedef std::int32_t V4i __attribute__((vector_size(16)));

inline V4 Splat(float f) { return V4{f, f, f, f}; }

inline V4 Load(const Color& c) { return V4{c.r, c.g, c.b, c.a}; }

inline Color ToColor(V4 v) { return Color{v[0], v[1], v[2], v[3]}; }

// RGBA8 bytes as 0..255 floats.
inline V4 Unpack255(const std::uint8_t* p) {
  const V4i i{p[0], p[1], p[2], p[3]};
  return __builtin_convertvector(i, V4);
}

inline V4 Min(V4 a, V4 b) { return a < b ? a : b; }
inline V4 Max(V4 a, V4 b) { return a > b ? a : b; }

// Clamps to 0..1 with NaN and infinities as 0, then scales to 0..255 rounded half up.
inline V4i Quantise255(V4 v) {
  const V4 finite = v - v;                      // 0 for finite lanes, NaN otherwise
  v = (finite == Splat(0.0f)) ? v : Splat(0.0f);
  v = v > Splat(0.0f) ? v : Splat(0.0f);
  v = v < Splat(1.0f) ? v : Splat(1.0f);
  return __builtin_convertvector(v * Splat(255.0f) + Splat(0.5f), V4i);
}

inline void Store8(std::uint8_t* p, V4i q) {
  p[0] = static_cast<std::uint8_t>(q[0]);
  p[1] = static_cast<std::uint8_t>(q[1]);
  p[2] = static_cast<std::uint8_t>(q[2]);
  p[3] = static_cast<std::uint8_t>(q[3]);
}

}  // namespace platform::render_internal
