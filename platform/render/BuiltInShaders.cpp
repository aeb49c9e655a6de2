// The shaders every part of the scene may use, registered with the registry's first use.
#include "platform/render/Shader.h"
#include "platform/render/internal/Sampler.h"

namespace platform {

namespace {

// "Unlit/Texture": texture × vertex colour × "_Color".
void UnlitTextureFragment(const DrawContext& ctx, const FragmentSpan& span, Color* out) {
  const Vector4& u = ctx.uniforms[0];
  const Color tint{u.x, u.y, u.z, u.w};
  const Texture& t = *ctx.mainTexture;
  render_internal::TextureView view(t, t.filterMode, t.wrapMode);
  const Color start = span.color * tint;
  const Color step = span.colorStep * tint;
  view.SampleSpan(span.uv, span.uvStep, span.count, out, &start, start, step);
}

}  // namespace

void RegisterBuiltInShaders() {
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
    static const int colorId = Shader::PropertyToID("_Color");
    const Vector4 c = ctx.GetVector(colorId);
    ctx.uniforms[0] = c;
    return true;
  };
  d.fragment = UnlitTextureFragment;
  Shader::Register(Shader::Create(std::move(d)));
}

}  // namespace platform
