/*
 * Each sampler wraps the texture in a temporary view that applies filter and wrap mode, then
 * converts the result to a Color. The span versions build that view once for many pixels.
 */
#include "platform/render/Sampling.h"

#include <cmath>
#include <cstdint>

#include "platform/render/internal/PixelMath.h"
#include "platform/render/internal/Sampler.h"

namespace platform {

using render_internal::V4;

Color SamplePoint(const Texture& texture, Vector2 uv, TextureWrapMode wrap) {
  render_internal::TextureView view(texture, FilterMode::Point, wrap);
  // Texels come out of the view on a 0 to 255 scale; the factor brings a full channel of 255 to 1.
  return render_internal::ToColor(view.Sample(uv.x, uv.y) * render_internal::Splat(1.0f / 255.0f));
}

Color SampleBilinear(const Texture& texture, Vector2 uv, TextureWrapMode wrap) {
  render_internal::TextureView view(texture, FilterMode::Bilinear, wrap);
  return render_internal::ToColor(view.Sample(uv.x, uv.y) * render_internal::Splat(1.0f / 255.0f));
}

Color SampleTexture(const Texture& texture, Vector2 uv) {
  render_internal::TextureView view(texture, texture.filterMode, texture.wrapMode);
  return render_internal::ToColor(view.Sample(uv.x, uv.y) * render_internal::Splat(1.0f / 255.0f));
}

void SampleTextureSpan(const Texture& texture, Vector2 uv, Vector2 step, int count, Color* out) {
  render_internal::TextureView view(texture, texture.filterMode, texture.wrapMode);
  view.SampleSpan(uv, step, count, out, false, render_internal::Splat(0), render_internal::Splat(0));
}

void SampleBilinearSpan(const Texture& texture, Vector2 uv, Vector2 step, int first, int count,
                        TextureWrapMode wrap, Color* out) {
  const render_internal::TextureView view(texture, FilterMode::Bilinear, wrap);
  const V4 scale = render_internal::Splat(1.0f / 255.0f);
  // With v constant, the row lookup is done once and only u varies. An empty view has no rows to
  // prepare, so it takes the general path below.
  if (step.y == 0.0f && !view.empty()) {
    const render_internal::TextureView::Row row(view, uv.y);
    for (int j = 0; j < count; ++j)
      out[j] = render_internal::ToColor(row.At(uv.x + step.x * static_cast<float>(first + j)) * scale);
    return;
  }
  for (int j = 0; j < count; ++j) {
    // Each position is computed from the span's start, not accumulated, so splitting a span does
    // not change its results. With u = 0.1, step 0.2 and first = 3, out[0] samples u = 0.7.
    const float f = static_cast<float>(first + j);
    out[j] = render_internal::ToColor(view.Sample(uv.x + step.x * f, uv.y + step.y * f) * scale);
  }
}

}  // namespace platform
