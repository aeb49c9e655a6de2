#pragma once
// The binary object format: a graph of registered data objects as a compact image and back.
// The layout is described in docs/binary-object-format.md. Classes take part through the type
// registry (base/TypeRegistry.h): the writer walks their member tables, the reader creates
// instances by stored type name and assigns members by stored member name.
//
// Sections: options and tags, the read stream, the serializer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Bytes.h"
#include "base/Result.h"
#include "base/TypeRegistry.h"
#include "player/data/TbsdCursor.h"
#include "player/data/TbsdValue.h"

namespace Corvanta::Player {

// ---------------------------------------------------------------------------------------------
// Options and tags

enum class Compression : std::uint8_t { None = 0, Zlib = 1, Deflate = 2 };

struct SerializeOptions {
  // Enums as their member name (pooled like strings) instead of their number.
  bool enumsAsStrings = false;
  Compression compression = Compression::Zlib;
};

struct DeserializeOptions {
  // Makes an instance for a stored type name that no registered class has; an empty result
  // leaves that object null without a report.
  std::function<base::ObjectRef(const std::string&)> typeFactory;
};

enum class ValueTag : std::uint8_t {
  Int = 248,
  Float = 249,
  String = 250,
  PooledString = 251,
  List = 252,
  Dictionary = 253,
  Reserved = 254,
  Null = 255,
};

// One row of the type table.
struct TypeEntry {
  std::uint8_t index = 0;
  std::string typeName;
  std::vector<std::string> members;
};

// ---------------------------------------------------------------------------------------------
// The read stream: an image's decompressed body, positioned at its start, then its tables.
// Its reads throw TbsdError for a malformed body; the serializer's Deserialize turns that into
// a failed result.

class TbsdReadStream {
 public:
  TbsdReadStream(base::Bytes owned, base::ByteSpan view);
  TbsdReadStream(const TbsdReadStream&) = delete;
  TbsdReadStream& operator=(const TbsdReadStream&) = delete;

  TbsdCursor& Cursor() { return cursor_; }
  base::ByteSpan Body() const { return body_; }

  // Reads the type table and the string pool (more than 127 types is a malformed body here).
  void ReadTables();
  const std::vector<TypeEntry>& Types() const { return types_; }
  // Pooled strings, shared with every untyped value that refers to them.
  const std::vector<TbsdText>& Pool() const { return pool_; }

  // A pool index in the width the pool's size dictates; an index outside the pool fails.
  std::uint32_t ReadPoolIndex();
  const TbsdText& ReadPooledString() { return pool_[ReadPoolIndex()]; }

  // What reading may build is bounded by the body's size: a one-byte tag can make a whole
  // object and a two-byte pool reference can copy a long string, so a small hostile image
  // could otherwise ask for far more memory than exists. Readers charge what they are about to
  // allocate, in bytes as the allocator hands them out (HeapCost), before they allocate it;
  // past the budget the read fails, so that the peak of a read stays below the body plus the
  // budget whatever the image says.
  static constexpr std::size_t kBaseBudget = 16u * 1024 * 1024;
  static constexpr std::size_t kBudgetPerByte = 8;
  void Charge(std::size_t bytes);
  std::size_t Budget() const { return budget_; }
  std::size_t Spent() const { return spent_; }
  // What one heap allocation of `bytes` really takes (the allocator's header and rounding).
  static constexpr std::size_t HeapCost(std::size_t bytes) {
    return bytes == 0 ? 0 : std::max<std::size_t>(32, (bytes + 8 + 15) & ~std::size_t{15});
  }
  // What a std::string of `length` characters takes beyond its own object.
  static constexpr std::size_t StringCost(std::size_t length) { return length > 15 ? HeapCost(length + 1) : 0; }

