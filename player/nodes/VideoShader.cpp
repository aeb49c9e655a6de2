/*
 * Defines the video shader as two functions and registers it. For a draw, prepare copies the
 * material's colour, offsets and keyword into the context, and fragment then reads only those
 * while it fills a span of pixels.
 */
#include "player/nodes/VideoShader.h"

#include <cstdint>
#include <string>

#include "platform/render/Sampling.h"
#include "platform/render/Shader.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

using platform::Color;
using platform::DrawContext;
using platform::FragmentSpan;
using platform::Shader;
using platform::ShaderPropertyType;
using platform::Vector2;
using platform::Vector4;

// Set in ctx.flags by prepare and tested by fragment.
constexpr std::uint32_t kSeparateAlphaFlag = 1;

}  // namespace

void RegisterVideoShader() {
  Shader::Definition d;
  d.name = std::string(kVideoShader);
  d.properties = {
      {"_MainTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::Black},
      {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
      {"_AlphaOffset", ShaderPropertyType::Vector, {1, 1, 0, 0}},
      {"_SrcBlend", ShaderPropertyType::Int, {5, 0, 0, 0}},
      {"_DstBlend", ShaderPropertyType::Int, {10, 0, 0, 0}},
      {"_BlendOp", ShaderPropertyType::Int, {0, 0, 0, 0}},
  };
  // Uniform slots: 0 the colour, 1 the offsets.
  d.prepare = [](DrawContext& ctx) {
    // Looked up once and kept for later draws.
    static const int colorId = Shader::PropertyToID("_Color");
    static const int offsetId = Shader::PropertyToID("_AlphaOffset");
    ctx.uniforms[0] = ctx.GetVector(colorId);
    ctx.uniforms[1] = ctx.GetVector(offsetId);
    ctx.flags = ctx.IsKeywordEnabled("SEPARATE_ALPHA") ? kSeparateAlphaFlag : 0;
    return true;
  };
  d.fragment = [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    const Vector4& tint = ctx.uniforms[0];
    const platform::Texture& frame = *ctx.mainTexture;
    if (!(ctx.flags & kSeparateAlphaFlag)) {
      platform::SampleTextureSpan(frame, span.uv, span.uvStep, span.count, out);
      // out first receives the raw samples and is then tinted in place. The colour is not
      // multiplied by the alpha.
      for (int i = 0; i < span.count; ++i) {
        const Color t = out[i];
        out[i] = {t.r * tint.x, t.g * tint.y, t.b * tint.z, t.a * tint.w * span.ColorAt(i).a};
      }
      return;
    }
    // Texture coordinates run bottom-up, so a picture starting a fraction f from the top
    // spans 1 - f - size .. 1 - f.
    const Vector4& o = ctx.uniforms[1];
    for (int i = 0; i < span.count; ++i) {
      const Vector2 uv = span.UV(i);
      // Scales the quad's coordinates down to one picture. With offsets (1, 0.5, 0, 0.5) and uv
      // (0, 0), the colour is read at (0, 0.5) and the matte at (0, 0), the lower left corner of
      // each half.
      const float u = uv.x * o.x, v = uv.y * o.y;
      const Color t = platform::SampleTexture(frame, {u, 1 - o.y + v});
      const Color m = platform::SampleTexture(frame, {u + o.z, 1 - o.w - o.y + v});
      // The matte's red replaces the frame's alpha, which is ignored here.
      out[i] = {t.r * tint.x, t.g * tint.y, t.b * tint.z, m.r * tint.w * span.ColorAt(i).a};
    }
  };
  Shader::Register(Shader::Create(std::move(d)));
}

}  // namespace Corvanta::Player::Scene2DNodes
