#pragma once
// Type registry: what stored files need to know about a data class, kept as data next to the
// class. Each class declares once its stored full name, its base and its members; the binary
// object format, JSON dumps and other record walkers read that table and never carry
// per-class code.
//
// Sections:
//   1. Value        - a boxed member value (what accessors hand out and take)
//   2. TypeDesc     - the static description of a member's C++ type (kind, element types)
//   3. Enums        - name <-> value tables declared next to an enum (DescribeEnum, by ADL)
//   4. TypeInfo     - one class: name, base, factory, members in stored order
//   5. TypeBuilder  - what a class's static Describe() fills in
//   6. TypeRegistry - lookup by stored name and by C++ type; explicit registration; Reset
//   7. ValueTraits  - boxing and unboxing of every supported C++ member type
//
// A class takes part by declaring, inside the class:
//
//   static void Describe(base::TypeBuilder<Jump>& t) {
//     t.Name("Corvanta.Player.Commands.Jump").Base<Command>();
//     t.Field("nextID", &Jump::nextID);
//   }
//
// and by being registered (TypeRegistry::Global().Register<Jump>()) from its layer's
// registration function, e.g. Corvanta::Player::Commands::RegisterCommandTypes(). Registration
// is explicit because static initialisers in a static library can be dropped by the linker.
//
// Stored member order: public fields (own and inherited) sorted by name, then read-write
// properties (own and inherited) sorted by name. Names compare ordinally (byte-wise); see
// MemberNameLess.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/Nullable.h"
#include "base/OrderedMap.h"

namespace base {

class TypeInfo;
template <class T>
const TypeInfo& TypeOf();

// ---------------------------------------------------------------------------------------------
// 1. Value

// A reference to a registered object: `ptr` points at the object as its class `type`
// (the most-derived registered class), and shares ownership with whoever made it.
struct ObjectRef {
  std::shared_ptr<void> ptr;
  const TypeInfo* type = nullptr;

