#include "base/TypeRegistry.h"

#include <algorithm>
#include <cassert>

#include "base/Log.h"

namespace base {

// ---------------------------------------------------------------------------------------------
// TypeDesc and enums

std::string TypeDesc::Name() const {
  switch (kind) {
    case TypeKind::Bool: return nullable ? "System.Nullable`1[System.Boolean]" : "System.Boolean";
    case TypeKind::Int32: return nullable ? "System.Nullable`1[System.Int32]" : "System.Int32";
    case TypeKind::UInt32: return nullable ? "System.Nullable`1[System.UInt32]" : "System.UInt32";
    case TypeKind::Int64: return nullable ? "System.Nullable`1[System.Int64]" : "System.Int64";
    case TypeKind::UInt64: return nullable ? "System.Nullable`1[System.UInt64]" : "System.UInt64";
    case TypeKind::Float: return nullable ? "System.Nullable`1[System.Single]" : "System.Single";
    case TypeKind::Double: return nullable ? "System.Nullable`1[System.Double]" : "System.Double";
    case TypeKind::String: return "System.String";
    case TypeKind::Enum: return enumTable ? std::string(enumTable->fullName) : "System.Enum";
    case TypeKind::Object: return objectType ? objectType().FullName() : "System.Object";
    case TypeKind::List:
      return "System.Collections.Generic.List`1[" + (element ? element->Name() : "") + "]";
    case TypeKind::Dict:
      return "System.Collections.Generic.Dictionary`2[" + (key ? key->Name() : "") + "," +
             (element ? element->Name() : "") + "]";
  }
  return "";
}

const std::string_view* EnumTable::NameOf(std::int32_t value) const {
  for (const auto& e : entries)
    if (e.value == value) return &e.name;
  return nullptr;
}

namespace {
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}
}  // namespace

std::optional<std::int32_t> EnumTable::Find(std::string_view name, bool ignoreCase) const {
  for (const auto& e : entries)
    if (e.name == name) return e.value;
  if (ignoreCase)
    for (const auto& e : entries)
      if (EqualsIgnoreCase(e.name, name)) return e.value;
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// TypeInfo

bool MemberNameLess(std::string_view a, std::string_view b) {
  // Byte-wise on UTF-8, which orders like code points.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) {
                                        return static_cast<unsigned char>(x) <
                                               static_cast<unsigned char>(y);
                                      });
}

ObjectRef TypeInfo::Create() const {
  if (!factory_) return {};
  return {factory_(), this};
}

const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
  for (const auto& m : members_)
    if (m.name == name) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

void* TypeInfo::UpcastTo(void* object, const TypeInfo& target) const {
  for (const TypeInfo* t = this; t; t = t->base_) {
    if (t == &target) return object;
    if (!t->toBase_ || !object) return nullptr;
    object = t->toBase_(object);
  }
  return nullptr;
}

void TypeInfo::Finish(std::vector<MemberInfo> own) {
  assert(!fullName_.empty() && "Describe() must give the stored name");
  // Inherited members: the base's accessors, reached through the upcast to the base.
  std::vector<MemberInfo> all;
  if (base_) {
    for (const MemberInfo* bm : base_->declared_) {
      MemberInfo m = *bm;
      auto toBase = toBase_;
      auto get = bm->get;
      auto set = bm->set;
      m.get = [toBase, get](const void* o) { return get(toBase(const_cast<void*>(o))); };
      m.set = [toBase, set](void* o, const Value& v) { return set(toBase(o), v); };
      if (bm->take) {
        auto take = bm->take;
        m.take = [toBase, take](void* o, Value& v) { return take(toBase(o), v); };
      }
      if (bm->address) {
        auto address = bm->address;
        m.address = [toBase, address](void* o) { return address(toBase(o)); };
      }
      all.push_back(std::move(m));
    }
  }
  for (auto& m : own) {
    m.declaringType = this;
    all.push_back(std::move(m));
  }
  // Stored order: fields sorted, then properties sorted. The declaration-order view points
  // into the stored list so that both share one set of accessors.
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const MemberInfo& a = all[x];
    const MemberInfo& b = all[y];
    if (a.isProperty != b.isProperty) return !a.isProperty;
    return MemberNameLess(a.name, b.name);
  });
  members_.clear();
  members_.reserve(all.size());
  std::vector<std::size_t> storedPos(all.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    storedPos[order[k]] = k;
    members_.push_back(all[order[k]]);
  }
  declared_.clear();
  for (std::size_t i = 0; i < all.size(); ++i) declared_.push_back(&members_[storedPos[i]]);
}

// ---------------------------------------------------------------------------------------------
// TypeRegistry

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
  std::lock_guard<std::mutex> lock(mutex_);
  AddLocked(type);
}

void TypeRegistry::AddLocked(const TypeInfo& type) {
  auto byType = byType_.find(type.CppType());
  if (byType != byType_.end()) return;
  auto byName = byName_.find(type.FullName());
  if (byName != byName_.end()) {
    LogError("TypeRegistry: stored name " + type.FullName() + " is already taken");
    return;
  }
  byType_.emplace(type.CppType(), &type);
  byName_.emplace(type.FullName(), &type);
  order_.push_back(&type);
  if (type.Base()) AddLocked(*type.Base());
  for (const auto& m : type.Members()) {
    for (const TypeDesc* d = m.type; d; d = d->element) {
      if (d->kind == TypeKind::Object && d->objectType) AddLocked(d->objectType());
      if (d->key && d->key->kind == TypeKind::Object && d->key->objectType)
        AddLocked(d->key->objectType());
    }
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byName_.find(std::string(fullName));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cppType) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byType_.find(cppType);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return order_;
}

void TypeRegistry::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  order_.clear();
  byName_.clear();
  byType_.clear();
}

}  // namespace base
