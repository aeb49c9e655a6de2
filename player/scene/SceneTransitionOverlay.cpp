/*
 * Feeds the values of a running scene transition into the material of a full-screen quad. The
 * setters go through EnsureMaterial, which builds the renderer and material at first use and
 * brings the material up to date with `_shader`. A value set before there is a shader is dropped,
 * not kept for later, so the shader has to come first.
 */
#include "player/scene/SceneTransitionOverlay.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "player/nodes/RenderTextureHelpers.h"

namespace Corvanta::Player::Scene2D {

namespace {

const int kMainTex = platform::Shader::PropertyToID("_MainTex");
const int kToTexture = platform::Shader::PropertyToID("_ToTexture");
const int kRatio = platform::Shader::PropertyToID("ratio");

}  // namespace

// Cheap enough to call from each setter: the parts are made once, and the texture names are read
// again only when the shader differs from the one last checked.
bool SceneTransitionOverlay::EnsureMaterial() {
  if (!_shader) return false;
  if (!renderer_.Get()) {
    platform::MeshRenderer* renderer = gameObject().AddComponent<platform::MeshRenderer>();
    renderer->SetMesh(Scene2DNodes::QuadMeshBuilder::BuildQuad(2, 2, {0.5f, 0.5f}));
    renderer_ = renderer;
  }
  if (!material_) {
    material_ = std::make_shared<platform::Material>(_shader);
    renderer_.Get()->SetMaterial(material_);
  } else {
    // `_shader` is public and may have been assigned directly, so it is applied again on each
    // call.
    material_->SetShader(_shader);
  }
  if (checkedShader_ != _shader.get()) {
    const auto names = material_->GetTexturePropertyNames();
    hasTargetTexture_ = std::find(names.begin(), names.end(), "_ToTexture") != names.end();
    checkedShader_ = _shader.get();
  }
  return true;
}

void SceneTransitionOverlay::SetProgress(float k) {
  if (!EnsureMaterial()) return;
  // Written under the current progress property, so SetShader has to name the right one
  // beforehand.
  material_->SetFloat(progressProperty_, std::clamp(k, 0.0f, 1.0f));
}

void SceneTransitionOverlay::SetSource(const std::shared_ptr<platform::Texture>& texture) {
  if (!EnsureMaterial()) return;
  material_->SetTexture(kMainTex, texture ? texture : platform::Texture::Black());
  // Without a texture, or with a height of 0, the ratio keeps its previous value; this also avoids
  // a division by zero.
  if (texture && texture->Height() > 0) {
    material_->SetFloat(kRatio, static_cast<float>(texture->Width()) / static_cast<float>(texture->Height()));
  }
}

void SceneTransitionOverlay::SetTarget(const std::shared_ptr<platform::Texture>& texture) {
  if (!EnsureMaterial()) return;
  material_->SetTexture(kToTexture, texture ? texture : platform::Texture::Black());
}

void SceneTransitionOverlay::SetFloat(std::string_view name, float value) {
  if (!EnsureMaterial()) return;
  material_->SetFloat("_" + std::string(name), value);
}

void SceneTransitionOverlay::SetVector(std::string_view name, const platform::Vector4& value) {
  if (!EnsureMaterial()) return;
  material_->SetVector("_" + std::string(name), value);
}

// Unlike SetSource and SetTarget, this puts no black texture in place of a null one.
void SceneTransitionOverlay::SetTexture(std::string_view name, const std::shared_ptr<platform::Texture>& texture) {
  if (!EnsureMaterial()) return;
  material_->SetTexture("_" + std::string(name) + "Tex", texture);
}

void SceneTransitionOverlay::SetShader(const std::shared_ptr<const platform::Shader>& shader,
                                       std::string_view progressName) {
  // Set even when the shader stays the same, since the name is independent of it. A null shader is
  // stored too, but the material then keeps the one it had.
  progressProperty_ = platform::Shader::PropertyToID(progressName);
  if (shader != _shader) {
    _shader = shader;
    EnsureMaterial();
  }
}

void SceneTransitionOverlay::SetVisible(bool visible) { gameObject().SetActive(visible); }

}  // namespace Corvanta::Player::Scene2D
