/*
 * Defines the full-screen shaders of the scene transitions as C++ functions and registers them by
 * name. For each draw, a prepare function copies the material's properties into the uniforms and
 * texture slots of the DrawContext, and the fragment function then fills spans of pixels from
 * those alone. Fade, mask and blend read their progress from "_k" and work on one picture; the
 * library transitions read "progress" and mix two.
 */
#include "player/scene/SceneTransitionShaders.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/render/Sampling.h"
#include "platform/render/Shader.h"
#include "player/scene/LibraryTransitions.h"

namespace Corvanta::Player::Scene2D {

using platform::Color;
using platform::DrawContext;
using platform::FragmentSpan;
using platform::Shader;
using platform::ShaderProperty;
using platform::ShaderPropertyType;
using platform::Texture;

namespace {

// Slots in DrawContext::textures; a prepare function and its fragment function have to agree on
// them.
constexpr int kTextureFrom = 0;
constexpr int kTextureTo = 1;
constexpr int kTextureMask = 2;

// The progress name has to be the one whose id the shader's prepare function passes to
// PrepareProgress, or the progress written to the material is not the one read.
std::vector<ShaderProperty> CommonProperties(const char* progressName) {
  return {{"_MainTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::Black},
          {progressName, ShaderPropertyType::Float, {0}},
          {"ratio", ShaderPropertyType::Float, {1}},
          {"_SrcBlend", ShaderPropertyType::Int, {1}},
          {"_DstBlend", ShaderPropertyType::Int, {10}}};
}

// The quad's corners are already clip coordinates, so no camera or object matrix is applied and
// moving the object has no effect on the picture.
void FullScreenVertex(const DrawContext&, const platform::VertexInput& in, platform::Varyings& out) {
  out.position = {in.position.x, in.position.y, 0, 1};
  out.uv = in.uv;
  out.color = in.color;
}

// Gives the shaders registered here the same overlay queue and vertex function, so they differ
// only in properties, prepare and fragment.
void Register(std::string_view name, std::vector<ShaderProperty> properties, Shader::PrepareFunction prepare,
              Shader::FragmentFunction fragment) {
  Shader::Definition d;
  d.name = std::string(name);
  d.queue = Shader::kQueueOverlay;
  d.properties = std::move(properties);
  d.prepare = std::move(prepare);
  d.vertex = FullScreenVertex;
  d.fragment = std::move(fragment);
  Shader::Register(Shader::Create(std::move(d)));
}

// Progress into uniforms[0].x, the picture into textures[0].
bool PrepareProgress(DrawContext& ctx, int progressId) {
  // Clamped here as well, so the fragment functions can rely on 0 to 1 whoever wrote the property.
  ctx.uniforms[0].x = std::clamp(ctx.GetFloat(progressId), 0.0f, 1.0f);
  ctx.textures[kTextureFrom] = ctx.mainTexture;
  return ctx.mainTexture != nullptr;
}

void RegisterFade() {
  // Static, so the id is looked up once and the lambdas below can use it without a capture.
  static const int k = Shader::PropertyToID("_k");
  static const int color = Shader::PropertyToID("_Color");
  auto properties = CommonProperties("_k");
  properties.push_back({"_Color", ShaderPropertyType::Vector, {0, 0, 0, 1}});
  Register(
      kFadeTransitionShader, std::move(properties),
      [](DrawContext& ctx) {
        if (!PrepareProgress(ctx, k)) return false;
        ctx.uniforms[1] = ctx.GetVector(color);
        return true;
      },
      [](const DrawContext& ctx, const FragmentSpan& s, Color* out) {
        const float progress = ctx.uniforms[0].x;
        // The alpha of "_Color" is ignored; the target colour is taken as opaque.
        const Color target{ctx.uniforms[1].x, ctx.uniforms[1].y, ctx.uniforms[1].z, 1};
        if (progress >= 0.5f) {
          // Second half: the picture is fully covered, so no texture is read and the colour itself
          // is scaled away. Progress 0.5 gives a factor of 1, 0.75 gives 0.5 and 1 gives 0.
          const Color c = target * (2.0f - 2.0f * progress);
          std::fill(out, out + s.count, c);
          return;
        }
        // First half: the picture turns into the colour, halfway at progress 0.25. Both halves
        // give the plain colour at 0.5, so there is no jump.
        const float t = progress * 2.0f;
        for (int i = 0; i < s.count; ++i) {
          const Color picture = platform::SampleTexture(*ctx.textures[kTextureFrom], s.UV(i));
          out[i] = picture + (target - picture) * t;
        }
      });
}

void RegisterMask() {
  static const int k = Shader::PropertyToID("_k");
  static const int mask = Shader::PropertyToID("_MaskTex");
  static const int soft = Shader::PropertyToID("_Soft");
  auto properties = CommonProperties("_k");
  properties.push_back({"_MaskTex", ShaderPropertyType::Texture, {}, platform::DefaultTexture::White});
  properties.push_back({"_Soft", ShaderPropertyType::Float, {0}});
  Register(
      kMaskTransitionShader, std::move(properties),
      [](DrawContext& ctx) {
        if (!PrepareProgress(ctx, k)) return false;
        ctx.textures[kTextureMask] = ctx.GetTexture(mask);
        // The lower bound keeps the division by the softness in the fragment function defined when
        // "_Soft" is 0, which leaves a nearly hard edge.
        ctx.uniforms[1].x = std::max(ctx.GetFloat(soft), 1.0f / 256.0f);
        return ctx.textures[kTextureMask] != nullptr;
      },
      [](const DrawContext& ctx, const FragmentSpan& s, Color* out) {
        const float progress = ctx.uniforms[0].x;
        const float softness = ctx.uniforms[1].x;
        // The range is stretched by the softness so that even a mask value of 1 has vanished at
        // progress 1; without it, white areas would stay.
        const float threshold = progress * (1.0f + softness);
        for (int i = 0; i < s.count; ++i) {
          const platform::Vector2 uv = s.UV(i);
          const float m = platform::SampleTexture(*ctx.textures[kTextureMask], uv).r;
          // Dark mask areas go first. With softness 0.25 and progress 0.5 the threshold is 0.625:
          // a mask value of 0.5 gives 0.125 / 0.25 = 0.5, and 0.25 gives a negative value, clamped
          // to 0. At progress 0 the result is 1 for any mask value.
          const float alpha = std::clamp((m + softness - threshold) / softness, 0.0f, 1.0f);
          out[i] = platform::SampleTexture(*ctx.textures[kTextureFrom], uv) * alpha;
        }
      });
}

void RegisterBlend() {
  static const int k = Shader::PropertyToID("_k");
  Register(
      kBlendTransitionShader, CommonProperties("_k"), [](DrawContext& ctx) { return PrepareProgress(ctx, k); },
      [](const DrawContext& ctx, const FragmentSpan& s, Color* out) {
        // The whole picture is scaled evenly: progress 0.25 keeps 0.75 of it.
        const float keep = 1.0f - ctx.uniforms[0].x;
        for (int i = 0; i < s.count; ++i) out[i] = platform::SampleTexture(*ctx.textures[kTextureFrom], s.UV(i)) * keep;
      });
}

using LibraryFunction = void (*)(const Texture&, const Texture&, float, platform::Vector2, platform::Vector2, int,
                                 Color*);

// The ids are shared by the library shaders, while each fragment lambda captures its own function.
// Users have to set "progress" instead of "_k", for example through
// SceneTransitionOverlay::SetShader.
void RegisterLibrary(std::string_view name, LibraryFunction function) {
  static const int progress = Shader::PropertyToID("progress");
  static const int toTexture = Shader::PropertyToID("_ToTexture");
  auto properties = CommonProperties("progress");
  properties.push_back({"_ToTexture", ShaderPropertyType::Texture, {}, platform::DefaultTexture::Black});
  Register(
      name, std::move(properties),
      [](DrawContext& ctx) {
        if (!PrepareProgress(ctx, progress)) return false;
        ctx.textures[kTextureTo] = ctx.GetTexture(toTexture);
        return ctx.textures[kTextureTo] != nullptr;
      },
      [function](const DrawContext& ctx, const FragmentSpan& s, Color* out) {
        // The function gets the whole span, as a start uv and a step per pixel, and fills `count`
        // colours itself.
        function(*ctx.textures[kTextureFrom], *ctx.textures[kTextureTo], ctx.uniforms[0].x, s.uv, s.uvStep, s.count,
                 out);
        // Has to come after the call, which writes the same pixels.
        for (int i = 0; i < s.count; ++i) out[i].a = 1;  // the library transitions draw an opaque picture
      });
}

// This and the next two give the library's transitions the exact signature of LibraryFunction.
void PageCurl(const Texture& from, const Texture& to, float k, platform::Vector2 uv, platform::Vector2 step, int count,
              Color* out) {
  LibraryTransitions::InvertedPageCurl(from, to, k, uv, step, count, out);
}
void WaterDrop(const Texture& from, const Texture& to, float k, platform::Vector2 uv, platform::Vector2 step, int count,
               Color* out) {
  LibraryTransitions::WaterDrop(from, to, k, uv, step, count, out);
}
void SimpleZoom(const Texture& from, const Texture& to, float k, platform::Vector2 uv, platform::Vector2 step,
                int count, Color* out) {
  LibraryTransitions::SimpleZoom(from, to, k, uv, step, count, out);
}

}  // namespace

// Has to run before a transition looks up one of these shaders by name.
void RegisterSceneTransitionShaders() {
  RegisterFade();
  RegisterMask();
  RegisterBlend();
  RegisterLibrary(kPageCurlShader, PageCurl);
  RegisterLibrary(kWaterDropShader, WaterDrop);
  RegisterLibrary(kSimpleZoomShader, SimpleZoom);
}

}  // namespace Corvanta::Player::Scene2D