 private:
  base::Bytes owned_;
  base::ByteSpan body_;
  TbsdCursor cursor_;
  std::vector<TypeEntry> types_;
  std::vector<TbsdText> pool_;
  std::size_t budget_;
  std::size_t spent_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The serializer

class BinarySerializer {
 public:
  static constexpr std::uint8_t Magic[4] = {0x54, 0x42, 0x53, 0x44};  // "TBSD"
  static constexpr std::uint8_t Version = 2;
  static constexpr std::size_t kMaxTypes = 127;
  // Bounds on what an image may make the reader do.
  static constexpr std::size_t kMaxBodySize = 32u * 1024 * 1024;
  static constexpr int kMaxDepth = 1000;

  // The image of `value` (any type the registry can box: a shared pointer to a registered
  // class, a list, a dictionary, a string, a number), or nullopt when the graph holds more
  // than 127 classes, the compression is unknown or compression fails. Throws TbsdError for a
  // value of an unsupported primitive type ("BinarySerializer: unsupported type ..."), a
  // cycle in the graph or nesting beyond kMaxDepth.
  template <class T>
  static std::optional<base::Bytes> Serialize(const T& value,
                                              const SerializeOptions* options = nullptr) {
    return SerializeValue(base::ValueTraits<T>::Box(value), &base::ValueTraits<T>::Desc(),
                          options);
  }
  static std::optional<base::Bytes> Serialize(std::nullptr_t,
                                              const SerializeOptions* options = nullptr) {
    return SerializeValue(base::Value(), nullptr, options);
  }
  static std::optional<base::Bytes> SerializeValue(const base::Value& value,
                                                   const base::TypeDesc* type,
                                                   const SerializeOptions* options);

  // Reads an image as T, which holds null: a shared pointer to a registered class or an
  // optional list, dictionary, string or number. Null bytes (a span without data) give null.
  // The result fails (and the failure is logged) for an image that cannot be read as a whole:
  // not this format, an unknown version or compression, a body that does not inflate, more
  // than 127 types, a malformed body (it ends early, a pool index outside the pool, an enum
  // name that names no member, nesting beyond kMaxDepth, more than the read budget), or a root
  // that is not a T. Problems the format tolerates (an unknown class, a value that does not fit
  // its member) leave null for the value concerned and are logged as warnings, at most
  // kMaxReports of them per read. Never throws.
  template <class T>
  static base::Result<T> Deserialize(base::ByteSpan bytes, const DeserializeOptions* options = nullptr) {
    static_assert(IsNullable<T>::value, "Deserialize<T> needs a type that can hold null");
    base::Result<base::Value> v = DeserializeValue(bytes, base::ValueTraits<T>::Desc(), options);
    if (!v) return base::Result<T>::FailureOf(v);
    T out{};
    if (v->IsNull()) return out;
    if (!base::detail::TakeInto<T>(*v, out)) return base::Result<T>::Failure(InvalidRoot(*v, base::ValueTraits<T>::Desc()));
    return out;
  }
  // The boxed value read with `target` as the root's type.
  static base::Result<base::Value> DeserializeValue(base::ByteSpan bytes, const base::TypeDesc& target,
                                                    const DeserializeOptions* options);

  // The untyped reading: objects as "$type" plus members, in stored order. Fails as the typed
  // reading does for an image that cannot be read as a whole.
  static base::Result<TbsdValue> Deserialize(base::ByteSpan bytes, const DeserializeOptions* options = nullptr);

  // The body of the image, decompressed, positioned at its start; a failure for a header that
  // is not this format or a body that does not inflate.
  static base::Result<std::unique_ptr<TbsdReadStream>> CreateReadStream(base::ByteSpan bytes);

  // At most this many tolerated problems are logged for one read; one more line counts the rest.
  static constexpr int kMaxReports = 16;

 private:
  template <class T>
  struct IsNullable : std::false_type {};
  template <class T>
  struct IsNullable<std::shared_ptr<T>> : std::true_type {};
  template <class T>
  struct IsNullable<std::optional<T>> : std::true_type {};
  static std::string InvalidRoot(const base::Value& v, const base::TypeDesc& target);
};

}  // namespace Corvanta::Player
