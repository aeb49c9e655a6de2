// The shaders every part of the scene may use, registered with the registry's first use.
#include "platform/render/Shader.h"
#include "platform/render/internal/Pipeline.h"
#include "platform/render/internal/Sampler.h"

namespace platform {

namespace {

// "Unlit/Texture": texture × vertex colour × "_Color".
void UnlitTextureFragment(const DrawContext& ctx, const FragmentSpan& span, Color* out) {
  // The prepare step below puts "_Color" here before spans are drawn.
  const Vector4& u = ctx.uniforms[0];
  const Color tint{u.x, u.y, u.z, u.w};
  const Texture& t = *ctx.mainTexture;
  render_internal::TextureView view(t, t.filterMode, t.wrapMode);
  const render_internal::V4 k = render_internal::Splat(1.0f / 255.0f);
  // Tint and scale go into both the start colour and its step. (color + n * step) * tint * k
  // equals start + n * step with both premultiplied, so the tint needs no separate multiplication
  // per pixel.
  const render_internal::V4 start = render_internal::Load(span.color * tint) * k;
  const render_internal::V4 step = render_internal::Load(span.colorStep * tint) * k;
  view.SampleSpan(span.uv, span.uvStep, span.count, out, true, start, step);
}

}  // namespace

namespace render_internal {
// Returns a reference to the pointer itself, so registration can fill it in; it is null until
// then.
const Shader*& BuiltInUnlitShader() {
  static const Shader* shader = nullptr;
  return shader;
}
}  // namespace render_internal

void RegisterBuiltInShaders() {
  // The declared blend codes 5, 10 and 0 mean SrcAlpha, OneMinusSrcAlpha and Add: a source alpha
  // of 0.25 gives a quarter source and three quarters destination.
  Shader::Definition d;
  d.name = std::string(kUnlitTextureShader);
  d.queue = Shader::kQueueTransparent;
  d.properties = {
      {"_MainTex", ShaderPropertyType::Texture, {}, DefaultTexture::White},
      {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
      {"_SrcBlend", ShaderPropertyType::Int, {5, 0, 0, 0}},
      {"_DstBlend", ShaderPropertyType::Int, {10, 0, 0, 0}},
      {"_BlendOp", ShaderPropertyType::Int, {0, 0, 0, 0}},
  };
  d.prepare = [](DrawContext& ctx) {
    // The id is looked up once and reused for later draws.
    static const int colorId = Shader::PropertyToID("_Color");
    const Vector4 c = ctx.GetVector(colorId);
    ctx.uniforms[0] = c;
    return true;
  };
  d.fragment = UnlitTextureFragment;
  auto unlit = Shader::Create(std::move(d));
  // The raw pointer has to be taken before the move below empties `unlit`.
  render_internal::BuiltInUnlitShader() = unlit.get();
  Shader::Register(std::move(unlit));
}

}  // namespace platform
