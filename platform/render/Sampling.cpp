#include "platform/render/Sampling.h"

#include <cmath>
#include <cstdint>

#include "platform/render/internal/PixelMath.h"
#include "platform/render/internal/Sampler.h"

namespace platform {

using render_internal::V4;

Color SamplePoint(const Texture& texture, Vector2 uv, TextureWrapMode wrap) {
  render_internal::TextureView view(texture, FilterMode::Point, wrap);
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

}  // namespace platform
