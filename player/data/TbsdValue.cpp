#include "player/data/TbsdValue.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Corvanta::Player {

std::string TbsdValue::TypeName() const {
  const TbsdValue* t = Member("$type");
  return t && t->AsString() ? *t->AsString() : std::string();
}

const TbsdValue* TbsdValue::Member(const std::string& name) const {
  const TbsdObject* o = AsObject();
  if (!o) return nullptr;
  for (const auto& [k, v] : *o)
    if (k == name) return &v;
  return nullptr;
}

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
    case Kind::String: return "s" + *AsString();
    default: return std::string();
  }
  std::string id(1, kind);
  id.append(reinterpret_cast<const char*>(&bits), sizeof bits);
  return id;
}

}  // namespace Corvanta::Player