  explicit operator bool() const { return ptr != nullptr && type != nullptr; }
};

class Value;
using ValueList = std::vector<Value>;
using ValueDict = std::vector<std::pair<Value, Value>>;

enum class ValueKind : std::uint8_t {
  Null,
  Bool,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float,
  Double,
  String,
  Object,
  List,
  Dict,
};

// A boxed member value. Enums are boxed as Int32 (their TypeDesc gives their names); lists and
// dictionaries are boxed element by element (dictionaries keep their iteration order).
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data_(v) {}
  Value(std::int32_t v) : data_(v) {}
  Value(std::uint32_t v) : data_(v) {}
  Value(std::int64_t v) : data_(v) {}
  Value(std::uint64_t v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(double v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(ObjectRef v) {
    if (v) data_ = std::move(v);
  }
  Value(ValueList v) : data_(std::make_shared<ValueList>(std::move(v))) {}
  Value(ValueDict v) : data_(std::make_shared<ValueDict>(std::move(v))) {}

  ValueKind Kind() const { return static_cast<ValueKind>(data_.index()); }
  bool IsNull() const { return Kind() == ValueKind::Null; }

  // Null when the value is of another kind.
  const bool* AsBool() const { return std::get_if<bool>(&data_); }
  const std::int32_t* AsInt32() const { return std::get_if<std::int32_t>(&data_); }
  const std::uint32_t* AsUInt32() const { return std::get_if<std::uint32_t>(&data_); }
  const std::int64_t* AsInt64() const { return std::get_if<std::int64_t>(&data_); }
  const std::uint64_t* AsUInt64() const { return std::get_if<std::uint64_t>(&data_); }
  const float* AsFloat() const { return std::get_if<float>(&data_); }
  const double* AsDouble() const { return std::get_if<double>(&data_); }
  const std::string* AsString() const { return std::get_if<std::string>(&data_); }
  const ObjectRef* AsObject() const { return std::get_if<ObjectRef>(&data_); }
  const ValueList* AsList() const {
    auto p = std::get_if<std::shared_ptr<ValueList>>(&data_);
    return p ? p->get() : nullptr;
  }
  const ValueDict* AsDict() const {
    auto p = std::get_if<std::shared_ptr<ValueDict>>(&data_);
    return p ? p->get() : nullptr;
  }
  // The string, to move it out (MemberInfo::Take); null when the value is of another kind.
  std::string* MutableString() { return std::get_if<std::string>(&data_); }
  // The object reference, to move it out; null when the value is of another kind.
  ObjectRef* MutableObject() { return std::get_if<ObjectRef>(&data_); }
  // The list, to move its elements out; null when the value is of another kind or shares its list.
  ValueList* MutableList() {
    auto p = std::get_if<std::shared_ptr<ValueList>>(&data_);
    return p && p->use_count() == 1 ? p->get() : nullptr;
  }

 private:
  // Order matches ValueKind.
  std::variant<std::monostate, bool, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t,
               float, double, std::string, ObjectRef, std::shared_ptr<ValueList>,
               std::shared_ptr<ValueDict>>
      data_;
};

// ---------------------------------------------------------------------------------------------
// 2. TypeDesc

enum class TypeKind : std::uint8_t {
  Bool,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float,
  Double,
  String,
  Enum,
  Object,
  List,
  Dict,
};

struct EnumTable;

// Static description of one C++ member type, made once per type (DescribeType<T>()).
struct TypeDesc {
  TypeKind kind = TypeKind::Int32;
  // Whether the member can hold null (nullable string, list, dictionary, object reference,
  // optional number).
  bool nullable = false;
  // Object: the declared class (lazily, so that a class can refer to itself).
  const TypeInfo& (*objectType)() = nullptr;
  // Object: held by value (a structure) rather than through a shared pointer.
  bool inlineObject = false;
  // Enum: its name table.
  const EnumTable* enumTable = nullptr;
  // List: the element type. Dict: the value type.
  const TypeDesc* element = nullptr;
  // Dict: the key type.
  const TypeDesc* key = nullptr;

  const TypeInfo* ObjectType() const { return objectType ? &objectType() : nullptr; }
  // A readable type name for messages: "System.Int32", "System.String", a class's or enum's
  // full name, "System.Collections.Generic.List`1[E]", "...Dictionary`2[K,V]".
  std::string Name() const;
};

template <class T, class Enable = void>
struct ValueTraits;  // section 7

template <class T>
const TypeDesc& DescribeType() {
  return ValueTraits<T>::Desc();
}

namespace detail {
template <class T, class = void>
struct HasTake : std::false_type {};
template <class T>
struct HasTake<T, std::void_t<decltype(ValueTraits<T>::Take(std::declval<Value&>(),
                                                            std::declval<T&>()))>>
    : std::true_type {};
// ValueTraits<T>::Take when the type has one (it moves out of the value), else Unbox.
template <class T>
bool TakeInto(Value& v, T& out) {
  if constexpr (HasTake<T>::value) {
    return ValueTraits<T>::Take(v, out);
  } else {
    return ValueTraits<T>::Unbox(v, out);
  }
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// 3. Enums

struct EnumEntry {
  std::string_view name;
  std::int32_t value;
};

// Declared next to an enum as a constexpr function found by argument-dependent lookup:
//
//   inline constexpr base::EnumEntry kTypeNames[] = {{"FadeIn", 0}, {"FadeOut", 1}, ...};
//   constexpr base::EnumTable DescribeEnum(Type) { return {"Ns.Outer+Type", kTypeNames}; }
struct EnumTable {
  std::string_view fullName;
  std::span<const EnumEntry> entries;

  // Name of a value, or null when no member has it.
  const std::string_view* NameOf(std::int32_t value) const;
  // Value of a member name, exact or ignoring ASCII case.
  std::optional<std::int32_t> Find(std::string_view name, bool ignoreCase = false) const;
};

// ---------------------------------------------------------------------------------------------
// 4. TypeInfo

// Ordinal (byte-wise) comparison used to sort stored member names.
bool MemberNameLess(std::string_view a, std::string_view b);

struct MemberInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  bool isProperty = false;
  // The class whose Describe() declared the member.
  const TypeInfo* declaringType = nullptr;

  // `object` points at an instance of the TypeInfo that lists this member (see ObjectRef).
  Value Get(const void* object) const { return get(object); }
  // False when the value does not fit the member's type (kind, null, class); the member is
  // then unchanged.
  bool Set(void* object, const Value& value) const { return set(object, value); }
  // As Set, but may move the value's contents into the member (readers that build a value
  // only to store it use this to save a copy); `value` is unchanged when this fails.
  bool Take(void* object, Value& value) const { return take ? take(object, value) : set(object, value); }

  std::function<Value(const void*)> get;
  std::function<bool(void*, const Value&)> set;
  std::function<bool(void*, Value&)> take;  // optional; fields have it

  // Fields of the plain types below can be written in place, without boxing a Value:
  // `address(object)` is the field inside `object` (same pointer rule as Get), of the C++
  // type that `slot` names. None for properties and fields of every other type.
  enum class Slot : std::uint8_t { None, Bool, Int32, Float, String, NullableString };
  Slot slot = Slot::None;
  std::function<void*(void*)> address;
};

class TypeInfo {
 public:
  const std::string& FullName() const { return fullName_; }
  const TypeInfo* Base() const { return base_; }
  std::type_index CppType() const { return cppType_; }
  bool IsAbstract() const { return !factory_; }
  // sizeof the class: what one instance takes, for readers that account for what they build.
  std::size_t InstanceSize() const { return instanceSize_; }

  // A new default instance; empty for abstract classes.
  ObjectRef Create() const;

  // Members in stored order (fields sorted, then properties sorted; inherited ones included).
  const std::vector<MemberInfo>& Members() const { return members_; }
  // The same members in declaration order, base classes first.
  const std::vector<const MemberInfo*>& DeclaredMembers() const { return declared_; }
  // Exact name; null when absent.
  const MemberInfo* FindMember(std::string_view name) const;

  // Whether this is `other` or derives from it.
  bool IsA(const TypeInfo& other) const;
  // Converts a pointer to an instance of this class into a pointer to its base `target`;
  // null when `target` is not this class or one of its bases.
  void* UpcastTo(void* object, const TypeInfo& target) const;
  const void* UpcastTo(const void* object, const TypeInfo& target) const {
    return UpcastTo(const_cast<void*>(object), target);
  }

 private:
  template <class T>
  friend class TypeBuilder;
  template <class T>
  friend const TypeInfo& TypeOf();
  TypeInfo() : cppType_(typeid(void)) {}
  void Finish(std::vector<MemberInfo> own);

  std::string fullName_;
  const TypeInfo* base_ = nullptr;
  void* (*toBase_)(void*) = nullptr;
  std::type_index cppType_;
  std::shared_ptr<void> (*factory_)() = nullptr;
  std::size_t instanceSize_ = 0;
  std::vector<MemberInfo> members_;
  std::vector<const MemberInfo*> declared_;
};

// ---------------------------------------------------------------------------------------------
// 5. TypeBuilder

template <class T>
class TypeBuilder {
 public:
  TypeBuilder& Name(std::string fullName) {
    info_.fullName_ = std::move(fullName);
    return *this;
  }
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>, "Base<B>() needs a base class of T");
    info_.base_ = &TypeOf<B>();
    info_.toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }
  // Marks a class that is never created from stored data (no factory).
  TypeBuilder& Abstract() {
    info_.factory_ = nullptr;
    return *this;
  }

  template <class V>
  TypeBuilder& Field(std::string name, V T::*field) {
    MemberInfo m;
    m.name = std::move(name);
    m.type = &DescribeType<V>();
    m.isProperty = false;
    m.get = [field](const void* o) { return ValueTraits<V>::Box(static_cast<const T*>(o)->*field); };
    m.set = [field](void* o, const Value& v) {
      return ValueTraits<V>::Unbox(v, static_cast<T*>(o)->*field);
    };
    m.take = [field](void* o, Value& v) { return detail::TakeInto<V>(v, static_cast<T*>(o)->*field); };
    m.slot = SlotOf<V>();
    if (m.slot != MemberInfo::Slot::None) {
      m.address = [field](void* o) -> void* { return &(static_cast<T*>(o)->*field); };
    }
    own_.push_back(std::move(m));
    return *this;
  }

  // A read-write property: `get(const T&)` returns the value (convertible to V), `set(T&, V)`.
  template <class V, class Get, class Set>
  TypeBuilder& Property(std::string name, Get get, Set set) {
    MemberInfo m;
    m.name = std::move(name);
    m.type = &DescribeType<V>();
    m.isProperty = true;
    m.get = [get](const void* o) { return ValueTraits<V>::Box(V(get(*static_cast<const T*>(o)))); };
    m.set = [set](void* o, const Value& v) {
      V tmp{};
      if (!ValueTraits<V>::Unbox(v, tmp)) return false;
      set(*static_cast<T*>(o), std::move(tmp));
      return true;
    };
    own_.push_back(std::move(m));
    return *this;
  }

 private:
  template <class U>
  friend const TypeInfo& TypeOf();
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class V>
  static constexpr MemberInfo::Slot SlotOf() {
    if constexpr (std::is_same_v<V, bool>) return MemberInfo::Slot::Bool;
    if constexpr (std::is_same_v<V, std::int32_t>) return MemberInfo::Slot::Int32;
    if constexpr (std::is_same_v<V, float>) return MemberInfo::Slot::Float;
    if constexpr (std::is_same_v<V, std::string>) return MemberInfo::Slot::String;
    if constexpr (std::is_same_v<V, NullableString>) return MemberInfo::Slot::NullableString;
    return MemberInfo::Slot::None;
  }
  TypeInfo& info_;
  std::vector<MemberInfo> own_;
};

// The one TypeInfo of class T, built on first use from T::Describe. It lives for the whole
// process; registration only makes it findable by name and by dynamic type.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = [] {
    auto* ti = new TypeInfo();  // never freed: referenced from static tables for the whole run
    ti->cppType_ = std::type_index(typeid(T));
    ti->instanceSize_ = sizeof(T);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      ti->factory_ = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
    TypeBuilder<T> b(*ti);
    T::Describe(b);
    ti->Finish(std::move(b.own_));
    return ti;
  }();
  return *info;
}

