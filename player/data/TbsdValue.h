#pragma once
// The untyped reading of a binary object image: a tree of nulls, ints, floats, strings,
// lists, dictionaries (value -> value, in stored order) and objects. An object is a
// string-keyed map in stored member order whose first key "$type" holds the stored type name.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Corvanta::Player {

class TbsdValue;
using TbsdList = std::vector<TbsdValue>;
using TbsdDict = std::vector<std::pair<TbsdValue, TbsdValue>>;
// Members in stored order; "$type" first.
using TbsdObject = std::vector<std::pair<std::string, TbsdValue>>;

class TbsdValue {
 public:
  enum class Kind : std::uint8_t { Null, Int, Float, String, List, Dictionary, Object };

  TbsdValue() = default;
  TbsdValue(std::nullptr_t) {}
  static TbsdValue Int(std::int32_t v) { return TbsdValue(Data(std::in_place_index<1>, v)); }
  static TbsdValue Float(float v) { return TbsdValue(Data(std::in_place_index<2>, v)); }
  static TbsdValue String(std::string v) {
    return TbsdValue(Data(std::in_place_index<3>, std::move(v)));
  }
  static TbsdValue List(TbsdList v) {
    return TbsdValue(Data(std::in_place_index<4>, std::make_shared<TbsdList>(std::move(v))));
  }
  static TbsdValue Dictionary(TbsdDict v) {
    return TbsdValue(Data(std::in_place_index<5>, std::make_shared<TbsdDict>(std::move(v))));
  }
  static TbsdValue Object(TbsdObject v) {
    return TbsdValue(Data(std::in_place_index<6>, std::make_shared<TbsdObject>(std::move(v))));
  }

  Kind GetKind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }

  // Null when of another kind.
  const std::int32_t* AsInt() const { return std::get_if<1>(&data_); }
  const float* AsFloat() const { return std::get_if<2>(&data_); }
  const std::string* AsString() const { return std::get_if<3>(&data_); }
  const TbsdList* AsList() const { return Get<TbsdList, 4>(); }
  const TbsdDict* AsDictionary() const { return Get<TbsdDict, 5>(); }
  const TbsdObject* AsObject() const { return Get<TbsdObject, 6>(); }

  // Object: its "$type" text (empty when absent); member by name (null when absent).
  std::string TypeName() const;
  const TbsdValue* Member(const std::string& name) const;

  // Dictionary keys: a text equal for equal scalar keys (null, int, float, string; NaN equals
  // NaN, 0 equals -0); empty for lists, dictionaries and objects, which equal only themselves.
  std::string KeyIdentity() const;

 private:
  using Data = std::variant<std::monostate, std::int32_t, float, std::string,
                            std::shared_ptr<TbsdList>, std::shared_ptr<TbsdDict>,
                            std::shared_ptr<TbsdObject>>;
  explicit TbsdValue(Data d) : data_(std::move(d)) {}
  template <class T, std::size_t I>
  const T* Get() const {
    auto p = std::get_if<I>(&data_);
    return p ? p->get() : nullptr;
  }
  Data data_;
};

}  // namespace Corvanta::Player
