/*
 * Registers a shader that multiplies texture, vertex colour and material colour, with an optional
 * saturation step. Prepare copies the material's values into uniform slots and flags, and Fragment
 * combines them with the main texture and the span's colours. The slot numbers and the flag bit
 * tie the two together, so a change to one needs the same change in the other.
 */
#include "player/nodes/SkeletonShader.h"

#include <string>

#include "platform/render/Sampling.h"
#include "platform/render/Shader.h"
#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

using platform::Color;
using platform::DrawContext;
using platform::FragmentSpan;
using platform::Shader;
using platform::ShaderPropertyType;

constexpr std::uint32_t kSaturationFlag = 1;

// Uniform slots: 0 the material colour, 1.x the saturation.
bool Prepare(DrawContext& ctx) {
  // Static, so the name lookups run only on the first call.
  static const int colorId = Shader::PropertyToID("_Color");
  static const int saturationId = Shader::PropertyToID("_Saturation");
  ctx.uniforms[0] = ctx.GetVector(colorId);
  ctx.flags = 0;
  // Slot 1 is written only with the keyword on, so its value counts only when the flag is set.
  if (ctx.IsKeywordEnabled("SATURATION")) {
    ctx.flags = kSaturationFlag;
    ctx.uniforms[1].x = ctx.GetFloat(saturationId);
  }
  return true;
}

void Fragment(const DrawContext& ctx, const FragmentSpan& span, Color* out) {
  platform::SampleTextureSpan(*ctx.mainTexture, span.uv, span.uvStep, span.count, out);
  const platform::Vector4& tint = ctx.uniforms[0];
  const bool desaturate = (ctx.flags & kSaturationFlag) != 0;
  const float s = ctx.uniforms[1].x;
  for (int i = 0; i < span.count; ++i) {
    Color& c = out[i];
    // Works on the bare texel before the multiplications, so the vertex and material colours keep
    // their full tint; alpha is not passed in.
    if (desaturate) SaturateRgb(c.r, c.g, c.b, s);
    const Color v = span.ColorAt(i);
    // A texel red of 0.8 with vertex red 0.5 and material red 0.5 gives 0.2.
    c.r *= v.r * tint.x;
    c.g *= v.g * tint.y;
    c.b *= v.b * tint.z;
    c.a *= v.a * tint.w;
  }
}

}  // namespace

void RegisterSkeletonShader() {
  Shader::Definition d;
  d.name = std::string(kSkeletonShader);
  d.queue = Shader::kQueueTransparent;
  d.properties = {
      {"_MainTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::White},
      {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
      {"_Saturation", ShaderPropertyType::Float, {1, 0, 0, 0}},
      {"_SrcBlend", ShaderPropertyType::Int, {5, 0, 0, 0}},
      {"_DstBlend", ShaderPropertyType::Int, {10, 0, 0, 0}},
      {"_BlendOp", ShaderPropertyType::Int, {0, 0, 0, 0}},
  };
  d.prepare = Prepare;
  d.fragment = Fragment;
  // The definition is moved away here, so every field has to be set before this line.
  Shader::Register(Shader::Create(std::move(d)));
}

}  // namespace Corvanta::Player::Scene2DNodes
