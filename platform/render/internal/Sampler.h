#pragma once
// The texture sampler behind every texture read: a view of a texture's pixels with its filter
// and wrap mode fixed, sampling one coordinate, a row (a span along which v does not change,
// as axis-aligned quads give: the source rows and their weight are found once), or a span.
// Samples are 0..255 floats. Bilinear weights are 1/128 steps (see Bilerp).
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

// floor(f) as an integer for any float: not finite gives 0, huge values saturate.
inline std::int64_t FloorToInt(float f) {
  if (f > -2.0e9f && f < 2.0e9f) {
    const auto t = static_cast<std::int64_t>(static_cast<std::int32_t>(f));
    return static_cast<float>(t) > f ? t - 1 : t;
  }
  if (!(f - f == 0.0f)) return 0;
  return f > 0 ? static_cast<std::int64_t>(4.0e18f) : static_cast<std::int64_t>(-4.0e18f);
}

// A coordinate in texels (already less half a texel): the lower texel and the 1/128 weight of
// the upper one.
inline void SplitCoordinate(float f, std::int64_t& i, int& w) {
  i = FloorToInt(f);
  const float frac = f - static_cast<float>(i);
  int q = frac >= 0.0f && frac <= 1.0f ? static_cast<int>(frac * 128.0f) : 0;
  if (q >= 128) {
    ++i;
    q = 0;
  }
  w = q;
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
  bool bilinear() const { return bilinear_; }

  V4 Sample(float u, float v) const {
    if (empty_) return Splat(0.0f);
    if (!bilinear_) {
      const int x = WrapIndex(FloorToInt(u * static_cast<float>(width_)), width_, wrap_);
      const int y = WrapIndex(FloorToInt(v * static_cast<float>(height_)), height_, wrap_);
      return Unpack255(Texel(x, y));
    }
    std::int64_t ix, iy;
    int wx, wy;
    SplitCoordinate(u * static_cast<float>(width_) - 0.5f, ix, wx);
    SplitCoordinate(v * static_cast<float>(height_) - 0.5f, iy, wy);
    const int x0 = WrapIndex(ix, width_, wrap_), x1 = WrapIndex(ix + 1, width_, wrap_);
    const int y0 = WrapIndex(iy, height_, wrap_), y1 = WrapIndex(iy + 1, height_, wrap_);
    return Bilerp(Texel(x0, y0), Texel(x1, y0), Texel(x0, y1), Texel(x1, y1), wx, wy);
  }

  // Samples along one row of coordinates (v fixed), equal to Sample(u, v) for each u.
  class Row {
   public:
    Row(const TextureView& t, float v) : t_(t) {
      if (t.empty_) return;
      if (t.bilinear_) {
        std::int64_t iy;
        SplitCoordinate(v * static_cast<float>(t.height_) - 0.5f, iy, wy_);
        row0_ = t.RowPointer(WrapIndex(iy, t.height_, t.wrap_));
        row1_ = t.RowPointer(WrapIndex(iy + 1, t.height_, t.wrap_));
      } else {
        row0_ = t.RowPointer(WrapIndex(FloorToInt(v * static_cast<float>(t.height_)), t.height_, t.wrap_));
      }
    }
    V4 At(float u) const {
      if (t_.empty_) return Splat(0.0f);
      const float w = static_cast<float>(t_.width_);
      if (!t_.bilinear_) {
        const std::int64_t ix = FloorToInt(u * w);
        const int x = ix >= 0 && ix < t_.width_ ? static_cast<int>(ix) : WrapIndex(ix, t_.width_, t_.wrap_);
        return Unpack255(row0_ + x * 4);
      }
      std::int64_t ix;
      int wx;
      SplitCoordinate(u * w - 0.5f, ix, wx);
      int x0, x1;
      if (ix >= 0 && ix + 1 < t_.width_) {
        x0 = static_cast<int>(ix);
        x1 = x0 + 1;
      } else {
        x0 = WrapIndex(ix, t_.width_, t_.wrap_);
        x1 = WrapIndex(ix + 1, t_.width_, t_.wrap_);
      }
      return Bilerp(row0_ + x0 * 4, row0_ + x1 * 4, row1_ + x0 * 4, row1_ + x1 * 4, wx, wy_);
    }

    int width() const { return t_.width_; }
    bool bilinear() const { return t_.bilinear_; }
    bool empty() const { return t_.empty_; }
    const std::uint8_t* row0() const { return row0_; }
    const std::uint8_t* row1() const { return row1_; }
    int wy() const { return wy_; }

   private:
    const TextureView& t_;
    const std::uint8_t* row0_ = nullptr;
    const std::uint8_t* row1_ = nullptr;
    int wy_ = 0;
  };

  // count samples along uv + i × step, each times tint255 (+ i × tintStep255) when `tinted`,
  // else times 1/255: 0..1 colours for a shader's span.
  void SampleSpan(Vector2 uv, Vector2 step, int count, Color* out, bool tinted, V4 tint255,
                  V4 tintStep255) const;

 private:
  const std::uint8_t* RowPointer(int y) const {
    return pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
  }
  const std::uint8_t* Texel(int x, int y) const { return RowPointer(y) + static_cast<std::size_t>(x) * 4; }

  const std::uint8_t* pixels_;
  int width_;
  int height_;
  bool bilinear_;
  TextureWrapMode wrap_;
  bool empty_ = false;
};

}  // namespace platform::render_internal
