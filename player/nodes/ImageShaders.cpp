#include "player/nodes/ImageShaders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/render/Sampling.h"
#include "platform/render/Shader.h"
#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

using platform::Color;
using platform::DrawContext;
using platform::FragmentSpan;
using platform::Shader;
using platform::ShaderProperty;
using platform::ShaderPropertyType;
using platform::Vector2;
using platform::Vector4;

// ---- The blend-mode tail shared by the three shaders -----------------------------------------
//
// Each mode turns the tinted texel (rgb, alpha a) into what the material's fixed blend factors
// need to composite it; docs/rendering.md gives the result of each. s is one colour channel.

enum Mode : std::uint32_t {
  kPlain,  // Normal and LinearDodge: the texel as it is
  kDarken,
  kMultiply,  // Multiply and Screen
  kColorBurn,
  kLinearBurn,
  kLighten,
  kColorDodge,
  kOverlay,
  kOverlay2,
  kSoftLight,
  kSoftLight2,
  kHardLight,
  kHardLight2,
  kVividLight,
  kVividLight2,
  kLinearLight,
  kLinearLight2,
};

struct KeywordMode {
  const char* keyword;
  Mode mode;
};

constexpr KeywordMode kKeywords[] = {
    {"BLEND_DARKEN", kDarken},           {"BLEND_MULTIPLY", kMultiply},         {"BLEND_COLOR_BURN", kColorBurn},
    {"BLEND_LINEAR_BURN", kLinearBurn},  {"BLEND_LIGHTEN", kLighten},           {"BLEND_COLOR_DODGE", kColorDodge},
    {"BLEND_OVERLAY", kOverlay},         {"BLEND_OVERLAY2", kOverlay2},         {"BLEND_SOFT_LIGHT", kSoftLight},
    {"BLEND_SOFT_LIGHT2", kSoftLight2},  {"BLEND_HARD_LIGHT", kHardLight},      {"BLEND_HARD_LIGHT2", kHardLight2},
    {"BLEND_VIVID_LIGHT", kVividLight},  {"BLEND_VIVID_LIGHT2", kVividLight2},  {"BLEND_LINEAR_LIGHT", kLinearLight},
    {"BLEND_LINEAR_LIGHT2", kLinearLight2},
};

constexpr std::uint32_t kModeMask = 0xFF;
constexpr std::uint32_t kSaturationFlag = 0x100;
// Keeps 1 / s and 1 / (1 - s) finite at the ends of the range.
constexpr float kEpsilon = 1.0f / 1024;

// Uniform slots: 0 the material colour, 1.x the saturation; the shaders' own from 2 on.
void PrepareTail(DrawContext& ctx) {
  static const int colorId = Shader::PropertyToID("_Color");
  static const int saturationId = Shader::PropertyToID("_Saturation");
  ctx.uniforms[0] = ctx.GetVector(colorId);
  ctx.flags = kPlain;
  for (const KeywordMode& k : kKeywords) {
    if (ctx.IsKeywordEnabled(k.keyword)) {
      ctx.flags = k.mode;
      break;
    }
  }
  if (ctx.IsKeywordEnabled("SATURATION")) {
    ctx.flags |= kSaturationFlag;
    ctx.uniforms[1].x = ctx.GetFloat(saturationId);
  }
}

// The two parameters of the overlay family: pass one (DstColor, DstColor) leaves d² + o1·d,
// clamped by the store; pass two (DstColor, Zero) multiplies that by o2. The member chosen
// matches the target curve's value m at d = 1/2 and meets 0 at d = 0 and 1 at d = 1.
void OverlayFamily(float m, float& o1, float& o2) {
  if (m <= 0.25f) {
    o1 = (m - 0.25f) / (0.5f - m);
    o2 = 2 - 4 * m;
  } else {
    o1 = 0;
    o2 = 4 * m;
  }
}

float OverlayAtHalf(float s) { return s; }
float SoftLightAtHalf(float s) {
  return s <= 0.5f ? 0.25f + 0.5f * s : 0.5f + (2 * s - 1) * (0.70710677f - 0.5f);
}

