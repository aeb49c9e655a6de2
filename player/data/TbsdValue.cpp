/*
 * Looks up members in the untyped value tree, builds the name table that objects of one type
 * share, and derives comparable texts for dictionary keys. Lookups go from a value to its object
 * and then by position through the shared names, so an object's values must stay parallel to its
 * shape's keys.
 */
#include "player/data/TbsdValue.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Corvanta::Player {

std::string TbsdValue::TypeName() const {
  const TbsdValue* t = Member("$type");
  return t && t->AsString() ? *t->AsString() : std::string();
}

const TbsdValue* TbsdValue::Member(std::string_view name) const {
  const TbsdObject* o = AsObject();
  return o ? o->Find(name) : nullptr;
}

const TbsdValue* TbsdObject::Find(std::string_view name) const {
  // A linear search; shapes built by `Of` hold each name once, so the first match is the only one.
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (shape_->keys[i] == name) return &values_[i];
  return nullptr;
}

std::shared_ptr<const TbsdShape> TbsdShape::Of(const std::string& typeName, const std::vector<std::string>& members) {
  auto shape = std::make_shared<TbsdShape>();
  shape->typeName = std::make_shared<const std::string>(typeName);
  shape->keys.reserve(members.size() + 1);
  shape->keys.emplace_back("$type");
  shape->slotOf.reserve(members.size());
  for (const std::string& name : members) {
    std::size_t slot = 0;
    while (slot < shape->keys.size() && shape->keys[slot] != name) ++slot;
    if (slot == shape->keys.size()) shape->keys.push_back(name);
    shape->slotOf.push_back(static_cast<std::uint16_t>(slot));
  }
  return shape;
}

// The identity is a kind letter plus four raw bytes, so int 1 and float 1 differ. These bytes may
// include zeros, so compare the whole std::string.
std::string TbsdValue::KeyIdentity() const {
  std::uint32_t bits = 0;
  char kind;
  switch (GetKind()) {
    case Kind::Null: kind = 'n'; break;
    case Kind::Int: kind = 'i'; bits = static_cast<std::uint32_t>(*AsInt()); break;
    case Kind::Float: {
      kind = 'f';
      const float f = *AsFloat();
      const float c = std::isnan(f) ? std::numeric_limits<float>::quiet_NaN() : (f == 0 ? 0.0f : f);
      std::memcpy(&bits, &c, sizeof bits);
      break;
    }
    // The prefix keeps an empty string ("s") apart from the empty result that marks non-scalar
    // kinds.
    case Kind::String: return "s" + *AsString();
    default: return std::string();
  }
  std::string id(1, kind);
  id.append(reinterpret_cast<const char*>(&bits), sizeof bits);
  return id;
}

}  // namespace Corvanta::Player
