#pragma once
// The per-pixel ends of the pipeline: blending fragment colours into a target row and storing
// them, and the fused kernel that samples, tints, blends and stores the built-in unlit shader's
// axis-aligned spans in one pass (the common case of every sprite and layer). The fused kernel
// gives the very values the general path (fragment function, then BlendSpan) gives.
#include <cstdint>

#include "platform/render/Blend.h"
#include "platform/render/Color.h"
#include "platform/render/RenderTextureFormat.h"
#include "platform/render/Shader.h"
#include "platform/render/internal/Sampler.h"

namespace platform::render_internal {

// Blends `count` fragment colours into a row of the target starting at `dst`.
void BlendSpan(std::uint8_t* dst, const Color* src, int count, BlendState state,
               RenderTextureFormat format);
// Stores one colour as the format keeps it (clamped, rounded, quantised).
void StoreColor(std::uint8_t* dst, const Color& c, RenderTextureFormat format);

// The unlit shader's span, fused: texture × (vertex colour × material colour), blended.
// False (nothing done) when the span is not one the kernel takes: v varies along it, the
// colour varies, the tint is not finite, the blend state has no kernel.
bool UnlitSpanFused(std::uint8_t* dst, const TextureView& texture, const FragmentSpan& span,
                    const Color& materialColor, BlendState state, RenderTextureFormat format);

}  // namespace platform::render_internal