// ---------------------------------------------------------------------------------------------
// 6. TypeRegistry

class TypeRegistry {
 public:
  // The process-wide registry (the binary object format and other walkers use it).
  // There is only this one: MakeRef and ObjectCast find dynamic classes through it.
  static TypeRegistry& Global();

  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // Makes T findable, together with its bases and the declared classes of its members.
  // Registering again is a no-op. A second class with the same stored name is refused with an
  // error log line (the first stays).
  template <class T>
  const TypeInfo& Register() {
    const TypeInfo& ti = TypeOf<T>();
    Add(ti);
    return ti;
  }
  void Add(const TypeInfo& type);

  const TypeInfo* Find(std::string_view fullName) const;
  const TypeInfo* Find(std::type_index cppType) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // Every registered class, in registration order.
  std::vector<const TypeInfo*> All() const;

  // Forgets every registration (tests register again afterwards).
  void Reset();

 private:
  TypeRegistry() = default;
  void AddLocked(const TypeInfo& type);
  mutable std::mutex mutex_;
  std::vector<const TypeInfo*> order_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// A reference to `object` as its most-derived registered class (found through the global
// registry), or as T when that class is not registered. Empty for null.
template <class T>
ObjectRef MakeRef(const std::shared_ptr<T>& object) {
  if (!object) return {};
  if constexpr (std::is_polymorphic_v<T>) {
    const TypeInfo* dyn = TypeRegistry::Global().Find(std::type_index(typeid(*object)));
    if (dyn && dyn->IsA(TypeOf<T>())) {
      // dynamic_cast<void*> gives the complete object, which is the dynamic class's address.
      void* whole = dynamic_cast<void*>(const_cast<std::remove_cv_t<T>*>(object.get()));
      return {std::shared_ptr<void>(object, whole), dyn};
    }
  }
  return {std::shared_ptr<void>(object, const_cast<std::remove_cv_t<T>*>(object.get())), &TypeOf<T>()};
}

// The object as a T (shared ownership kept); null when it is not a T.
template <class T>
std::shared_ptr<T> ObjectCast(const ObjectRef& ref) {
  if (!ref) return nullptr;
  void* p = ref.type->UpcastTo(ref.ptr.get(), TypeOf<T>());
  if (!p) return nullptr;
  return std::shared_ptr<T>(ref.ptr, static_cast<T*>(p));
}

// ---------------------------------------------------------------------------------------------
// 7. ValueTraits: Desc() describes the type, Box() makes a Value, Unbox() fills a member and
// returns false (leaving it unchanged) when the value does not fit.

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(&T::Describe)>> : std::true_type {};

template <TypeKind K, class P>
struct Primitive {
  static const TypeDesc& Desc() {
    static const TypeDesc d{K};
    return d;
  }
  static Value Box(P v) { return Value(v); }
  static bool Unbox(const Value& v, P& out) {
    if constexpr (std::is_same_v<P, bool>) {
      if (auto x = v.AsBool()) return out = *x, true;
    } else if constexpr (std::is_same_v<P, std::int32_t>) {
      if (auto x = v.AsInt32()) return out = *x, true;
    } else if constexpr (std::is_same_v<P, std::uint32_t>) {
      if (auto x = v.AsUInt32()) return out = *x, true;
    } else if constexpr (std::is_same_v<P, std::int64_t>) {
      if (auto x = v.AsInt64()) return out = *x, true;
    } else if constexpr (std::is_same_v<P, std::uint64_t>) {
      if (auto x = v.AsUInt64()) return out = *x, true;
    } else if constexpr (std::is_same_v<P, float>) {
      if (auto x = v.AsFloat()) return out = *x, true;
    } else if constexpr (std::is_same_v<P, double>) {
      if (auto x = v.AsDouble()) return out = *x, true;
    }
    return false;
  }
};
}  // namespace detail

