#pragma once
// The binary object format: a graph of registered data objects as a compact image and back.
// The layout is described in docs/binary-object-format.md. Classes take part through the type
// registry (base/TypeRegistry.h): the writer walks their member tables, the reader creates
// instances by stored type name and assigns members by stored member name.
//
// Sections: options and tags, the read stream, the serializer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Bytes.h"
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
  // Receives every report of the read; none: reports are dropped (a header that is not this
  // format is still logged as "unsupported format").
  std::function<void(const std::string&)> onError;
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

class TbsdReadStream {
 public:
  TbsdReadStream(base::Bytes owned, base::ByteSpan view);
  TbsdReadStream(const TbsdReadStream&) = delete;
  TbsdReadStream& operator=(const TbsdReadStream&) = delete;

  TbsdCursor& Cursor() { return cursor_; }
  base::ByteSpan Body() const { return body_; }

  // Reads the type table and the string pool. False after reporting too many types.
  bool ReadTables(const std::function<void(const std::string&)>& report);
  const std::vector<TypeEntry>& Types() const { return types_; }
  const std::vector<std::string>& Pool() const { return pool_; }

  // A pool index in the width the pool's size dictates; an index outside the pool fails.
  std::uint32_t ReadPoolIndex();
  const std::string& ReadPooledString();

  // What reading may build is bounded by the body's size: a one-byte tag can make a whole
  // object and a two-byte pool reference can copy a long string, so a small hostile image
  // could otherwise ask for far more memory than exists. Every value read is charged an
  // estimate of what it builds; past the budget the read fails.
  static constexpr std::size_t kValueCost = 32;
  static constexpr std::size_t kObjectCost = 256;
  static constexpr std::size_t kBaseBudget = 64u * 1024 * 1024;
  static constexpr std::size_t kBudgetPerByte = 32;
  void Charge(std::size_t bytes);

 private:
  base::Bytes owned_;
  base::ByteSpan body_;
  TbsdCursor cursor_;
  std::vector<TypeEntry> types_;
  std::vector<std::string> pool_;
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
  // Problems the format tolerates are reported through `onError` and give null for the
  // image or for the value concerned; a malformed body (it ends early, a pool index outside
  // the pool, an enum name that names no member, nesting beyond kMaxDepth) throws TbsdError.
  template <class T>
  static T Deserialize(base::ByteSpan bytes, const DeserializeOptions* options = nullptr) {
    static_assert(IsNullable<T>::value, "Deserialize<T> needs a type that can hold null");
    T out{};
    const base::Value v = DeserializeValue(bytes, base::ValueTraits<T>::Desc(), options);
    if (v.IsNull()) return out;
    if (!base::ValueTraits<T>::Unbox(v, out)) {
      ReportInvalidRoot(v, base::ValueTraits<T>::Desc(), options);
      return T{};
    }
    return out;
  }
  // The boxed value read with `target` as the root's type; null after a report.
  static base::Value DeserializeValue(base::ByteSpan bytes, const base::TypeDesc& target,
                                      const DeserializeOptions* options);

  // The untyped reading: objects as "$type" plus members, in stored order. Null (after a
  // report) for an image that is not readable; throws TbsdError for a malformed body.
  static TbsdValue Deserialize(base::ByteSpan bytes, const DeserializeOptions* options = nullptr);

  // The body of the image, decompressed, positioned at its start; null after a report.
  static std::unique_ptr<TbsdReadStream> CreateReadStream(base::ByteSpan bytes,
                                                          const DeserializeOptions* options);

 private:
  template <class T>
  struct IsNullable : std::false_type {};
  template <class T>
  struct IsNullable<std::shared_ptr<T>> : std::true_type {};
  template <class T>
  struct IsNullable<std::optional<T>> : std::true_type {};
  static void ReportInvalidRoot(const base::Value& v, const base::TypeDesc& target,
                                const DeserializeOptions* options);
};

}  // namespace Corvanta::Player
