/*
 * Holds the table of shaders by name, the table of property ids, and the lookups that shader
 * functions make while drawing. The registry fills itself with the built-in shaders on first
 * access. Property names become integers once, so a draw finds values by id through its material
 * and falls back to defaults where none is found.
 */
#include "platform/render/Shader.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "base/Log.h"
#include "base/Numbers.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace platform {

void RegisterBuiltInShaders();

namespace {

struct Registry {
  // The transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders;
  bool builtInsAdded = false;
};

Registry& TheRegistry() {
  static Registry r;
  if (!r.builtInsAdded) {
    // Set before registering, because Shader::Register calls this function again; with the flag
    // still false that would recurse without end.
    r.builtInsAdded = true;
    RegisterBuiltInShaders();
  }
  return r;
}

struct PropertyIds {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
};

}  // namespace

// ---- shader ----

Shader::Shader(Definition d) : def_(std::move(d)) {
  // propertyIds_[i] belongs to def_.properties[i]; FindProperty relies on the two lists keeping
  // the same order.
  for (const ShaderProperty& p : def_.properties) propertyIds_.push_back(PropertyToID(p.name));
}

std::shared_ptr<Shader> Shader::Create(Definition definition) {
  if (definition.name.empty() || !definition.fragment) {
    base::LogError("Shader::Create: a shader needs a name and a fragment function");
    return nullptr;
  }
  // The constructor is private, so make_shared cannot reach it.
  return std::shared_ptr<Shader>(new Shader(std::move(definition)));
}

const ShaderProperty* Shader::FindProperty(int id) const {
  for (std::size_t i = 0; i < propertyIds_.size(); ++i)
    if (propertyIds_[i] == id) return &def_.properties[i];
  return nullptr;
}

void Shader::Register(std::shared_ptr<const Shader> shader) {
  if (!shader) {
    base::LogError("Shader::Register: null shader refused");
    return;
  }
  // Copied out first, since the pointer is moved from in the next statement.
  const std::string name = shader->name();
  TheRegistry().shaders[name] = std::move(shader);
}

void Shader::Unregister(std::string_view name) {
  Registry& r = TheRegistry();
  if (auto it = r.shaders.find(name); it != r.shaders.end()) r.shaders.erase(it);
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  Registry& r = TheRegistry();
  auto it = r.shaders.find(name);
  // The caller gets shared ownership, so a shader it holds outlives being replaced or
  // unregistered.
  return it == r.shaders.end() ? nullptr : it->second;
}

void Shader::ResetRegistry() {
  Registry& r = TheRegistry();
  r.shaders.clear();
  RegisterBuiltInShaders();
}

int Shader::PropertyToID(std::string_view name) {
  static PropertyIds table;
  std::lock_guard<std::mutex> lock(table.mutex);
  // A new name gets the table's size before insertion, so ids run 0, 1, 2 and so on; a known name
  // keeps its id. Entries are never removed, which keeps stored ids valid.
  auto [it, added] = table.ids.try_emplace(std::string(name), static_cast<int>(table.ids.size()));
  return it->second;
}

// ---- draw context ----

namespace {

const Texture* DefaultFor(const ShaderProperty* p) {
  if (p && p->defaultTexture == DefaultTexture::Black) return Texture::Black().get();
  return Texture::White().get();
}

}  // namespace

float DrawContext::GetFloat(int id) const { return GetVector(id).x; }

int DrawContext::GetInt(int id) const { return base::FloatToInt32(GetFloat(id)); }

Vector4 DrawContext::GetVector(int id) const {
  Vector4 v;
  if (material && material->FindNumber(id, v)) return v;
  return {};
}

Color DrawContext::GetColor(int id) const {
  const Vector4 v = GetVector(id);
  return {v.x, v.y, v.z, v.w};
}

// Returns a borrowed pointer. The shader's declared default is consulted only when the material
// finds no texture; an undeclared property gives white.
const Texture* DrawContext::GetTexture(int id) const {
  if (!material) return Texture::White().get();
  const std::shared_ptr<Texture>* set = nullptr;
  if (material->FindTexture(id, set)) return set->get();
  const Shader* s = material->shader().get();
  return DefaultFor(s ? s->FindProperty(id) : nullptr);
}

bool DrawContext::IsKeywordEnabled(std::string_view keyword) const {
  return material && material->IsKeywordEnabled(keyword);
}

// Arrays come from the property block alone; the material is not asked.
std::span<const Vector4> DrawContext::GetVectorArray(int id) const {
  return block ? block->GetVectorArray(id) : std::span<const Vector4>{};
}

}  // namespace platform