template <>
struct ValueTraits<bool> : detail::Primitive<TypeKind::Bool, bool> {};
template <>
struct ValueTraits<std::int32_t> : detail::Primitive<TypeKind::Int32, std::int32_t> {};
template <>
struct ValueTraits<std::uint32_t> : detail::Primitive<TypeKind::UInt32, std::uint32_t> {};
template <>
struct ValueTraits<std::int64_t> : detail::Primitive<TypeKind::Int64, std::int64_t> {};
template <>
struct ValueTraits<std::uint64_t> : detail::Primitive<TypeKind::UInt64, std::uint64_t> {};
template <>
struct ValueTraits<float> : detail::Primitive<TypeKind::Float, float> {};
template <>
struct ValueTraits<double> : detail::Primitive<TypeKind::Double, double> {};

template <>
struct ValueTraits<std::string> {
  static const TypeDesc& Desc() {
    static const TypeDesc d{TypeKind::String};
    return d;
  }
  static Value Box(const std::string& v) { return Value(v); }
  static bool Unbox(const Value& v, std::string& out) {
    if (auto s = v.AsString()) return out = *s, true;
    return false;
  }
  static bool Take(Value& v, std::string& out) {
    if (auto s = v.MutableString()) return out = std::move(*s), true;
    return false;
  }
};

