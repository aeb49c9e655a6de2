// Binary object images built from the input, so that the size bombs a small file can hold are
// within reach of libFuzzer's short inputs: wide types (up to 255 members, names repeated or
// "$type"), deep pools (long strings repeated), and values repeated by a count from the input.
// Whatever the image, every read (untyped, the chapter loader, typed lists and drama data)
// ends with a value or a failed result, and the heap it holds at its peak stays within the
// image's body and the reader's budget (sanitizer builds watch every allocation).
//
// Input: byte types (0-3 types), per type a member count and a naming byte (bit 0: the
// commands' member names, bit 1: names repeated, the rest picks the type name); byte pool (0-3
// strings), per string a length (u16) and a repeat byte (length x repeat, up to 1 MB); a
// compression byte; then the root value as a program: 'N' null, 'I' int, 'F' float, 'S' short
// text, 'P' pool reference, 'O' object (type byte, then one value per member), 'L'/'D' list or
// dictionary (u24 count, then one value or pair written `count` times), other bytes the
// reserved tag or a stray tag byte.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "player/data/BinarySerializer.h"
#include "player/data/DramaDataLoader.h"
#include "player/model/DramaData.h"

using Corvanta::Player::BinarySerializer;
using Corvanta::Player::TbsdByteWriter;
using Corvanta::Player::TbsdReadStream;
using fuzzsupport::Check;