float Channel(Mode mode, float s, float a) {
  switch (mode) {
    case kPlain:
      return s;
    case kDarken:
      return 1 + a * (s - 1);
    case kMultiply:
    case kLighten:
      return a * s;
    case kColorBurn:
      return a * (1 - 1 / std::max(s, kEpsilon));
    case kLinearBurn:
      return a * (s - 1);
    case kColorDodge:
      return 1 - a + a / std::max(1 - s, kEpsilon);
    case kOverlay:
    case kOverlay2:
    case kSoftLight:
    case kSoftLight2: {
      float o1 = 0, o2 = 1;
      OverlayFamily(mode == kOverlay || mode == kOverlay2 ? OverlayAtHalf(s) : SoftLightAtHalf(s), o1, o2);
      return mode == kOverlay || mode == kSoftLight ? o1 : o2;
    }
    case kHardLight:
      return s < 0.5f ? 0 : a * (2 * s - 1);
    case kHardLight2:
      return s < 0.5f ? 1 - a + 2 * s * a : 1;
    case kVividLight:
      return s < 0.5f ? 1 : 1 + a * (1 / std::max(2 * (1 - s), kEpsilon) - 1);
    case kVividLight2:
      return s < 0.5f ? a * (1 - 1 / std::max(2 * s, kEpsilon)) : 0;
    case kLinearLight:
      return s >= 0.5f ? a * (2 * s - 1) : 0;
    case kLinearLight2:
      return s < 0.5f ? a * (1 - 2 * s) : 0;
  }
  return s;
}

// The overlay family cannot leave the background as it is, so those two modes cut their
// texels out instead of fading them: below half alpha the background stays.
bool CutsOut(Mode mode) { return mode >= kOverlay && mode <= kSoftLight2; }

// texel (as sampled) -> what the blend takes, for pixel i of the span. Saturation moves the
// texel towards its grey before the tint: the material colour already carries the layer's
// saturation (the node desaturates it when it sets it), so it must not be desaturated again.
Color Tail(const DrawContext& ctx, const FragmentSpan& span, int i, const Color& texel) {
  const Vector4& tint = ctx.uniforms[0];
  const float a = texel.a * span.ColorAt(i).a * tint.w;
  float r = texel.r, g = texel.g, b = texel.b;
  if (ctx.flags & kSaturationFlag) SaturateRgb(r, g, b, ctx.uniforms[1].x);
  r *= tint.x;
  g *= tint.y;
  b *= tint.z;
  const Mode mode = static_cast<Mode>(ctx.flags & kModeMask);
  if (CutsOut(mode) && a < 0.5f) return platform::kDiscardedFragment;
  return {Channel(mode, r, a), Channel(mode, g, a), Channel(mode, b, a), a};
}

