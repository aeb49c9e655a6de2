/*
 * Writes object graphs as binary images and reads them back, either into registered classes or
 * into untyped values. Writing walks the graph twice: Count numbers the classes and counts the
 * strings, then Body emits type table, string pool and values, and SerializeValue puts the header
 * in front. Reading opens a stream from the header, loads the two tables and then runs one of two
 * recursive readers; the tables come first because type tags and pool indices refer to them. Both
 * readers charge what they build to the stream's budget. Malformed data throws TbsdError, which
 * ReadImage turns into a failed result.
 */
#include "player/data/BinarySerializer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/Codecs.h"
#include "base/Log.h"
#include "base/Numbers.h"

// Sections: reporting, header, read stream, writer, typed reader, untyped reader.

namespace Corvanta::Player {

namespace {

using base::TypeDesc;
using base::TypeKind;
using base::Value;
using base::ValueKind;

// ---------------------------------------------------------------------------------------------
// Reporting

// Problems a read tolerates (the value concerned becomes null), logged as warnings: at most
// kMaxReports lines per read, then one line that counts the rest, so that a hostile image of a
// million misfits cannot flood the log.
class Reporter {
 public:
  explicit Reporter(const DeserializeOptions* options) : options_(options) {}
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;
  // The summary appears when the reporter is destroyed, so it has to live for the whole read. With
  // three reports over the limit the line counts 3.
  ~Reporter() {
    if (count_ > BinarySerializer::kMaxReports) {
      base::LogWarning("BinarySerializer: " + std::to_string(count_ - BinarySerializer::kMaxReports) +
                       " more reports of this read left out");
    }
  }
  void operator()(const std::string& text) {
    // Counting continues past the limit because the destructor needs the total.
    if (++count_ <= BinarySerializer::kMaxReports) base::LogWarning("BinarySerializer: " + text);
  }
  const DeserializeOptions* Options() const { return options_; }

