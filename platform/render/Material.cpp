/*
 * Stores a material's own values in a list searched by property id, one slot per id, each holding
 * either a number or a texture. Value setters go through Slot and getters through Lookup. Number
 * reads fall back to the shader's declared default and then to zero; texture reads have no
 * fallback here and report only what the material set. The blend state is assembled from the same
 * number lookup, so a shader's defaults can supply it too.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "platform/render/internal/RenderLog.h"

namespace platform {

namespace {

// Resolved during static initialization, so PropertyToID has to work before main starts.
const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");

}  // namespace

Material::Material(std::shared_ptr<const Shader> shader) : shader_(std::move(shader)) {}

// The pointer leads into values_ and is invalid once Slot appends another value.
const Material::Value* Material::Lookup(int id) const {
  for (const Value& v : values_)
    if (v.id == id) return &v;
  return nullptr;
}

// Finds the id's slot or appends one. Setting the other kind flips the flag and leaves the old
// kind's field in place, hidden from the getters.
Material::Value* Material::Slot(int id, bool isTexture) {
  for (Value& v : values_) {
    if (v.id == id) {
      v.isTexture = isTexture;
      return &v;
    }
  }
  values_.push_back({id, isTexture, {}, nullptr});
  return &values_.back();
}

// A texture stored under this id counts as no number, so the shader's default is read instead. On
// false, `out` is untouched.
bool Material::FindNumber(int id, Vector4& out) const {
  const Value* v = Lookup(id);
  if (v && !v->isTexture) {
    out = v->number;
    return true;
  }
  if (shader_) {
    if (const ShaderProperty* p = shader_->FindProperty(id);
        p && p->type != ShaderPropertyType::Texture) {
      out = p->defaultValue;
      return true;
    }
  }
  return false;
}

// True with a null texture means the material set null, which callers can tell apart from never
// set. `out` points into values_, so it lasts only until the material's values change.
bool Material::FindTexture(int id, const std::shared_ptr<Texture>*& out) const {
  const Value* v = Lookup(id);
  if (v && v->isTexture) {
    out = &v->texture;
    return true;
  }
  return false;
}

Color Material::color() const { return GetColor(kColorId); }
void Material::SetColor(const Color& c) { SetColor(kColorId, c); }
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(kMainTexId); }
void Material::SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTexId, std::move(t)); }

// The other three components become zero: after SetFloat 5, GetVector gives (5, 0, 0, 0).
void Material::SetFloat(int id, float value) { Slot(id, false)->number = {value, 0, 0, 0}; }

float Material::GetFloat(int id) const {
  Vector4 v;
  return FindNumber(id, v) ? v.x : 0.0f;
}

// Ints are stored as floats, so they are exact only up to 2^24: 16777217 reads back as 16777216.
int Material::GetInt(int id) const { return base::FloatToInt32(GetFloat(id)); }

void Material::SetVector(int id, const Vector4& value) { Slot(id, false)->number = value; }

Vector4 Material::GetVector(int id) const {
  Vector4 v;
  return FindNumber(id, v) ? v : Vector4{};
}

Color Material::GetColor(int id) const {
  const Vector4 v = GetVector(id);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
  Slot(id, true)->texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
  const Value* v = Lookup(id);
  return v && v->isTexture ? v->texture : nullptr;
}

// A texture set to null still counts, because its slot exists.
bool Material::HasProperty(int id) const {
  return Lookup(id) != nullptr || (shader_ && shader_->FindProperty(id) != nullptr);
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
  std::vector<std::string> names;
  if (!shader_) return names;
  for (const ShaderProperty& p : shader_->properties())
    if (p.type == ShaderPropertyType::Texture) names.push_back(p.name);
  return names;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Skipping enabled keywords keeps the list free of duplicates, in first-enabled order.
  if (keyword.empty() || IsKeywordEnabled(keyword)) return;
  keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::any_of(keywords_.begin(), keywords_.end(),
                     [&](const std::string& k) { return k == keyword; });
}

int Material::renderQueue() const {
  // Any negative queue means not set, so SetRenderQueue(-1) returns to the shader's queue.
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->queue() : Shader::kQueueTransparent;
}

BlendState Material::blendState() const {
  static const int srcId = Shader::PropertyToID(kSrcBlendProperty);
  static const int dstId = Shader::PropertyToID(kDstBlendProperty);
  static const int opId = Shader::PropertyToID(kBlendOpProperty);
  BlendState s;
  Vector4 v;
  auto bad = [this](const char* what, int code) {
    render_internal::LogProblemOnce("Material '" + name + "': " + what + " code " +
                                    std::to_string(code) + " is not a blend code; default used");
  };
  // The range is checked before the cast so that no value outside the enum gets through. A stored
  // 5.9 truncates to 5 and is accepted; 11 is logged and becomes One for the source or Zero for
  // the destination.
  auto factor = [&](float f, BlendFactor fallback, const char* what) {
    const int code = base::FloatToInt32(f);
    if (code >= 0 && code <= 10) return static_cast<BlendFactor>(code);
    bad(what, code);
    return fallback;
  };
  if (FindNumber(srcId, v)) s.src = factor(v.x, BlendFactor::One, kSrcBlendProperty);
  if (FindNumber(dstId, v)) s.dst = factor(v.x, BlendFactor::Zero, kDstBlendProperty);
  // A property neither set nor declared leaves BlendState's own default, and so does an operation
  // code outside 0..4.
  if (FindNumber(opId, v)) {
    const int code = base::FloatToInt32(v.x);
    if (code >= 0 && code <= 4) {
      s.op = static_cast<BlendOp>(code);
    } else {
      bad(kBlendOpProperty, code);
    }
  }
  return s;
}

}  // namespace platform
