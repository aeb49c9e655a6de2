/*
 * Fills a span of shader colours from a texture, taking the cheaper row sampler when v stays fixed
 * and sampling both coordinates otherwise.
 */
#include "platform/render/internal/Sampler.h"

namespace platform::render_internal {

void TextureView::SampleSpan(Vector2 uv, Vector2 step, int count, Color* out, bool tinted,
                             V4 tint255, V4 tintStep255) const {
  const bool constantTint = !tinted || (tintStep255[0] == 0 && tintStep255[1] == 0 &&
                                        tintStep255[2] == 0 && tintStep255[3] == 0);
  // Texels arrive as 0..255, so the tint has to carry the division by 255 itself: 255 × (0.5 /
  // 255) gives 0.5.
  const V4 scale = tinted ? tint255 : Splat(1.0f / 255.0f);
  auto finish = [&](int i, V4 texel) {
    out[i] = ToColor(constantTint ? texel * scale
                                  : texel * (tint255 + tintStep255 * Splat(static_cast<float>(i))));
  };
  if (empty_) {
    for (int i = 0; i < count; ++i) out[i] = Color{};
    return;
  }
  if (step.y == 0.0f) {
    const Row row(*this, uv.y);
    for (int i = 0; i < count; ++i) finish(i, row.At(uv.x + step.x * static_cast<float>(i)));
    return;
  }
  for (int i = 0; i < count; ++i) {
    const float f = static_cast<float>(i);
    finish(i, Sample(uv.x + step.x * f, uv.y + step.y * f));
  }
}

}  // namespace platform::render_internal
