#pragma once
// The texture sampler behind every texture read: a view of a texture's pixels with its filter
// and wrap mode fixed, sampling one coordinate or a whole span. Span sampling has a path for
// the common case of a span along which v does not change (axis-aligned quads): the two source
// rows and their weight are then found once per span.
#include <cmath>
#include <cstdint>

#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Color.h"
#include "platform/render/internal/PixelMath.h"

namespace platform::render_internal {

// Texel index after wrapping; size > 0.
inline int WrapIndex(std::int64_t i, int size, TextureWrapMode wrap) {
  switch (wrap) {
    case TextureWrapMode::Clamp:
      return i < 0 ? 0 : (i >= size ? size - 1 : static_cast<int>(i));
    case TextureWrapMode::Repeat: {
      std::int64_t m = i % size;
      return static_cast<int>(m < 0 ? m + size : m);
    }
    case TextureWrapMode::Mirror: {
      const std::int64_t period = 2 * static_cast<std::int64_t>(size);
      std::int64_t m = i % period;
      if (m < 0) m += period;
      return static_cast<int>(m < size ? m : period - 1 - m);
    }
    case TextureWrapMode::MirrorOnce: {
      std::int64_t m = i < 0 ? -i - 1 : i;
      return m >= size ? size - 1 : static_cast<int>(m);
    }
  }
  return 0;
}

// floor(f) as an integer, for any float: not finite gives 0, huge values saturate far outside
// any texture (wrapping keeps them meaningful for Repeat only as far as float precision goes).
inline std::int64_t FloorToInt(float f) {
  if (!(f - f == 0.0f)) return 0;
  const float fl = std::floor(f);
  if (fl > 4.0e18f) return static_cast<std::int64_t>(4.0e18f);
  if (fl < -4.0e18f) return static_cast<std::int64_t>(-4.0e18f);
  return static_cast<std::int64_t>(fl);
}

class TextureView {
 public:
  TextureView(const Texture& t, FilterMode filter, TextureWrapMode wrap)
      : pixels_(t.Pixels().data()),
        width_(t.Width()),
        height_(t.Height()),
        bilinear_(filter != FilterMode::Point),
        wrap_(wrap) {
    if (width_ <= 0 || height_ <= 0 || !pixels_) empty_ = true;
  }

  bool empty() const { return empty_; }

  // One sample, channels 0..255.
  V4 Sample(float u, float v) const {
    if (empty_) return Splat(0.0f);
    if (!bilinear_) {
      const int x = WrapIndex(FloorToInt(u * static_cast<float>(width_)), width_, wrap_);
      const int y = WrapIndex(FloorToInt(v * static_cast<float>(height_)), height_, wrap_);
      return Texel(x, y);
    }
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    const std::int64_t ix = FloorToInt(fx), iy = FloorToInt(fy);
    const float wx = Fraction(fx, ix), wy = Fraction(fy, iy);
    const int x0 = WrapIndex(ix, width_, wrap_), x1 = WrapIndex(ix + 1, width_, wrap_);
    const int y0 = WrapIndex(iy, height_, wrap_), y1 = WrapIndex(iy + 1, height_, wrap_);
    return Blend4(Texel(x0, y0), Texel(x1, y0), Texel(x0, y1), Texel(x1, y1), wx, wy);
  }

  // count samples along uv + i × step, each times tint (plus i × tintStep) when tint is given,
  // written as 0..1 colours.
  void SampleSpan(Vector2 uv, Vector2 step, int count, Color* out, const Color* tint,
                  Color tintStart, Color tintStep) const;

 private:
  static float Fraction(float f, std::int64_t i) {
    const float w = f - static_cast<float>(i);
    return (w >= 0.0f && w <= 1.0f) ? w : 0.0f;
  }
  V4 Texel(int x, int y) const {
    return Unpack255(pixels_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)) * 4);
  }
  static V4 Blend4(V4 a, V4 b, V4 c, V4 d, float wx, float wy) {
    const V4 top = a + (b - a) * Splat(wx);
    const V4 bottom = c + (d - c) * Splat(wx);
    return top + (bottom - top) * Splat(wy);
  }

  const std::uint8_t* pixels_;
  int width_;
  int height_;
  bool bilinear_;
  TextureWrapMode wrap_;
  bool empty_ = false;
};

}  // namespace platform::render_internal