// Optional (nullable) form of any supported value type: nullable strings, lists,
// dictionaries and numbers.
template <class T>
struct ValueTraits<std::optional<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc x = ValueTraits<T>::Desc();
      x.nullable = true;
      return x;
    }();
    return d;
  }
  static Value Box(const std::optional<T>& v) { return v ? ValueTraits<T>::Box(*v) : Value(); }
  static bool Unbox(const Value& v, std::optional<T>& out) {
    if (v.IsNull()) return out.reset(), true;
    T tmp{};
    if (!ValueTraits<T>::Unbox(v, tmp)) return false;
    out = std::move(tmp);
    return true;
  }
  static bool Take(Value& v, std::optional<T>& out) {
    if (v.IsNull()) return out.reset(), true;
    T tmp{};
    if (!detail::TakeInto<T>(v, tmp)) return false;
    out = std::move(tmp);
    return true;
  }
};

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc& Desc() {
    static constexpr EnumTable table = DescribeEnum(E{});
    static const TypeDesc d{TypeKind::Enum, false, nullptr, false, &table};
    return d;
  }
  static Value Box(E v) { return Value(static_cast<std::int32_t>(v)); }
  static bool Unbox(const Value& v, E& out) {
    if (auto x = v.AsInt32()) return out = static_cast<E>(*x), true;
    return false;
  }
};