 private:
  // Borrowed and possibly null; the options have to outlive the read.
  const DeserializeOptions* options_;
  int count_ = 0;
};

// Errors that arrive as TbsdError texts already carry the prefix, so it is added only where it is
// missing.
template <class T>
base::Result<T> Failed(const std::string& text) {
  return base::Result<T>::Failure(text.rfind("BinarySerializer: ", 0) == 0 ? text : "BinarySerializer: " + text);
}

// Gives the .NET name of what the value holds; an object answers with its own class name instead
// of a fixed one.
std::string ValueTypeName(const Value& v) {
  switch (v.Kind()) {
    case ValueKind::Null: return "null";
    case ValueKind::Bool: return "System.Boolean";
    case ValueKind::Int32: return "System.Int32";
    case ValueKind::UInt32: return "System.UInt32";
    case ValueKind::Int64: return "System.Int64";
    case ValueKind::UInt64: return "System.UInt64";
    case ValueKind::Float: return "System.Single";
    case ValueKind::Double: return "System.Double";
    case ValueKind::String: return "System.String";
    case ValueKind::Object: return v.AsObject()->type->FullName();
    case ValueKind::List: return "System.Object[]";
    case ValueKind::Dict: return "System.Collections.Generic.Dictionary`2[System.Object,System.Object]";
  }
  return "";
}

// A type's name without its namespace, outer class or type arguments, as read reports give
// it ("Int32", "Episode", "List`1"); only the unsupported-type error names the full type.
std::string ShortTypeName(const std::string& full) {
  std::string name = full;
  std::string suffix;
  // The array suffix is set aside first, since the cut at '[' below would remove it:
  // "System.Object[]" ends as "Object[]".
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0) {
    suffix = "[]";
    name.resize(name.size() - 2);
  }
  // Type arguments go before the last dot is searched, because they contain dots themselves.
  // "System.Collections.Generic.Dictionary`2[System.Object,System.Object]" is first cut to
  // "System.Collections.Generic.Dictionary`2" and then to "Dictionary`2".
  const std::size_t args = name.find('[');
  if (args != std::string::npos) name.resize(args);
  const std::size_t cut = name.find_last_of(".+");
  if (cut != std::string::npos) name.erase(0, cut + 1);
  return name + suffix;
}
std::string ShortName(const Value& v) { return ShortTypeName(ValueTypeName(v)); }
std::string ShortName(const TypeDesc& t) { return ShortTypeName(t.Name()); }

// The walks over values recurse once per nesting level, so this limit bounds the call stack. A
// depth equal to kMaxDepth still passes.
void CheckDepth(int depth) {
  if (depth > BinarySerializer::kMaxDepth) {
    throw TbsdError("BinarySerializer: nesting deeper than " +
                    std::to_string(BinarySerializer::kMaxDepth));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header

base::Result<std::unique_ptr<TbsdReadStream>> BinarySerializer::CreateReadStream(base::ByteSpan bytes) {
  using R = std::unique_ptr<TbsdReadStream>;
  // The length is tested first so that the comparison and the version byte at offset 4 stay inside
  // the image.
  if (bytes.size() < sizeof Magic + 4 || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
    return Failed<R>("unsupported format");
  }
  const std::uint8_t version = bytes[4];
  if (version == 0 || version > Version) return Failed<R>("unsupported version " + std::to_string(version));
  // A version 1 body starts right after the version byte and is not compressed. The stream owns
  // nothing here and views the caller's bytes, which must outlive it.
  if (version == 1) return std::make_unique<TbsdReadStream>(base::Bytes(), bytes.subspan(5));
  // Version 2: compression, body length and CRC-32 (both informational, not checked).
  if (bytes.size() < 14) return Failed<R>("BinarySerializer: unexpected end of data");
  const std::uint8_t compression = bytes[5];
  const base::ByteSpan rest = bytes.subspan(14);
  if (compression == static_cast<std::uint8_t>(Compression::None)) {
    // As in version 1, an uncompressed body is viewed in the caller's buffer and not copied.
    return std::make_unique<TbsdReadStream>(base::Bytes(), rest);
  }
  if (compression != static_cast<std::uint8_t>(Compression::Zlib) &&
      compression != static_cast<std::uint8_t>(Compression::Deflate)) {
    return Failed<R>("unsupported compression " + std::to_string(compression));
  }
  // The image ends with its compressed stream; bytes after it (the zero padding of a
  // decrypted download, a longer buffer) are never read.
  auto body = base::Inflate(rest,
                            compression == static_cast<std::uint8_t>(Compression::Zlib)
                                ? base::DeflateFormat::Zlib
                                : base::DeflateFormat::Raw,
                            kMaxBodySize, /*ignoreTrailing=*/true);
  if (!body) return Failed<R>("unable to decompress data");
  base::Bytes owned = std::move(*body);
  // The view is taken before the buffer moves into the stream, and relies on the move leaving the
  // storage where it is.
  const base::ByteSpan view(owned.data(), owned.size());
  return std::make_unique<TbsdReadStream>(std::move(owned), view);
}

// ---------------------------------------------------------------------------------------------
// Read stream

TbsdReadStream::TbsdReadStream(base::Bytes owned, base::ByteSpan view)
    : owned_(std::move(owned)), body_(view), cursor_(view), budget_(kBaseBudget + kBudgetPerByte * view.size()) {}

// Adds to a running total that is not reduced when something is freed, so the budget limits the
// sum of what a read builds, not its peak. The allowance grows with the size of the body, which
// lets large images build more than small ones.
void TbsdReadStream::Charge(std::size_t bytes) {
  spent_ += bytes;
  if (spent_ > budget_) {
    throw TbsdError("BinarySerializer: the image expands beyond its read budget of " + std::to_string(budget_) +
                    " bytes");
  }
}

// Loads the type table and then the string pool, leaving the cursor at the root value. It has to
// run once before a reader is constructed, as the readers size their own tables from the type
// table.
void TbsdReadStream::ReadTables() {
  const std::int32_t count = cursor_.ReadInt32();
  if (count < 0) throw TbsdError("BinarySerializer: negative count " + std::to_string(count));
  // A type index shares its one tag byte with the ValueTag codes, which is why the table is
  // capped.
  if (static_cast<std::size_t>(count) > BinarySerializer::kMaxTypes) {
    throw TbsdError("BinarySerializer: unimplemented extended types " + std::to_string(count) + " > 127\n");
  }
  // Each entry takes at least its name's length byte and its member count.
  if (static_cast<std::size_t>(count) > cursor_.Left() / 2) {
    throw TbsdError("BinarySerializer: unexpected end of data");
  }
  types_.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TypeEntry& e = types_[static_cast<std::size_t>(i)];
    e.index = static_cast<std::uint8_t>(i);
    e.typeName = cursor_.ReadText();
    const std::uint8_t members = cursor_.ReadByte();
    // Each member name takes at least its length byte, so a count larger than the bytes left
    // cannot be met and is refused before room is reserved for it.
    if (members > cursor_.Left()) throw TbsdError("BinarySerializer: unexpected end of data");
    Charge(StringCost(e.typeName.size()) + HeapCost(members * sizeof(std::string)));
    e.members.reserve(members);
    for (std::uint8_t m = 0; m < members; ++m) {
      e.members.push_back(cursor_.ReadText());
      Charge(StringCost(e.members.back().size()));
    }
  }
  const std::int32_t poolSize = cursor_.ReadCount(1);
  // The pool's array is charged before it is reserved, so that an oversized count ends in an error
  // and not in a huge allocation.
  Charge(HeapCost(static_cast<std::size_t>(poolSize) * sizeof(TbsdText)));
  pool_.reserve(static_cast<std::size_t>(poolSize));
  for (std::int32_t i = 0; i < poolSize; ++i) {
    std::string text = cursor_.ReadText();
    Charge(HeapCost(16 + sizeof(std::string)) + StringCost(text.size()));
    // Entries are held by shared pointer so that the untyped reader can hand them out without
    // copying the text.
    pool_.push_back(std::make_shared<const std::string>(std::move(text)));
  }
}

// The width of an index depends on the size of the whole pool: 255 entries use one byte, 256 and
// up to 65535 use two, 65536 use four. Writer::WriteString picks the width by the same thresholds,
// and the two must change together.
std::uint32_t TbsdReadStream::ReadPoolIndex() {
  std::uint32_t index;
  if (pool_.size() < 256) {
    index = cursor_.ReadByte();
  } else if (pool_.size() <= 65535) {
    index = cursor_.ReadUInt16();
  } else {
    index = cursor_.ReadUInt32();
  }
  // With an empty pool this refuses whatever index was read, so a pooled string in such an image
  // fails the read.
  if (index >= pool_.size()) {
    throw TbsdError("BinarySerializer: pool index " + std::to_string(index) + " outside a pool of " +
                    std::to_string(pool_.size()));
  }
  return index;
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

// Builds one image from one value. Count has to run before Body with the same value and type,
// because Body relies on the class indices and string counts gathered there. Counts and output
// accumulate, so a Writer is used for a single image.
class Writer {
 public:
  explicit Writer(const SerializeOptions& options) : options_(options) {}

  // Counting walk: gives classes their indices and counts strings, in declaration order.
  void Count(const Value& v, const TypeDesc* type, int depth) {
    // This check also covers Write, which walks the same graph later without one.
    CheckDepth(depth);
    switch (v.Kind()) {
      case ValueKind::Null:
      case ValueKind::Bool:
      case ValueKind::Float: return;
      case ValueKind::Int32:
        if (type && type->kind == TypeKind::Enum && options_.enumsAsStrings) {
          // What is counted must be exactly the text Write emits for the same enum, otherwise the
          // pool would be built from the wrong strings.
          CountString(EnumText(*v.AsInt32(), *type));
        }
        return;
      case ValueKind::UInt32:
      case ValueKind::Int64:
      case ValueKind::UInt64:
      // Unsupported does not return, so these kinds do not fall through into the string case. The
      // format has no tag for them.
      case ValueKind::Double: Unsupported(v, type);
      case ValueKind::String: CountString(*v.AsString()); return;
      case ValueKind::List: {
        const TypeDesc* element = ElementOf(type, TypeKind::List);
        for (const Value& e : *v.AsList()) Count(e, element, depth + 1);
        return;
      }
      case ValueKind::Dict: {
        // Without a matching dictionary type the keys and values are walked untyped, and enums
        // among them count as plain numbers.
        const TypeDesc* key = type && type->kind == TypeKind::Dict ? type->key : nullptr;
        const TypeDesc* element = ElementOf(type, TypeKind::Dict);
        for (const auto& [k, e] : *v.AsDict()) {
          Count(k, key, depth + 1);
          Count(e, element, depth + 1);
        }
        return;
      }
      case ValueKind::Object: {
        const base::ObjectRef& ref = *v.AsObject();
        // The path holds just the ancestors of the current object. An object reached through two
        // different members is therefore accepted and written twice, while one that contains
        // itself throws.
        Enter(ref);
        // The class is numbered before its members are walked, so the class of a root object gets
        // index 0.
        IndexOf(*ref.type);
        // This order decides class indices and pool order alone; the values themselves are written
        // in the order of Members(), like the names in the type table.
        for (const base::MemberInfo* m : ref.type->DeclaredMembers()) {
          Count(m->Get(ref.ptr.get()), m->type, depth + 1);
        }
        Leave();
        return;
      }
    }
  }

  std::size_t TypeCount() const { return types_.size(); }

  // Emits type table, string pool and root value, in the order ReadTables and the readers consume
  // them.
  base::Bytes Body(const Value& root, const TypeDesc* type) {
    for (const auto& s : countOrder_) {
      // A string pays for a pool entry only when it occurs more than once. For "a", "b", "a" the
      // pool holds "a" at index 0, and "b" is written inline.
      if (counts_[s] > 1) {
        poolIndex_.emplace(s, static_cast<std::uint32_t>(pool_.size()));
        // Points into countOrder_, which must not grow from here on.
        pool_.push_back(&s);
      }
    }
    out_.WriteInt32(static_cast<std::int32_t>(types_.size()));
    for (const base::TypeInfo* t : types_) {
      out_.WriteText(t->FullName());
      const auto& members = t->Members();
      // The member count is stored in one byte, and a larger class would be written with a
      // truncated count.
      if (members.size() > 255) {
        throw TbsdError("BinarySerializer: more than 255 members in " + t->FullName());
      }
      out_.WriteByte(static_cast<std::uint8_t>(members.size()));
      for (const auto& m : members) out_.WriteText(m.name);
    }
    out_.WriteInt32(static_cast<std::int32_t>(pool_.size()));
    for (const std::string* s : pool_) out_.WriteText(*s);
    Write(root, type);
    // Moves the buffer out, which leaves the writer spent.
    return std::move(out_.Bytes());
  }

 private:
  // Names the declared type when there is one, since that is what a maintainer finds in the class;
  // otherwise the kind of the value.
  [[noreturn]] static void Unsupported(const Value& v, const TypeDesc* type) {
    throw TbsdError("BinarySerializer: unsupported type " +
                    (type ? type->Name() : ValueTypeName(v)));
  }

  // Null when the declared type is missing or of another kind; the children are then handled
  // without type information.
  static const TypeDesc* ElementOf(const TypeDesc* type, TypeKind kind) {
    return type && type->kind == kind ? type->element : nullptr;
  }

  static std::string EnumText(std::int32_t value, const TypeDesc& type) {
    if (type.enumTable) {
      if (const std::string_view* name = type.enumTable->NameOf(value)) return std::string(*name);
    }
    return std::to_string(value);  // a value without a name is written as its number
  }

  // The separate list keeps strings in the order first seen. The map has no stable order, and pool
  // indices taken from it could differ between runs.
  void CountString(const std::string& s) {
    auto [it, added] = counts_.try_emplace(s, 0);
    if (added) countOrder_.push_back(s);
    ++it->second;
  }

  // Objects are compared by address. The linear search stays short because CheckDepth bounds the
  // length of the path.
  void Enter(const base::ObjectRef& ref) {
    const void* p = ref.ptr.get();
    for (const void* q : path_) {
      if (q == p) throw TbsdError("BinarySerializer: cycle in the object graph at " + ref.type->FullName());
    }
    path_.push_back(p);
  }
  void Leave() { path_.pop_back(); }

  std::size_t IndexOf(const base::TypeInfo& t) {
    // The table's size before the insertion is the new index, so the first class gets 0 and the
    // next 1; a class already known keeps its number.
    auto [it, added] = typeIndex_.try_emplace(&t, types_.size());
    if (added) types_.push_back(&t);
    return it->second;
  }

  void WriteString(const std::string& s) {
    auto it = poolIndex_.find(s);
    // A string that was counted once is not in the pool and is written in full.
    if (it == poolIndex_.end()) {
      out_.WriteByte(static_cast<std::uint8_t>(ValueTag::String));
      out_.WriteText(s);
      return;
    }
    out_.WriteByte(static_cast<std::uint8_t>(ValueTag::PooledString));
    // The size of the pool decides, not the index: in a pool of 300 strings, index 5 still takes
    // two bytes. ReadPoolIndex expects the same.
    if (pool_.size() < 256) {
      out_.WriteByte(static_cast<std::uint8_t>(it->second));
    } else if (pool_.size() <= 65535) {
      out_.WriteUInt16(static_cast<std::uint16_t>(it->second));
    } else {
      out_.WriteInt32(static_cast<std::int32_t>(it->second));
    }
  }

  // Must visit the same values as Count, with the same types, and emits tag and payload for each.
  // It has no check of its own for depth or cycles, as Count has already thrown on both.
  void Write(const Value& v, const TypeDesc* type) {
    switch (v.Kind()) {
      case ValueKind::Null: out_.WriteByte(static_cast<std::uint8_t>(ValueTag::Null)); return;
      case ValueKind::Bool:
        // There is no tag for booleans. The typed reader gets them back from the member's type,
        // whereas the untyped reader sees the number 1 or 0.
        out_.WriteByte(static_cast<std::uint8_t>(ValueTag::Int));
        out_.WriteInt32(*v.AsBool() ? 1 : 0);
        return;
      case ValueKind::Int32:
        // Written as a string, an enum value can be pooled like other texts; ReadTagged turns it
        // back by way of the target type.
        if (type && type->kind == TypeKind::Enum && options_.enumsAsStrings) {
          WriteString(EnumText(*v.AsInt32(), *type));
          return;
        }
        out_.WriteByte(static_cast<std::uint8_t>(ValueTag::Int));
        out_.WriteInt32(*v.AsInt32());
        return;
      case ValueKind::Float:
        out_.WriteByte(static_cast<std::uint8_t>(ValueTag::Float));
        out_.WriteFloat(*v.AsFloat());
        return;
      case ValueKind::UInt32:
      case ValueKind::Int64:
      case ValueKind::UInt64:
      case ValueKind::Double: Unsupported(v, type);
      case ValueKind::String: WriteString(*v.AsString()); return;
      case ValueKind::List: {
        const TypeDesc* element = ElementOf(type, TypeKind::List);
        out_.WriteByte(static_cast<std::uint8_t>(ValueTag::List));
        out_.WriteInt32(static_cast<std::int32_t>(v.AsList()->size()));
        for (const Value& e : *v.AsList()) Write(e, element);
        return;
      }
      case ValueKind::Dict: {
        const TypeDesc* key = type && type->kind == TypeKind::Dict ? type->key : nullptr;
        const TypeDesc* element = ElementOf(type, TypeKind::Dict);
        out_.WriteByte(static_cast<std::uint8_t>(ValueTag::Dictionary));
        out_.WriteInt32(static_cast<std::int32_t>(v.AsDict()->size()));
        // Keys and values alternate with no marker between them, and the stored count is that of
        // pairs.
        for (const auto& [k, e] : *v.AsDict()) {
          Write(k, key);
          Write(e, element);
        }
        return;
      }
      case ValueKind::Object: {
        const base::ObjectRef& ref = *v.AsObject();
        // The class index is itself the tag. The cast keeps the full number because SerializeValue
        // refuses more than kMaxTypes classes before Body runs.
        out_.WriteByte(static_cast<std::uint8_t>(typeIndex_.at(ref.type)));
        // Members follow without names or a count; the reader pairs them with the type table by
        // position, so both have to use the order of Members().
        for (const base::MemberInfo& m : ref.type->Members()) Write(m.Get(ref.ptr.get()), m.type);
        return;
      }
    }
  }

  SerializeOptions options_;
  std::unordered_map<const base::TypeInfo*, std::size_t> typeIndex_;
  std::vector<const base::TypeInfo*> types_;
  std::unordered_map<std::string, int> counts_;
  // Distinct strings in the order first met; pool_ points at its elements.
  std::vector<std::string> countOrder_;
  std::unordered_map<std::string, std::uint32_t> poolIndex_;
  std::vector<const std::string*> pool_;
  // The objects now being walked, outermost first.
  std::vector<const void*> path_;
  TbsdByteWriter out_;
};

}  // namespace

// Returns no image for an unknown compression, for too many classes or when compressing fails.
// Excessive depth, a cycle or an unsupported type is thrown as TbsdError instead and is not caught
// here, so callers have to expect both.
std::optional<base::Bytes> BinarySerializer::SerializeValue(const Value& value,
                                                            const TypeDesc* type,
                                                            const SerializeOptions* options) {
  const SerializeOptions opt = options ? *options : SerializeOptions{};
  const auto compression = static_cast<std::uint8_t>(opt.compression);
  if (compression > static_cast<std::uint8_t>(Compression::Deflate)) return std::nullopt;
  Writer writer(opt);
  writer.Count(value, type, 0);
  // Checked between the two passes, while no class index has been cut down to a byte yet.
  if (writer.TypeCount() > kMaxTypes) return std::nullopt;
  const base::Bytes body = writer.Body(value, type);

  base::Bytes payload;
  if (opt.compression == Compression::None) {
    payload = body;
  } else {
    payload = base::Compress(body, opt.compression == Compression::Zlib ? base::DeflateFormat::Zlib
                                                                        : base::DeflateFormat::Raw);
    if (payload.empty()) return std::nullopt;  // a deflate stream is never empty
  }
  // Header, then the (compressed) body.
  base::Bytes image(14 + payload.size());
  std::memcpy(image.data(), Magic, sizeof Magic);
  image[4] = Version;
  image[5] = compression;
  // Length and checksum describe the body before compression.
  const auto length = static_cast<std::uint32_t>(body.size());
  const std::uint32_t crc = base::Crc32(body);
  for (int i = 0; i < 4; ++i) {
    // Least significant byte first: a length of 0x01020304 is stored from offset 6 as 04 03 02 01,
    // and the checksum follows in the same way at offset 10.
    image[6 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    image[10 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  }
  if (!payload.empty()) std::memcpy(image.data() + 14, payload.data(), payload.size());
  return image;
}

// ---------------------------------------------------------------------------------------------
// Typed reader

namespace {

// What a slot holds when the image has no usable value for it. Nullable slots get null whatever
// their kind; a non-nullable object slot gets a new instance if its class is known.
Value DefaultOf(const TypeDesc& t) {
  if (t.nullable) return Value();
  switch (t.kind) {
    case TypeKind::Bool: return Value(false);
    case TypeKind::Int32:
    case TypeKind::Enum: return Value(std::int32_t{0});
    case TypeKind::UInt32: return Value(std::uint32_t{0});
    case TypeKind::Int64: return Value(std::int64_t{0});
    case TypeKind::UInt64: return Value(std::uint64_t{0});
    case TypeKind::Float: return Value(0.0f);
    case TypeKind::Double: return Value(0.0);
    case TypeKind::String: return Value(std::string());
    case TypeKind::Object: return t.ObjectType() ? Value(t.ObjectType()->Create()) : Value();
    case TypeKind::List: return Value(base::ValueList{});
    case TypeKind::Dict: return Value(base::ValueDict{});
  }
  return Value();
}

// The widening conversions an assignment allows (an int into a float member and the like).
Value Widen(Value&& v, const TypeDesc& t) {
  if (const std::int32_t* i = v.AsInt32()) {
    // Other targets leave the int as it is, so an int meant for an unsigned member is then refused
    // by Fits. Large ints lose digits as floats: 16777217 becomes 16777216.
    switch (t.kind) {
      case TypeKind::Float: return Value(static_cast<float>(*i));
      case TypeKind::Int64: return Value(static_cast<std::int64_t>(*i));
      case TypeKind::Double: return Value(static_cast<double>(*i));
      default: break;
    }
  } else if (const float* f = v.AsFloat()) {
    if (t.kind == TypeKind::Double) return Value(static_cast<double>(*f));
  }
  return v;
}

bool Fits(const Value& v, const TypeDesc& t) {
  switch (v.Kind()) {
    case ValueKind::Null: return t.nullable;
    case ValueKind::Bool: return t.kind == TypeKind::Bool;
    case ValueKind::Int32: return t.kind == TypeKind::Int32 || t.kind == TypeKind::Enum;
    case ValueKind::UInt32: return t.kind == TypeKind::UInt32;
    case ValueKind::Int64: return t.kind == TypeKind::Int64;
    case ValueKind::UInt64: return t.kind == TypeKind::UInt64;
    case ValueKind::Float: return t.kind == TypeKind::Float;
    case ValueKind::Double: return t.kind == TypeKind::Double;
    case ValueKind::String: return t.kind == TypeKind::String;
    case ValueKind::Object:
      // An instance of a derived class fits a slot of its base class, and a slot without a known
      // class takes any object.
      return t.kind == TypeKind::Object &&
             (!t.ObjectType() || v.AsObject()->type->IsA(*t.ObjectType()));
    case ValueKind::List: return t.kind == TypeKind::List;
    case ValueKind::Dict: return t.kind == TypeKind::Dict;
  }
  return false;
}

// Turns `v` into what an assignment to a slot of type `t` stores: null into a slot that
// cannot hold null becomes the default, widening conversions apply. False when the value does
// not fit (the caller reports it).
bool MakeAssignable(Value& v, const TypeDesc& t) {
  if (v.IsNull()) {
    // A null counts as assignable even here; the default quietly takes its place and nothing is
    // reported.
    if (!t.nullable) v = DefaultOf(t);
    return true;
  }
  if (v.Kind() == ValueKind::Int32 || v.Kind() == ValueKind::Float) v = Widen(std::move(v), t);
  return Fits(v, t);
}

// The identity of a scalar dictionary key: equal keys (floats: NaN equals NaN, 0 equals -0)
// give equal identities. Objects, lists and dictionaries are keys equal only to themselves.
std::optional<std::string> KeyIdentity(const Value& k) {
  char kind = 0;
  std::uint32_t bits = 0;
  // The leading letter keeps kinds apart, so the int 1 and the bool true do not collide although
  // their bits are equal.
  if (const std::string* s = k.AsString()) return "s" + *s;
  if (const std::int32_t* i = k.AsInt32()) {
    kind = 'i';
    bits = static_cast<std::uint32_t>(*i);
  } else if (const float* f = k.AsFloat()) {
    kind = 'f';
    // Identities compare bits, but NaN has many bit patterns and zero has two, so both are brought
    // to one form first.
    const float c = std::isnan(*f) ? std::numeric_limits<float>::quiet_NaN() : (*f == 0 ? 0.0f : *f);
    std::memcpy(&bits, &c, sizeof bits);
  } else if (const bool* b = k.AsBool()) {
    kind = 'b';
    bits = *b;
  } else if (k.IsNull()) {
    kind = 'n';
  } else {
    return std::nullopt;
  }
  std::string id(1, kind);
  id.append(reinterpret_cast<const char*>(&bits), sizeof bits);
  return id;
}

// Whether two keys are the same key: their identities are equal (and both have one).
bool SameKey(const Value& a, const Value& b) {
  // Equal kinds are what makes the dereferences of b below valid.
  if (a.Kind() != b.Kind()) return false;
  if (const std::string* s = a.AsString()) return *s == *b.AsString();
  if (const std::int32_t* i = a.AsInt32()) return *i == *b.AsInt32();
  if (const bool* x = a.AsBool()) return *x == *b.AsBool();
  if (a.IsNull()) return true;
  // Goes through the identities so that small and large dictionaries treat NaN and -0 alike.
  if (a.AsFloat()) return KeyIdentity(a) == KeyIdentity(b);
  return false;  // objects, lists and dictionaries equal only themselves
}

// Dictionary keys seen so far: a repeated key fails to add, as a dictionary's Add would. Small
// dictionaries (nearly all of them) compare with the keys kept so far, in the places they keep
// while the set is used; larger ones switch to a set of identities.
class KeySet {
 public:
  // Compares directly up to the switch to hashing. After that a key without an identity is
  // reported as not contained.
  bool Contains(const Value& k) const {
    if (!hashed_) {
      for (std::size_t i = 0; i < kept_; ++i)
        if (SameKey(*keys_[i], k)) return true;
      return false;
    }
    auto id = KeyIdentity(k);
    return id && ids_.count(*id) != 0;
  }
  // Adds `k`, which stays where it is while the set is used.
  void Keep(const Value& k) {
    if (!hashed_ && kept_ < kLinear) {
      // Keeps the address and not a copy, so the caller has to pass the key at its final place,
      // not a temporary that is about to be moved.
      keys_[kept_++] = &k;
      return;
    }
    if (!hashed_) {
      hashed_ = true;
      // The seventeenth key causes the switch. The sixteen kept by address are carried over first,
      // or their repeats would no longer be noticed.
      for (std::size_t i = 0; i < kept_; ++i)
        if (auto id = KeyIdentity(*keys_[i])) ids_.insert(std::move(*id));
    }
    if (auto id = KeyIdentity(k)) ids_.insert(std::move(*id));
  }

 private:
  static constexpr std::size_t kLinear = 16;
  std::array<const Value*, kLinear> keys_{};
  std::size_t kept_ = 0;
  bool hashed_ = false;
  std::unordered_set<std::string> ids_;
};

// What the typed reader builds, as the budget counts it (an upper bound of each allocation).
constexpr std::size_t kControlBlock = 16;                 // a make_shared object's counts
constexpr std::size_t kFinalSlot = sizeof(std::optional<std::string>);  // the widest element of a member's container
constexpr std::size_t kDictEntry = 2 * sizeof(Value) + 192;  // pair, map entry and index node

// Builds values for a target type, recursing from Read through ReadTagged into objects, lists and
// dictionaries. Misfits are reported and replaced or left out, while malformed data throws. The
// stream's tables must be loaded before construction, since resolved_ gets one entry per stored
// type, and stream and reporter have to outlive the reader.
class TypedReader {
 public:
  TypedReader(TbsdReadStream& stream, Reporter& report)
      : s_(stream), in_(stream.Cursor()), report_(report), resolved_(stream.Types().size()) {}

  Value Read(const TypeDesc* target, int depth) {
    CheckDepth(depth);
    return ReadTagged(in_.ReadByte(), target, depth);
  }

  // The value whose tag has just been read.
  Value ReadTagged(std::uint8_t tag, const TypeDesc* target, int depth) {
    // Numbers below the size of the type table are class indices. With three stored types, tags 0
    // to 2 are objects and other tags are looked up as ValueTag codes.
    if (tag < resolved_.size()) return ReadObject(tag, depth);
    switch (static_cast<ValueTag>(tag)) {
      case ValueTag::Int: {
        const std::int32_t i = in_.ReadInt32();
        // Only positive numbers are true, so a stored -1 reads as false.
        if (target && target->kind == TypeKind::Bool) return Value(i > 0);
        return Value(i);
      }
      case ValueTag::Float: {
        const float f = in_.ReadFloat();
        // The one narrowing conversion, made here because Widen does not turn floats into ints. An
        // enum target does not get it.
        if (target && target->kind == TypeKind::Int32) return Value(base::FloatToInt32(f));
        return Value(f);
      }
      case ValueTag::String: {
        std::string text = in_.ReadText();
        s_.Charge(TbsdReadStream::StringCost(text.size()));
        return Text(std::move(text), target);
      }
      case ValueTag::PooledString: {
        const std::string& text = *s_.ReadPooledString();
        // Enum names are looked up in the pooled text itself, so no copy is made and nothing is
        // charged.
        if (target && target->kind == TypeKind::Enum) return Enum(text, *target);
        s_.Charge(TbsdReadStream::StringCost(text.size()));  // each reference is a copy
        return Value(text);
      }
      case ValueTag::List: return ReadList(target, depth);
      case ValueTag::Dictionary: return ReadDictionary(target, depth);
      default: return Value();  // Reserved, Null and tags of types the table does not hold
    }
  }

  // Reads past one value without making anything of it.
  void Skip(int depth) {
    // Skip has to consume exactly the bytes a real read would. One byte more or less and what
    // follows would be taken for the wrong values.
    CheckDepth(depth);
    const std::uint8_t tag = in_.ReadByte();
    if (tag < resolved_.size()) {
      // An object carries no length, so its extent is known only from the member count in the type
      // table.
      for (std::size_t i = 0; i < s_.Types()[tag].members.size(); ++i) Skip(depth + 1);
      return;
    }
    switch (static_cast<ValueTag>(tag)) {
      case ValueTag::Int:
      // Both payloads are four bytes wide, so one read serves for either.
      case ValueTag::Float: in_.ReadInt32(); return;
      case ValueTag::String: in_.SkipText(); return;
      // The index is still checked against the pool, so a bad one fails the read even inside a
      // skipped value.
      case ValueTag::PooledString: s_.ReadPoolIndex(); return;
      case ValueTag::List: {
        const std::int32_t n = in_.ReadCount(1);
        for (std::int32_t i = 0; i < n; ++i) Skip(depth + 1);
        return;
      }
      case ValueTag::Dictionary: {
        const std::int32_t n = in_.ReadCount(2);
        for (std::int32_t i = 0; i < n; ++i) {
          Skip(depth + 1);
          Skip(depth + 1);
        }
        return;
      }
      default: return;
    }
  }

 private:
  // A stored type as resolved once for the whole read: its class and, per stored member, the
  // class's member of that name (null for a member the class no longer has).
  struct Resolved {
    // Set even when the registry has no such class, so that a missing name is searched for once
    // per read and not for each object.
    bool looked = false;
    const base::TypeInfo* registered = nullptr;
    // Compared with the class of every new instance, as a type factory may answer the same name
    // with different classes.
    const base::TypeInfo* membersOf = nullptr;  // the class `members` was resolved for
    std::vector<const base::MemberInfo*> members;
    // Per stored member: where a plain field lies from the start of an instance, so that its
    // value is written in place (see ReadInPlace); Slot::None for every other member.
    std::vector<std::pair<base::MemberInfo::Slot, std::ptrdiff_t>> places;
  };

  // Reads a value of the common kinds straight into its field: a number into a number field,
  // a text into a string field, with the conversions the boxed path would make. False (and
  // nothing read past the tag) for every other case, which the boxed path then handles.
  bool ReadInPlace(std::uint8_t tag, base::MemberInfo::Slot slot, char* field) {
    using Slot = base::MemberInfo::Slot;
    // The caller has already consumed the tag. Returning false must leave the cursor right behind
    // it, because ReadTagged then starts from there.
    switch (slot) {
      case Slot::None: return false;
      case Slot::Bool:
        // Keeps the rule of ReadTagged that only positive numbers are true. A null tag goes to the
        // boxed path, which stores the default.
        if (tag != static_cast<std::uint8_t>(ValueTag::Int)) return false;
        *reinterpret_cast<bool*>(field) = in_.ReadInt32() > 0;
        return true;
      case Slot::Int32:
        // Both number tags are accepted, with the same conversions as on the boxed path, so the
        // result does not depend on the route.
        if (tag == static_cast<std::uint8_t>(ValueTag::Int)) {
          *reinterpret_cast<std::int32_t*>(field) = in_.ReadInt32();
        } else if (tag == static_cast<std::uint8_t>(ValueTag::Float)) {
          *reinterpret_cast<std::int32_t*>(field) = base::FloatToInt32(in_.ReadFloat());
        } else {
          return false;
        }
        return true;
      case Slot::Float:
        if (tag == static_cast<std::uint8_t>(ValueTag::Float)) {
          *reinterpret_cast<float*>(field) = in_.ReadFloat();
        } else if (tag == static_cast<std::uint8_t>(ValueTag::Int)) {
          *reinterpret_cast<float*>(field) = static_cast<float>(in_.ReadInt32());
        } else {
          return false;
        }
        return true;
      case Slot::String:
      case Slot::NullableString: {
        if (tag != static_cast<std::uint8_t>(ValueTag::String) && tag != static_cast<std::uint8_t>(ValueTag::PooledString)) {
          return false;
        }
        // The text goes into the field's own string, whose storage a default value (a fresh
        // id, say) may already have; a malformed text fails the whole read.
        std::string* text = reinterpret_cast<std::string*>(field);
        if (slot == Slot::NullableString) {
          auto& nullable = *reinterpret_cast<base::NullableString*>(field);
          // A null string has no storage to read into, so it becomes an empty one first.
          if (!nullable) nullable.emplace();
          text = &*nullable;
        }
        if (tag == static_cast<std::uint8_t>(ValueTag::String)) {
          in_.ReadText(*text);
          // The length is known only after the text has been read, hence the charge afterwards.
          s_.Charge(TbsdReadStream::StringCost(text->size()));
        } else {
          const std::string& pooled = *s_.ReadPooledString();
          s_.Charge(TbsdReadStream::StringCost(pooled.size()));  // each reference is a copy
          *text = pooled;
        }
        return true;
      }
    }
    return false;
  }

  Value Text(std::string text, const TypeDesc* target) {
    if (target && target->kind == TypeKind::Enum) return Enum(text, *target);
    return Value(std::move(text));
  }

  // Tries the name first and then a plain number, which is how the writer stores a value without a
  // name.
  static Value Enum(const std::string& text, const TypeDesc& target) {
    if (target.enumTable) {
      if (auto v = target.enumTable->Find(text, true)) return Value(*v);
    }
    if (auto n = base::ParseInt32(text)) return Value(*n);  // a value stored as its number
    // Unlike an ordinary misfit, which is reported and replaced, an unknown enum name fails the
    // whole read.
    throw TbsdError("BinarySerializer: \"" + text + "\" is not a member of " + target.Name());
  }

  // Looks in the registry first, then asks the options' type factory, and reports the name only if
  // neither exists for it. A null result tells ReadObject to skip the members.
  base::ObjectRef Instantiate(Resolved& r, const std::string& name) {
    if (!r.looked) {
      r.looked = true;
      r.registered = base::TypeRegistry::Global().Find(name);
    }
    if (r.registered) {
      // A registered class states its instance size in advance, so it is charged before the object
      // is made.
      s_.Charge(TbsdReadStream::HeapCost(kControlBlock + r.registered->InstanceSize()));
      base::ObjectRef ref = r.registered->Create();
      if (!ref) report_("type not found: " + name);  // an abstract class cannot be made
      return ref;
    }
    const DeserializeOptions* o = report_.Options();
    if (o && o->typeFactory) {
      base::ObjectRef ref = o->typeFactory(name);
      // The factory decides which class it makes, so the size can be charged only afterwards.
      if (ref) s_.Charge(TbsdReadStream::HeapCost(kControlBlock + ref.type->InstanceSize()));
      // A null from the factory is passed on without a report.
      return ref;
    }
    report_("type not found: " + name);
    return {};
  }

  // Members are read in stored order and matched to the class by name, so a class whose members
  // were reordered still reads correctly. Members the image does not mention keep what the new
  // instance gave them.
  Value ReadObject(std::uint8_t tag, int depth) {
    const TypeEntry& entry = s_.Types()[tag];
    Resolved& r = resolved_[tag];
    const base::ObjectRef ref = Instantiate(r, entry.typeName);
    if (!ref) {
      // The members are still in the image and have to be passed over before the next value can be
      // read.
      for (std::size_t i = 0; i < entry.members.size(); ++i) Skip(depth + 1);
      return Value();
    }
    void* object = ref.ptr.get();
    if (r.membersOf != ref.type) {
      // A class's fields lie at the same place in each of its instances: found once, on the
      // first one.
      r.membersOf = ref.type;
      r.members.clear();
      r.places.clear();
      for (const auto& name : entry.members) {
        const base::MemberInfo* m = ref.type->FindMember(name);
        r.members.push_back(m);
        if (m && m->slot != base::MemberInfo::Slot::None && m->address) {
          // The offset is measured on this instance and reused for later ones: an object at 1000
          // with its field at 1024 gives 24.
          r.places.emplace_back(m->slot, static_cast<char*>(m->address(object)) - static_cast<char*>(object));
        } else {
          r.places.emplace_back(base::MemberInfo::Slot::None, 0);
        }
      }
    }
    for (std::size_t i = 0; i < r.members.size(); ++i) {
      const base::MemberInfo* m = r.members[i];
      if (!m) {
        Skip(depth + 1);  // a member the class no longer has
        continue;
      }
      // The tag is read here and not through Read, so the depth check that Read would make is
      // repeated.
      CheckDepth(depth + 1);
      const std::uint8_t tag = in_.ReadByte();
      const auto [slot, offset] = r.places[i];
      if (ReadInPlace(tag, slot, static_cast<char*>(object) + offset)) continue;
      Value v = ReadTagged(tag, m->type, depth + 1);
      // Take runs only after the value has been found to fit. On a misfit the member keeps its
      // earlier content, and since the value is already consumed, the next member reads normally.
      if (!MakeAssignable(v, *m->type) || !m->Take(object, v)) {
        report_("Invalid cast: " + ShortName(v) + " to " + ShortName(*m->type) + " in " + m->name);
      }
    }
    return Value(ref);
  }

  Value ReadList(const TypeDesc* target, int depth) {
    const std::int32_t n = in_.ReadCount(1);
    if (!target || target->kind != TypeKind::List || !target->element) {
      report_("Array deserialisation failed: " + (target ? ShortName(*target) : std::string()) +
              " is not an array nor list");
      // The count is consumed already, so the elements are passed over one by one; the member
      // receives null.
      for (std::int32_t i = 0; i < n; ++i) Skip(depth + 1);
      return Value();
    }
    const TypeDesc& element = *target->element;
    const auto count = static_cast<std::size_t>(n);
    // The boxed elements and, once the member takes them, their own container.
    s_.Charge(TbsdReadStream::HeapCost(count * sizeof(Value)) + TbsdReadStream::HeapCost(count * kFinalSlot));
    base::ValueList out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      Value v = Read(&element, depth + 1);
      if (!MakeAssignable(v, element)) {
        report_("Invalid cast: " + ShortName(v) + " to " + ShortName(element) + " in list");
        // A misfit is replaced, not dropped, so that the other elements keep their positions: 1,
        // "x", 3 read into a list of non-nullable ints gives 1, 0, 3.
        v = DefaultOf(element);
      }
      out.push_back(std::move(v));
    }
    return Value(std::move(out));
  }

  Value ReadDictionary(const TypeDesc* target, int depth) {
    const std::int32_t n = in_.ReadCount(2);
    if (!target || target->kind != TypeKind::Dict || !target->key || !target->element) {
      report_("Dictionary deserialisation failed: " + (target ? ShortName(*target) : std::string()) +
              " is not a dictionary");
      for (std::int32_t i = 0; i < 2 * static_cast<std::int64_t>(n); ++i) Skip(depth + 1);
      return Value();
    }
    const TypeDesc& keyType = *target->key;
    const TypeDesc& valueType = *target->element;
    const auto count = static_cast<std::size_t>(n);
    s_.Charge(TbsdReadStream::HeapCost(count * kDictEntry));
    base::ValueDict out;
    out.reserve(count);  // never reallocated: the key set points at the keys kept
    KeySet seen;
    for (std::size_t i = 0; i < count; ++i) {
      // Key and value are both read before either is judged, so a rejected entry is consumed whole
      // and the next one starts at its own tag.
      Value k = Read(&keyType, depth + 1);
      Value v = Read(&valueType, depth + 1);
      // Null has to be ruled out before MakeAssignable, which would turn it into a default such as
      // 0 or an empty string and let it in as a key.
      const bool keyFits = !k.IsNull() && MakeAssignable(k, keyType);
      const bool valueFits = MakeAssignable(v, valueType);
      // The first entry of a repeated key stays: 1 to "a" followed by 1 to "b" keeps "a". The key
      // is compared after conversion, in the form it will be stored in. The untyped reader keeps
      // the later value instead.
      if (!keyFits || !valueFits || seen.Contains(k)) {
        report_("Invalid cast: " + ShortName(keyFits && !valueFits ? v : k) + " to " +
                ShortName(keyType) + " in dictionary");
        continue;
      }
      out.emplace_back(std::move(k), std::move(v));
      // Takes the address of the stored key, as k itself has been moved from.
      seen.Keep(out.back().first);
    }
    return Value(std::move(out));
  }

  TbsdReadStream& s_;
  TbsdCursor& in_;
  Reporter& report_;
  // Indexed by type tag and filled when the first object of a type is met.
  std::vector<Resolved> resolved_;
};

// Reads a whole image with `read(stream)`; a malformed body fails the result.
template <class T, class Read>
base::Result<T> ReadImage(base::ByteSpan bytes, Read read) {
  try {
    auto stream = BinarySerializer::CreateReadStream(bytes);
    // A header failure already has its full message and is handed on unchanged.
    if (!stream) return base::Result<T>::FailureOf(stream);
    (*stream)->ReadTables();
    // The stream ends with this call, so the result has to own or share whatever it holds.
    return read(**stream);
  } catch (const TbsdError& e) {
    return Failed<T>(e.what());
  } catch (const std::bad_alloc&) {
    // The budget bounds what is counted, yet the allocator may still refuse; that too ends as a
    // failed result and not as an exception for the caller.
    return Failed<T>("BinarySerializer: out of memory");
  }
}

}  // namespace

base::Result<Value> BinarySerializer::DeserializeValue(base::ByteSpan bytes, const TypeDesc& target,
                                                       const DeserializeOptions* options) {
  // A null pointer is a successful read of null, whereas an empty buffer with a non-null pointer
  // fails as an unsupported format.
  if (bytes.data() == nullptr) return Value();
  // Declared outside the read so that its summary line comes after the last report.
  Reporter report(options);
  return ReadImage<Value>(bytes, [&](TbsdReadStream& stream) -> base::Result<Value> {
    TypedReader reader(stream, report);
    // The root comes back as it was read. Nothing here checks that it fits the target, so a caller
    // that assigns it has to do that.
    return reader.Read(&target, 0);
  });
}

std::string BinarySerializer::InvalidRoot(const Value& v, const TypeDesc& target) {
  return "BinarySerializer: Invalid cast: " + ShortName(v) + " to " + ShortName(target);
}

// ---------------------------------------------------------------------------------------------
// Untyped reader

namespace {

// Builds a tree of TbsdValue without consulting the class registry. Each stored type becomes one
// shape that its objects share, so an object adds just its values. With no target types to go by,
// booleans stay numbers, enums written as strings stay texts and nulls stay null. The stream's
// tables have to be loaded before construction.
class UntypedReader {
 public:
  explicit UntypedReader(TbsdReadStream& stream) : s_(stream), in_(stream.Cursor()) {
    shapes_.reserve(stream.Types().size());
    for (const TypeEntry& e : stream.Types()) {
      shapes_.push_back(TbsdShape::Of(e.typeName, e.members));
      // The name is charged twice on top of the shape, its key list and its slot list; this is
      // paid once per type, not per object.
      s_.Charge(TbsdReadStream::HeapCost(kControlBlock + sizeof(TbsdShape)) + 2 * TbsdReadStream::StringCost(e.typeName.size()) +
                TbsdReadStream::HeapCost((e.members.size() + 1) * sizeof(std::string)) +
                TbsdReadStream::HeapCost(e.members.size() * sizeof(std::uint16_t)));
    }
  }

  TbsdValue Read(int depth) {
    CheckDepth(depth);
    const std::uint8_t tag = in_.ReadByte();
    if (tag < shapes_.size()) return ReadObject(tag, depth);
    switch (static_cast<ValueTag>(tag)) {
      case ValueTag::Int: return TbsdValue::Int(in_.ReadInt32());
      case ValueTag::Float: return TbsdValue::Float(in_.ReadFloat());
      case ValueTag::String: {
        std::string text = in_.ReadText();
        s_.Charge(TbsdReadStream::HeapCost(kControlBlock + sizeof(std::string)) + TbsdReadStream::StringCost(text.size()));
        return TbsdValue::String(std::move(text));
      }
      case ValueTag::PooledString: return TbsdValue::String(s_.ReadPooledString());  // shared, not copied
      case ValueTag::List: {
        const auto n = static_cast<std::size_t>(in_.ReadCount(1));
        // Charged before the reserve, so a large count meets the budget before it reaches the
        // allocator.
        s_.Charge(kContainer + TbsdReadStream::HeapCost(n * sizeof(TbsdValue)));
        TbsdList out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.push_back(Read(depth + 1));
        return TbsdValue::List(std::move(out));
      }
      case ValueTag::Dictionary: return ReadDictionary(depth);
      // Null and unknown tags both become null, and nothing beyond the tag byte is consumed.
      default: return TbsdValue();
    }
  }

 private:
  static constexpr std::size_t kContainer = TbsdReadStream::HeapCost(kControlBlock + sizeof(TbsdList));

  TbsdValue ReadObject(std::uint8_t tag, int depth) {
    const std::shared_ptr<const TbsdShape>& shape = shapes_[tag];
    s_.Charge(TbsdReadStream::HeapCost(kControlBlock + sizeof(TbsdObject)) +
              TbsdReadStream::HeapCost(shape->keys.size() * sizeof(TbsdValue)));
    std::vector<TbsdValue> values(shape->keys.size());
    values[0] = TbsdValue::String(shape->typeName);
    // Slot 0 holds the type name set above. slotOf lists, for the members in image order, where
    // each value belongs, so the loop has to follow that order to stay in step with the data.
    for (const std::uint16_t slot : shape->slotOf) values[slot] = Read(depth + 1);
    return TbsdValue::Object(TbsdObject(shape, std::move(values)));
  }

  TbsdValue ReadDictionary(int depth) {
    const auto n = static_cast<std::size_t>(in_.ReadCount(2));
    // The entries, and the index of scalar keys that finds a repeated one.
    constexpr std::size_t kIndexEntry = TbsdReadStream::HeapCost(sizeof(std::string) + 2 * sizeof(std::size_t) + 16) + 8;
    s_.Charge(kContainer + TbsdReadStream::HeapCost(n * sizeof(TbsdDict::value_type)) + n * kIndexEntry);
    TbsdDict out;
    out.reserve(n);
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < n; ++i) {
      TbsdValue k = Read(depth + 1);
      TbsdValue v = Read(depth + 1);
      std::string id = k.KeyIdentity();
      // An empty identity marks a key that cannot be matched with others; such entries are
      // appended without a search for repeats.
      if (!id.empty()) {
        s_.Charge(TbsdReadStream::StringCost(id.size()));
        // Maps the identity to the position the entry is about to take, which is the size of out
        // before the append below.
        auto [it, added] = index.try_emplace(std::move(id), out.size());
        if (!added) {
          // The entry stays at its first position and only its value changes: 1 to "a", 2 to "b",
          // 1 to "c" gives 1 to "c", 2 to "b".
          out[it->second].second = std::move(v);  // a later key replaces an earlier one
          continue;
        }
      }
      out.emplace_back(std::move(k), std::move(v));
    }
    return TbsdValue::Dictionary(std::move(out));
  }

  TbsdReadStream& s_;
  TbsdCursor& in_;
  std::vector<std::shared_ptr<const TbsdShape>> shapes_;
};

}  // namespace

base::Result<TbsdValue> BinarySerializer::Deserialize(base::ByteSpan bytes, const DeserializeOptions*) {
  // As in the typed read, a null pointer gives a null value and not an error.
  if (bytes.data() == nullptr) return TbsdValue();
  return ReadImage<TbsdValue>(bytes, [](TbsdReadStream& stream) -> base::Result<TbsdValue> {
    UntypedReader reader(stream);
    return reader.Read(0);
  });
}

}  // namespace Corvanta::Player
