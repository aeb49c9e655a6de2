#pragma once
// The untyped reading of a binary object image: a tree of nulls, ints, floats, strings,
// lists, dictionaries (value -> value, in stored order) and objects. An object maps member
// names to values in stored member order, its first key "$type" holding the stored type name.
//
// What the tree costs is what the image really holds: every object of one stored type shares
// that type's names (its TbsdShape) instead of copying them, and every reference to a pooled
// string shares the pool's string. A value is three words.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Corvanta::Player {

class TbsdValue;
class TbsdObject;
using TbsdList = std::vector<TbsdValue>;
using TbsdDict = std::vector<std::pair<TbsdValue, TbsdValue>>;
using TbsdText = std::shared_ptr<const std::string>;

class TbsdValue {
 public:
  enum class Kind : std::uint8_t { Null, Int, Float, String, List, Dictionary, Object };

  TbsdValue() = default;
  TbsdValue(std::nullptr_t) {}
  static TbsdValue Int(std::int32_t v) { return TbsdValue(Data(std::in_place_index<1>, v)); }
  static TbsdValue Float(float v) { return TbsdValue(Data(std::in_place_index<2>, v)); }
  static TbsdValue String(std::string v) { return String(std::make_shared<const std::string>(std::move(v))); }
  // A string shared with others (a pooled string, a type name).
  static TbsdValue String(TbsdText v) { return TbsdValue(Data(std::in_place_index<3>, std::move(v))); }
  static TbsdValue List(TbsdList v) {
    return TbsdValue(Data(std::in_place_index<4>, std::make_shared<TbsdList>(std::move(v))));
  }
  static TbsdValue Dictionary(TbsdDict v) {
    return TbsdValue(Data(std::in_place_index<5>, std::make_shared<TbsdDict>(std::move(v))));
  }
  static TbsdValue Object(TbsdObject v);

  Kind GetKind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }

  // Null when of another kind.
  const std::int32_t* AsInt() const { return std::get_if<1>(&data_); }
  const float* AsFloat() const { return std::get_if<2>(&data_); }
  const std::string* AsString() const { return Get<const std::string, 3>(); }
  const TbsdList* AsList() const { return Get<TbsdList, 4>(); }
  const TbsdDict* AsDictionary() const { return Get<TbsdDict, 5>(); }
  const TbsdObject* AsObject() const { return Get<TbsdObject, 6>(); }

  // Object: its "$type" text (empty when absent); member by name (null when absent).
  std::string TypeName() const;
  const TbsdValue* Member(std::string_view name) const;

  // Dictionary keys: a text equal for equal scalar keys (null, int, float, string; NaN equals
  // NaN, 0 equals -0); empty for lists, dictionaries and objects, which equal only themselves.
  std::string KeyIdentity() const;

 private:
  using Data = std::variant<std::monostate, std::int32_t, float, TbsdText, std::shared_ptr<TbsdList>,
                            std::shared_ptr<TbsdDict>, std::shared_ptr<TbsdObject>>;
  explicit TbsdValue(Data d) : data_(std::move(d)) {}
  template <class T, std::size_t I>
  const T* Get() const {
    auto p = std::get_if<I>(&data_);
    return p ? p->get() : nullptr;
  }
  Data data_;
};

// The names of the objects of one stored type, shared by all of them: "$type" first, then each
// distinct member name once, in stored order (a name stored twice, or stored as "$type", is one
// key: the later value lands in the first place).
struct TbsdShape {
  TbsdText typeName;
  std::vector<std::string> keys;
  // Stored member i goes to key slotOf[i].
  std::vector<std::uint16_t> slotOf;

  static std::shared_ptr<const TbsdShape> Of(const std::string& typeName, const std::vector<std::string>& members);
};

class TbsdObject {
 public:
  // `values` holds one value per key of `shape`.
  TbsdObject(std::shared_ptr<const TbsdShape> shape, std::vector<TbsdValue> values)
      : shape_(std::move(shape)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  const std::string& Key(std::size_t i) const { return shape_->keys[i]; }
  const TbsdValue& Value(std::size_t i) const { return values_[i]; }
  // The value of a key; null when absent.
  const TbsdValue* Find(std::string_view name) const;

  // Members in order, as (name, value) pairs.
  class Iterator {
   public:
    Iterator(const TbsdObject* o, std::size_t i) : o_(o), i_(i) {}
    std::pair<const std::string&, const TbsdValue&> operator*() const { return {o_->Key(i_), o_->Value(i_)}; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return i_ != other.i_; }

   private:
    const TbsdObject* o_;
    std::size_t i_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, values_.size()}; }

 private:
  std::shared_ptr<const TbsdShape> shape_;
  std::vector<TbsdValue> values_;
};

inline TbsdValue TbsdValue::Object(TbsdObject v) {
  return TbsdValue(Data(std::in_place_index<6>, std::make_shared<TbsdObject>(std::move(v))));
}

}  // namespace Corvanta::Player
