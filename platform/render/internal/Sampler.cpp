#include "platform/render/internal/Sampler.h"

namespace platform::render_internal {

void TextureView::SampleSpan(Vector2 uv, Vector2 step, int count, Color* out, const Color* tint,
                             Color tintStart, Color tintStep) const {
  const V4 scale = Splat(1.0f / 255.0f);
  const V4 t0 = Load(tintStart) * scale;
  const V4 dt = Load(tintStep) * scale;
  const bool constantTint = tintStep.r == 0 && tintStep.g == 0 && tintStep.b == 0 && tintStep.a == 0;
  auto finish = [&](int i, V4 texel) {
    if (!tint) {
      out[i] = ToColor(texel * scale);
    } else if (constantTint) {
      out[i] = ToColor(texel * t0);
    } else {
      out[i] = ToColor(texel * (t0 + dt * Splat(static_cast<float>(i))));
    }
  };
  if (empty_) {
    for (int i = 0; i < count; ++i) out[i] = Color{};
    return;
  }
  if (bilinear_ && step.y == 0.0f) {
    // One source row pair for the whole span.
    const float fy = uv.y * static_cast<float>(height_) - 0.5f;
    const std::int64_t iy = FloorToInt(fy);
    const float wy = Fraction(fy, iy);
    const std::uint8_t* row0 =
        pixels_ + static_cast<std::size_t>(WrapIndex(iy, height_, wrap_)) * width_ * 4;
    const std::uint8_t* row1 =
        pixels_ + static_cast<std::size_t>(WrapIndex(iy + 1, height_, wrap_)) * width_ * 4;
    const float w = static_cast<float>(width_);
    const V4 vy = Splat(wy);
    for (int i = 0; i < count; ++i) {
      const float u = uv.x + step.x * static_cast<float>(i);
      const float fx = u * w - 0.5f;
      const std::int64_t ix = FloorToInt(fx);
      const V4 wx = Splat(Fraction(fx, ix));
      int x0, x1;
      if (ix >= 0 && ix + 1 < width_) {
        x0 = static_cast<int>(ix);
        x1 = x0 + 1;
      } else {
        x0 = WrapIndex(ix, width_, wrap_);
        x1 = WrapIndex(ix + 1, width_, wrap_);
      }
      const V4 a = Unpack255(row0 + x0 * 4), b = Unpack255(row0 + x1 * 4);
      const V4 c = Unpack255(row1 + x0 * 4), d = Unpack255(row1 + x1 * 4);
      const V4 lo = a + (b - a) * wx;
      const V4 hi = c + (d - c) * wx;
      finish(i, lo + (hi - lo) * vy);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    const float f = static_cast<float>(i);
    finish(i, Sample(uv.x + step.x * f, uv.y + step.y * f));
  }
}

}  // namespace platform::render_internal
