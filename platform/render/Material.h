#pragma once
// A shader plus the values of its properties and its enabled keywords. Materials are shared
// (`std::shared_ptr`) between renderers; a copy (the copy constructor) is an independent
// material with the same shader, values and keywords.
//
// Properties are addressed by name or by id (Shader::PropertyToID). A value set on the material
// wins; otherwise the shader's declared default is read; otherwise zero (textures: white).
// Floats and ints share one number store: SetInt(5) reads back as GetFloat 5.0 and the other
// way round (GetInt truncates toward zero). Changing the shader keeps every value and keyword.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math3D.h"
#include "platform/media/Texture.h"
#include "platform/render/Blend.h"
#include "platform/render/Color.h"
#include "platform/render/Shader.h"

namespace platform {

class Material {
 public:
  // A null shader is allowed: such a material draws nothing (with a log line when drawn).
  explicit Material(std::shared_ptr<const Shader> shader);
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;

  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<const Shader> shader) { shader_ = std::move(shader); }

  // "_Color" and "_MainTex".
  Color color() const;
  void SetColor(const Color& c);
  std::shared_ptr<Texture> mainTexture() const;
  void SetMainTexture(std::shared_ptr<Texture> texture);

  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
  void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
  int GetInt(int id) const;
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
  void SetVector(int id, const Vector4& value);
  void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  void SetColor(int id, const Color& c) { SetVector(id, {c.r, c.g, c.b, c.a}); }
  void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  // A texture set to null reads as missing: draws that need it are skipped (with a log line).
  void SetTexture(int id, std::shared_ptr<Texture> texture);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  // The texture set on the material, or null when it set none.
  std::shared_ptr<Texture> GetTexture(int id) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
  }
  // Whether the material set the property or its shader declares it.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  // The names of the shader's texture properties, in declaration order.
  std::vector<std::string> GetTexturePropertyNames() const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // Enabled keywords in the order they were first enabled.
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }

  // The queue this material draws in: its own when set (>= 0), else its shader's.
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // The blend state a draw with this material uses (see Blend.h).
  BlendState blendState() const;

  // Internal lookups for the renderer: whether the material set a value, and the value.
  bool FindNumber(int id, Vector4& out) const;
  bool FindTexture(int id, const std::shared_ptr<Texture>*& out) const;

 private:
  struct Value {
    int id = -1;
    bool isTexture = false;
    Vector4 number;
    std::shared_ptr<Texture> texture;
  };
  Value* Slot(int id, bool isTexture);
  const Value* Lookup(int id) const;

  std::shared_ptr<const Shader> shader_;
  std::vector<Value> values_;
  std::vector<std::string> keywords_;
  int renderQueue_ = -1;
};

}  // namespace platform
