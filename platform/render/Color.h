#pragma once
// A colour as four single-precision floats (straight, not premultiplied, unless a target says
// otherwise). Values are not clamped: shaders may produce any value, and only the store into a
// target clamps and rounds.
#include "platform/media/Texture.h"

namespace platform {

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  bool operator==(const Color&) const = default;

  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 8-bit channels as 0..1 (v / 255).
  static Color From32(Color32 c) {
    constexpr float k = 1.0f / 255.0f;
    return {c.r * k, c.g * k, c.b * k, c.a * k};
  }
};

// The 8-bit form of a colour as a target stores it: each channel clamped to 0..1, times 255,
// rounded half up; NaN and infinities give 0.
Color32 ToColor32(const Color& c);

}  // namespace platform