namespace {

constexpr std::size_t kMaxBody = 8u << 20;  // keeps a run well inside libFuzzer's memory limit

class Program {
 public:
  Program(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Past the end: zero for numbers, null for values.
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint8_t Op() { return pos_ < size_ ? data_[pos_++] : 'N'; }
  std::uint32_t U16() { return Byte() | (Byte() << 8); }
  std::uint32_t U24() { return U16() | (static_cast<std::uint32_t>(Byte()) << 16); }
  bool Done() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct Builder {
  Program& in;
  std::vector<std::size_t> members;  // per type
  std::size_t pool = 0;
  TbsdByteWriter out;
  int depth = 0;

  bool Full() const { return out.Size() > kMaxBody; }

  // Writes one value; repeated values are written by copying the bytes of the first.
  void Value() {
    if (Full() || ++depth > 40) {
      out.WriteByte(255);
      --depth;
      return;
    }
    const std::uint8_t op = in.Op();
    switch (op) {
      case 'N': out.WriteByte(255); break;
      case 'I': out.WriteByte(248), out.WriteInt32(static_cast<std::int32_t>(in.U24())); break;
      case 'F': out.WriteByte(249), out.WriteInt32(static_cast<std::int32_t>(in.U24() << 8)); break;
      case 'S': {
        const std::uint8_t n = in.Byte() % 24;
        std::string text;
        for (std::uint8_t i = 0; i < n; ++i) text += static_cast<char>(in.Byte());
        out.WriteByte(250), out.WriteText(text);
        break;
      }
      case 'P': {
        const std::uint32_t index = in.Byte();
        out.WriteByte(251);
        if (pool < 256) {
          out.WriteByte(static_cast<std::uint8_t>(index));
        } else {
          out.WriteUInt16(static_cast<std::uint16_t>(index));
        }
        break;
      }
      case 'O': {
        const std::uint8_t type = members.empty() ? 0 : static_cast<std::uint8_t>(in.Byte() % members.size());
        out.WriteByte(type);
        const std::size_t n = members.empty() ? 0 : members[type];
        for (std::size_t i = 0; i < n; ++i) Value();
        break;
      }
      case 'L':
      case 'D': {
        const std::uint32_t count = in.U24() << (in.Byte() % 6);  // up to tens of millions
        out.WriteByte(op == 'L' ? 252 : 253);
        out.WriteInt32(static_cast<std::int32_t>(count));
        if (count == 0) break;
        const std::size_t start = out.Size();
        Value();
        if (op == 'D') Value();
        // A copy of the first value's bytes: inserting a vector's own range into it is undefined.
        const base::Bytes one(out.Bytes().begin() + static_cast<std::ptrdiff_t>(start), out.Bytes().end());
        for (std::uint32_t i = 1; i < count && !Full(); ++i) out.Bytes().insert(out.Bytes().end(), one.begin(), one.end());
        break;
      }
      default: out.WriteByte(op); break;  // a reserved tag, a stray type index or tag
    }
    --depth;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzzsupport::Quiet();
    Corvanta::Player::Drama::DramaDataLoader::RegisterTypes();
    return true;
  }();
  (void)ready;
  Program in(data, size);
  Builder b{in, {}, 0, {}, 0};
  static const char* const kTypeNames[] = {"Corvanta.Player.Chapter", "Corvanta.Player.Chapter+CommandState",
                                           "Corvanta.Player.Commands.Jump", "Corvanta.Tests.Wide"};
  const std::size_t types = in.Byte() % 4;
  b.out.WriteInt32(static_cast<std::int32_t>(types));
  for (std::size_t t = 0; t < types; ++t) {
    const std::size_t count = in.Byte();
    const std::uint8_t naming = in.Byte();
    b.out.WriteText(kTypeNames[(t + (naming >> 2)) % 4]);
    b.out.WriteByte(static_cast<std::uint8_t>(count));
    for (std::size_t m = 0; m < count; ++m) {
      // Distinct names, the real members of the commands, a repeated name or "$type".
      static const char* const kReal[] = {"id", "states", "commands", "nextID", "startTime", "$type"};
      b.out.WriteText(naming & 1 ? std::string(kReal[m % 6]) : "m" + std::to_string(naming & 2 ? m % 3 : m));
    }
    b.members.push_back(count);
  }
  b.pool = in.Byte() % 4;
  b.out.WriteInt32(static_cast<std::int32_t>(b.pool));
  for (std::size_t i = 0; i < b.pool; ++i) {
    const std::size_t length = std::min<std::size_t>(in.U16() * (1 + in.Byte()), 1u << 20);
    b.out.WriteText(std::string(length, static_cast<char>('a' + i)));
  }
  const std::uint8_t compression = in.Byte() % 2;
  b.Value();
  if (b.out.Size() > BinarySerializer::kMaxBodySize) return 0;
  const base::Bytes& body = b.out.Bytes();

  uLongf packed = compression ? compressBound(static_cast<uLong>(body.size())) : static_cast<uLongf>(body.size());
  base::Bytes image(14 + packed);
  const std::uint8_t header[] = {'T', 'B', 'S', 'D', 2, compression};
  std::copy(std::begin(header), std::end(header), image.begin());
  if (compression) {
    Check(compress2(image.data() + 14, &packed, body.data(), static_cast<uLong>(body.size()), 1) == Z_OK);
    image.resize(14 + packed);
  } else {
    std::copy(body.begin(), body.end(), image.begin() + 14);
  }

  // At its peak a read holds its body (and, while inflating, a copy of it growing) and what its
  // budget lets it build, a little more for its own bookkeeping. Each read's result is dropped
  // before the next one starts, so that the peak is one read's.
  const std::size_t budget = TbsdReadStream::kBaseBudget + TbsdReadStream::kBudgetPerByte * body.size();
  const std::size_t most = budget + 3 * body.size() + (2u << 20);
  {
    fuzzsupport::HeapWatch watch(most);
    (void)BinarySerializer::Deserialize(image);
    (void)Corvanta::Player::Drama::DramaDataLoader::LoadChapter(image);
    (void)BinarySerializer::Deserialize<base::NullableList<base::NullableString>>(image);
    Corvanta::Player::DeserializeOptions options;
    options.typeFactory = &Corvanta::Player::Drama::DramaDataLoader::ChapterTypeFactory;
    (void)BinarySerializer::Deserialize<std::shared_ptr<Corvanta::Player::Drama::DramaData>>(image, &options);
    Check(fuzzsupport::HeapWatch::PeakBytes() <= most);
  }
  return 0;
}
