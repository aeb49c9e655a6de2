#pragma once
// One full-screen overlay of the scene transitions: a quad (-1..1, drawn in clip space by the
// transition shaders) with its own material made on demand from `_shader`, and the properties
// the transitions write. Every setter but SetVisible first makes sure the renderer and the
// material exist; without a shader they do nothing.
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace Corvanta::Player::Scene2D {

class SceneTransitionOverlay : public platform::Component {
 public:
  std::shared_ptr<const platform::Shader> _shader;

  // Makes the renderer and the material; false without a shader.
  bool EnsureMaterial();
  // The progress property = clamp(k, 0, 1).
  void SetProgress(float k);
  // "_MainTex" = the texture (black for none); with a texture also "ratio" = width / height.
  void SetSource(const std::shared_ptr<platform::Texture>& texture);
  // "_ToTexture" = the texture (black for none).
  void SetTarget(const std::shared_ptr<platform::Texture>& texture);
  void SetFloat(std::string_view name, float value);                    // "_" + name
  void SetVector(std::string_view name, const platform::Vector4& value);  // "_" + name
  void SetTexture(std::string_view name, const std::shared_ptr<platform::Texture>& texture);  // "_" + name + "Tex"
  // The progress property becomes progressName; another shader replaces `_shader` and the
  // material's shader.
  void SetShader(const std::shared_ptr<const platform::Shader>& shader, std::string_view progressName);
  void SetVisible(bool visible);

  bool hasTargetTexture() const { return hasTargetTexture_; }
  int progressProperty() const { return progressProperty_; }
  const std::shared_ptr<platform::Material>& material() const { return material_; }

 private:
  int progressProperty_ = platform::Shader::PropertyToID("_k");
  platform::Handle<platform::MeshRenderer> renderer_;
  std::shared_ptr<platform::Material> material_;
  bool hasTargetTexture_ = true;
  // The shader hasTargetTexture_ was worked out for (it changes only with the shader).
  const platform::Shader* checkedShader_ = nullptr;
};

}  // namespace Corvanta::Player::Scene2D