template <class T>
struct ValueTraits<std::shared_ptr<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d{TypeKind::Object, true, &TypeOf<T>};
    return d;
  }
  static Value Box(const std::shared_ptr<T>& v) { return Value(MakeRef(v)); }
  static bool Unbox(const Value& v, std::shared_ptr<T>& out) {
    if (v.IsNull()) return out.reset(), true;
    const ObjectRef* r = v.AsObject();
    if (!r) return false;
    auto p = ObjectCast<T>(*r);
    if (!p) return false;
    out = std::move(p);
    return true;
  }
  static bool Take(Value& v, std::shared_ptr<T>& out) {
    if (v.IsNull()) return out.reset(), true;
    ObjectRef* r = v.MutableObject();
    if (!r || !*r) return false;
    void* p = r->type->UpcastTo(r->ptr.get(), TypeOf<T>());
    if (!p) return false;
    out = std::shared_ptr<T>(std::move(r->ptr), static_cast<T*>(p));
    return true;
  }
};

// A registered class held by value (a structure): never null.
template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_class_v<T> && detail::HasDescribe<T>::value>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d{TypeKind::Object, false, &TypeOf<T>, true};
    return d;
  }
  static Value Box(const T& v) { return Value(MakeRef(std::make_shared<T>(v))); }
  static bool Unbox(const Value& v, T& out) {
    const ObjectRef* r = v.AsObject();
    if (!r) return false;
    auto p = ObjectCast<T>(*r);
    if (!p) return false;
    out = *p;
    return true;
  }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d{TypeKind::List, false, nullptr, false, nullptr, &DescribeType<T>()};
    return d;
  }
  static Value Box(const std::vector<T>& v) {
    ValueList out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(ValueTraits<T>::Box(e));
    return Value(std::move(out));
  }
  static bool Unbox(const Value& v, std::vector<T>& out) {
    const ValueList* l = v.AsList();
    if (!l) return false;
    std::vector<T> tmp;
    tmp.reserve(l->size());
    for (const auto& e : *l) {
      T x{};
      if (!ValueTraits<T>::Unbox(e, x)) return false;
      tmp.push_back(std::move(x));
    }
    out = std::move(tmp);
    return true;
  }
  // Moves the elements out when the list is the value's own and every element fits (checked
  // first, so that a list that does not fit is left as it was); else as Unbox.
  static bool Take(Value& v, std::vector<T>& out)
    requires detail::IsSharedPtr<T>::value
  {
    ValueList* l = v.MutableList();
    if (!l) return Unbox(v, out);
    const TypeInfo& element = TypeOf<typename T::element_type>();
    for (const Value& e : *l) {
      const ObjectRef* r = e.AsObject();
      if (!e.IsNull() && (!r || !r->type->IsA(element))) return false;
    }
    std::vector<T> tmp;
    tmp.reserve(l->size());
    for (Value& e : *l) {
      T x{};
      ValueTraits<T>::Take(e, x);
      tmp.push_back(std::move(x));
    }
    out = std::move(tmp);
    return true;
  }
};

template <class K, class V, class H>
struct ValueTraits<OrderedMap<K, V, H>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d{TypeKind::Dict, false, nullptr, false, nullptr, &DescribeType<V>(),
                            &DescribeType<K>()};
    return d;
  }
  static Value Box(const OrderedMap<K, V, H>& m) {
    ValueDict out;
    out.reserve(m.size());
    for (const auto& [k, v] : m) out.emplace_back(ValueTraits<K>::Box(k), ValueTraits<V>::Box(v));
    return Value(std::move(out));
  }
  // A repeated key keeps its first place and takes the later value.
  static bool Unbox(const Value& v, OrderedMap<K, V, H>& out) {
    const ValueDict* d = v.AsDict();
    if (!d) return false;
    OrderedMap<K, V, H> tmp;
    tmp.reserve(d->size());
    for (const auto& [kv, vv] : *d) {
      K k{};
      V x{};
      if (!ValueTraits<K>::Unbox(kv, k) || !ValueTraits<V>::Unbox(vv, x)) return false;
      tmp.Set(k, std::move(x));
    }
    out = std::move(tmp);
    return true;
  }
};

}  // namespace base
