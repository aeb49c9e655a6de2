#pragma once
// Texture sampling on the CPU copy of a texture's pixels, for shader code. Texture coordinates
// (0, 0) are the bottom-left corner of the texture and (1, 1) the top-right (rows are stored
// bottom first). Point sampling takes the texel under the coordinate; bilinear sampling blends
// the four texels around it, with texel centres at ((i + 0.5) / width, (j + 0.5) / height).
// Clamp repeats the edge texels outward; Repeat tiles; Mirror and MirrorOnce reflect.
// A texture without pixels (0 × 0, destroyed) samples as transparent black; coordinates that
// are not finite sample texel 0.
#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Color.h"

namespace platform {

// With the texture's own filter and wrap mode (Trilinear samples as Bilinear).
Color SampleTexture(const Texture& texture, Vector2 uv);
Color SamplePoint(const Texture& texture, Vector2 uv, TextureWrapMode wrap);
Color SampleBilinear(const Texture& texture, Vector2 uv, TextureWrapMode wrap);

// Samples a whole span (count pixels, coordinate uv + i × step) into out, as SampleTexture.
void SampleTextureSpan(const Texture& texture, Vector2 uv, Vector2 step, int count, Color* out);
// Pixels first .. first + count - 1 of a span (pixel i at uv + i × step, as FragmentSpan::UV
// gives it) into out[0 .. count), each as SampleBilinear gives it; a span along which v does
// not change finds its two texel rows once.
void SampleBilinearSpan(const Texture& texture, Vector2 uv, Vector2 step, int first, int count,
                        TextureWrapMode wrap, Color* out);

}  // namespace platform
