/*
 * Turns quads that carry only a corner and an index into tinted, premultiplied particle pixels.
 * Prepare fills the context's uniforms and flags, Vertex looks up the quad's three vectors and
 * passes tint and blend factor on, and Fragment combines them with the sampled texels. The uniform
 * slots and extra0 are the contract between the three, so a change to one needs the others changed
 * too.
 */
#include "player/nodes/particles/ParticleShader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/render/Blend.h"
#include "platform/render/Sampling.h"
#include "platform/render/Shader.h"
#include "player/nodes/AdjustSaturation.h"

namespace Corvanta::Player::Particles {

namespace {

using platform::Color;
using platform::DrawContext;
using platform::FragmentSpan;
using platform::Shader;
using platform::ShaderPropertyType;
using platform::Vector4;

constexpr std::uint32_t kSaturationFlag = 1;

struct Ids {
  int a = Shader::PropertyToID("_BufferA");
  int b = Shader::PropertyToID("_BufferB");
  int c = Shader::PropertyToID("_BufferC");
  int color = Shader::PropertyToID("_Color");
  int saturation = Shader::PropertyToID("_Saturation");
};

// The ids are looked up on the first call and kept, so later draws and vertices skip the lookup by
// name.
const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}

// Uniform slots: 0 the material colour, 1 (saturation, 1 / texture width, 1 / texture height).
bool Prepare(DrawContext& ctx) {
  const Ids& ids = PropertyIds();
  if (ctx.GetVectorArray(ids.a).empty() || ctx.GetVectorArray(ids.b).empty() || ctx.GetVectorArray(ids.c).empty()) {
    return false;
  }
  ctx.uniforms[0] = ctx.GetVector(ids.color);
  // Cleared first because the saturation slot is written only when the keyword is on; Fragment
  // uses that slot only under the flag.
  ctx.flags = 0;
  if (ctx.IsKeywordEnabled("SATURATION")) {
    ctx.flags |= kSaturationFlag;
    ctx.uniforms[1].x = ctx.GetFloat(ids.saturation);
  }
  const platform::Texture* t = ctx.mainTexture;
  const int w = t ? t->Width() : 0, h = t ? t->Height() : 0;
  // No texture, or one without size, gives 0 here instead of a division by zero.
  ctx.uniforms[1].y = w > 0 ? 1.0f / static_cast<float>(w) : 0;
  ctx.uniforms[1].z = h > 0 ? 1.0f / static_cast<float>(h) : 0;
  return true;
}

// Packed colour to 0..1 channels; a value that is not a whole number in range reads as black.
Color Unpack(float packed, float alpha) {
  // The range is tested before the cast, since converting NaN, a negative or a too large float to
  // an unsigned integer is undefined; NaN fails the comparison and gives 0. For example 33023 =
  // 255 + 256 * 128 unpacks to red 1, green 128/255 and blue 0.
  const std::uint32_t v = packed >= 0 && packed < 16777216.0f ? static_cast<std::uint32_t>(packed) : 0;
  constexpr float k = 1.0f / 255.0f;
  return {static_cast<float>(v & 0xFF) * k, static_cast<float>((v >> 8) & 0xFF) * k,
          static_cast<float>((v >> 16) & 0xFF) * k, alpha};
}

void Vertex(const DrawContext& ctx, const platform::VertexInput& in, platform::Varyings& out) {
  const Ids& ids = PropertyIds();
  const auto bufferA = ctx.GetVectorArray(ids.a);
  const auto bufferB = ctx.GetVectorArray(ids.b);
  const auto bufferC = ctx.GetVectorArray(ids.c);
  const float z = in.position.z;
  const std::size_t count = std::min(bufferA.size(), std::min(bufferB.size(), bufferC.size()));
  // The index is rounded to the nearest entry of the shortest array. NaN and negative values
  // become count, and so can a value just below the end: with 4 entries, 3.6 rounds to 4, which
  // the next test turns away.
  const std::size_t q = z >= 0 && z < static_cast<float>(count) ? static_cast<std::size_t>(z + 0.5f) : count;
  if (q >= count) {
    // Not a quad of the arrays: outside every target (the rasteriser skips it).
    out.position = {NAN, NAN, 0, 1};
    return;
  }
  const Vector4& a = bufferA[q];
  const Vector4& b = bufferB[q];
  const Vector4& c = bufferC[q];
  // Scaling comes before the turn, so the quad stays a rectangle at any angle. Half sizes 10 and 5
  // at angle 0 with centre (100, 50) put corner (1, 1) at (110, 55).
  const float lx = in.position.x * a.x, ly = in.position.y * a.y;
  const float cr = std::cos(c.x), sr = std::sin(c.x);
  const Vector4 local{lx * cr - ly * sr + a.z, lx * sr + ly * cr + a.w, 0, 1};
  out.position = ctx.objectToClip.Multiply(local);
  // Texel rows of the atlas count from the top; texture coordinates from the bottom.
  const Vector4& texel = ctx.uniforms[1];
  // A 64 x 32 frame at (0, 0) of a 256 x 256 texture runs from v = 1 at its top edge (uv.y 1) down
  // to 1 - 32/256 = 0.875 at its bottom edge.
  out.uv = {(b.z + in.uv.x * b.x) * texel.y, 1 - (b.w + (1 - in.uv.y) * b.y) * texel.z};
  const Vector4& tint = ctx.uniforms[0];
  const Color colour = Unpack(c.z, c.w);
  out.color = {colour.r * tint.x, colour.g * tint.y, colour.b * tint.z, colour.a * tint.w};
  out.extra0 = {c.y, 0, 0, 0};
}

void Fragment(const DrawContext& ctx, const FragmentSpan& span, Color* out) {
  // The samples land in the output span itself and are replaced in place below, so each texel has
  // to be read before its entry is written.
  platform::SampleTextureSpan(*ctx.mainTexture, span.uv, span.uvStep, span.count, out);
  const bool saturate = (ctx.flags & kSaturationFlag) != 0;
  const float s = ctx.uniforms[1].x;
  for (int i = 0; i < span.count; ++i) {
    const Color tint = span.ColorAt(i);
    const Color& texel = out[i];
    float r = texel.r * tint.r, g = texel.g * tint.g, b = texel.b * tint.b;
    const float a = texel.a * tint.a;
    // Saturation works on the tinted colour before it is multiplied by alpha.
    if (saturate) Scene2DNodes::SaturateRgb(r, g, b, s);
    const float blend = span.Extra0(i).x;
    // Red 0.8 at alpha 0.5 with blend factor 0 writes red 0.4 and alpha 0, which leaves the
    // background at full strength.
    out[i] = {r * a, g * a, b * a, a * blend};
  }
}

}  // namespace

void RegisterParticleShader() {
  Shader::Definition d;
  d.name = std::string(kParticleShader);
  d.queue = Shader::kQueueTransparent;
  // The names must match those in Ids, through which Prepare reads the values. The white default
  // of the tint multiplies by 1 and so changes nothing.
  d.properties = {
      {"_MainTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::White},
      {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
      {"_Saturation", ShaderPropertyType::Float, {1, 0, 0, 0}},
      {std::string(platform::kSrcBlendProperty), ShaderPropertyType::Int, {1, 0, 0, 0}},
      {std::string(platform::kDstBlendProperty), ShaderPropertyType::Int, {10, 0, 0, 0}},
      {std::string(platform::kBlendOpProperty), ShaderPropertyType::Int, {0, 0, 0, 0}},
  };
  d.prepare = Prepare;
  d.vertex = Vertex;
  d.fragment = Fragment;
  Shader::Register(Shader::Create(std::move(d)));
}

}  // namespace Corvanta::Player::Particles
