#include "player/scene/TransitionShaders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/Sampling.h"
#include "platform/render/Shader.h"

namespace Corvanta::Player::Scene2D {

namespace {

using platform::Color;
using platform::DrawContext;
using platform::FragmentSpan;
using platform::Shader;
using platform::ShaderPropertyType;
using platform::Vector2;

constexpr float kBlurRadius = 8;  // texels at k = 0
constexpr float kWipeEdge = 0.05f;

std::vector<platform::ShaderProperty> Properties() {
  return {
      {"_MainTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::Black},
      {"_k", ShaderPropertyType::Float, {0, 0, 0, 0}},
      {"_direction", ShaderPropertyType::Vector, {1, 0, 0, 0}},
      {"_SrcBlend", ShaderPropertyType::Int, {1, 0, 0, 0}},
      {"_DstBlend", ShaderPropertyType::Int, {10, 0, 0, 0}},
      {"_BlendOp", ShaderPropertyType::Int, {0, 0, 0, 0}},
  };
}

bool PrepareK(DrawContext& ctx) {
  static const int k = Shader::PropertyToID("_k");
  static const int direction = Shader::PropertyToID("_direction");
  ctx.uniforms[0].x = std::clamp(ctx.GetFloat(k), 0.0f, 1.0f);
  ctx.uniforms[1] = ctx.GetVector(direction);
  return true;
}

void Register(std::string_view name, Shader::FragmentFunction fragment) {
  Shader::Definition d;
  d.name = std::string(name);
  d.properties = Properties();
  d.prepare = PrepareK;
  d.fragment = std::move(fragment);
  Shader::Register(Shader::Create(std::move(d)));
}

}  // namespace

void RegisterTransitionShaders() {
  Register(kObjectFadeShader, [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    platform::SampleTextureSpan(*ctx.mainTexture, span.uv, span.uvStep, span.count, out);
    const float k = ctx.uniforms[0].x;
    for (int i = 0; i < span.count; ++i) out[i] = out[i] * k;
  });

  Register(kObjectBlurShader, [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    const platform::Texture& t = *ctx.mainTexture;
    const float k = ctx.uniforms[0].x;
    const float radius = kBlurRadius * (1 - k);
    const float du = t.Width() > 0 ? radius / static_cast<float>(t.Width()) : 0;
    const float dv = t.Height() > 0 ? radius / static_cast<float>(t.Height()) : 0;
    for (int i = 0; i < span.count; ++i) {
      const Vector2 uv = span.UV(i);
      Color sum{};
      // 5 × 5 taps spread over the radius.
      for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
          sum = sum + platform::SampleTexture(t, {uv.x + du * 0.5f * static_cast<float>(x), uv.y + dv * 0.5f * static_cast<float>(y)});
      out[i] = sum * (k / 25);
    }
  });

  Register(kObjectWipeShader, [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    platform::SampleTextureSpan(*ctx.mainTexture, span.uv, span.uvStep, span.count, out);
    const float k = ctx.uniforms[0].x;
    const platform::Vector4& dir = ctx.uniforms[1];
    for (int i = 0; i < span.count; ++i) {
      const Vector2 uv = span.UV(i);
      // 0 at the edge the wipe starts from, 1 at the far one.
      const float along = 0.5f + (uv.x - 0.5f) * dir.x + (uv.y - 0.5f) * dir.y;
      const float front = k * (1 + kWipeEdge);
      const float shown = std::clamp((front - along) / kWipeEdge, 0.0f, 1.0f);
      out[i] = out[i] * shown;
    }
  });
}

}  // namespace Corvanta::Player::Scene2D