std::vector<ShaderProperty> CommonProperties() {
  return {
      {"_MainTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::White},
      {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
      {"_Saturation", ShaderPropertyType::Float, {1, 0, 0, 0}},
      {"_SrcBlend", ShaderPropertyType::Int, {5, 0, 0, 0}},
      {"_DstBlend", ShaderPropertyType::Int, {10, 0, 0, 0}},
      {"_BlendOp", ShaderPropertyType::Int, {0, 0, 0, 0}},
  };
}

float Frac(float v) { return v - std::floor(v); }

// ---- The three shaders -----------------------------------------------------------------------

void RegisterSprite() {
  Shader::Definition d;
  d.name = std::string(kSpriteShader);
  d.properties = CommonProperties();
  d.discards = true;
  d.prepare = [](DrawContext& ctx) {
    PrepareTail(ctx);
    return true;
  };
  d.fragment = [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    platform::SampleTextureSpan(*ctx.mainTexture, span.uv, span.uvStep, span.count, out);
    for (int i = 0; i < span.count; ++i) out[i] = Tail(ctx, span, i, out[i]);
  };
  Shader::Register(Shader::Create(std::move(d)));
}

// The scroll: the texture coordinate is squeezed per row and column by "_Perspective"
// (x at the bottom edge, z at the top edge for the row width; y at the left edge, w at the right
// edge for the column height), tiled by "_Scale" (x, y), moved by "_Offset" (x, y) and wrapped
// into [0, 1) here, so the texture itself stays clamped.
void RegisterScroll() {
  Shader::Definition d;
  d.name = std::string(kImageScrollShader);
  d.properties = CommonProperties();
  d.properties.push_back({"_Offset", ShaderPropertyType::Vector, {0, 0, 0, 0}});
  d.properties.push_back({"_Perspective", ShaderPropertyType::Vector, {1, 1, 1, 1}});
  d.properties.push_back({"_Scale", ShaderPropertyType::Vector, {1, 1, 0, 0}});
  d.discards = true;
  d.prepare = [](DrawContext& ctx) {
    static const int offsetId = Shader::PropertyToID("_Offset");
    static const int perspectiveId = Shader::PropertyToID("_Perspective");
    static const int scaleId = Shader::PropertyToID("_Scale");
    PrepareTail(ctx);
    ctx.uniforms[2] = ctx.GetVector(offsetId);
    ctx.uniforms[3] = ctx.GetVector(perspectiveId);
    ctx.uniforms[4] = ctx.GetVector(scaleId);
    return true;
  };
  d.fragment = [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    const Vector4& offset = ctx.uniforms[2];
    const Vector4& p = ctx.uniforms[3];
    const Vector4& scale = ctx.uniforms[4];
    for (int i = 0; i < span.count; ++i) {
      const Vector2 uv = span.UV(i);
      const float rowWidth = std::max(p.x + (p.z - p.x) * uv.y, kEpsilon);
      const float columnHeight = std::max(p.y + (p.w - p.y) * uv.x, kEpsilon);
      const float u = 0.5f + (uv.x - 0.5f) / rowWidth;
      const float v = 0.5f + (uv.y - 0.5f) / columnHeight;
      const Vector2 wrapped{Frac(u * scale.x + offset.x), Frac(v * scale.y + offset.y)};
      out[i] = Tail(ctx, span, i, platform::SampleTexture(*ctx.mainTexture, wrapped));
    }
  };
  Shader::Register(Shader::Create(std::move(d)));
}

// The breathing: the height map's four channels weigh four offsets, in texels of the picture:
// offset = r × _OffsetRG.xy + g × _OffsetRG.zw + b × _OffsetBA.xy + a × _OffsetBA.zw, and the
// picture is sampled that far back.
void RegisterBreath() {
  Shader::Definition d;
  d.name = std::string(kBreathShader);
  d.properties = CommonProperties();
  d.properties.push_back({"_HeightTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::Black});
  d.properties.push_back({"_OffsetRG", ShaderPropertyType::Vector, {0, 0, 0, 0}});
  d.properties.push_back({"_OffsetBA", ShaderPropertyType::Vector, {0, 0, 0, 0}});
  d.discards = true;
  d.prepare = [](DrawContext& ctx) {
    static const int heightId = Shader::PropertyToID("_HeightTex");
    static const int rgId = Shader::PropertyToID("_OffsetRG");
    static const int baId = Shader::PropertyToID("_OffsetBA");
    PrepareTail(ctx);
    ctx.textures[0] = ctx.GetTexture(heightId);
    ctx.uniforms[2] = ctx.GetVector(rgId);
    ctx.uniforms[3] = ctx.GetVector(baId);
    return ctx.textures[0] != nullptr;
  };
  d.fragment = [](const DrawContext& ctx, const FragmentSpan& span, Color* out) {
    const platform::Texture& picture = *ctx.mainTexture;
    const platform::Texture& height = *ctx.textures[0];
    const Vector4& rg = ctx.uniforms[2];
    const Vector4& ba = ctx.uniforms[3];
    const float texelU = picture.Width() > 0 ? 1.0f / static_cast<float>(picture.Width()) : 0;
    const float texelV = picture.Height() > 0 ? 1.0f / static_cast<float>(picture.Height()) : 0;
    for (int i = 0; i < span.count; ++i) {
      const Vector2 uv = span.UV(i);
      const Color h = platform::SampleTexture(height, uv);
      const float dx = h.r * rg.x + h.g * rg.z + h.b * ba.x + h.a * ba.z;
      const float dy = h.r * rg.y + h.g * rg.w + h.b * ba.y + h.a * ba.w;
      out[i] = Tail(ctx, span, i, platform::SampleTexture(picture, {uv.x - dx * texelU, uv.y - dy * texelV}));
    }
  };
  Shader::Register(Shader::Create(std::move(d)));
}

}  // namespace

void RegisterImageShaders() {
  RegisterSprite();
  RegisterScroll();
  RegisterBreath();
}

}  // namespace Corvanta::Player::Scene2DNodes
