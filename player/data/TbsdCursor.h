#pragma once
// Byte-level reading and writing of binary object images: a bounded cursor over the body and
// a growing byte writer. Every read checks the bytes left first; counts are checked against
// the bytes left before anything is allocated for them; lengths are 7-bit variable-length
// numbers of at most five bytes. A violation throws TbsdError, which fails the whole read.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/Bytes.h"

namespace Corvanta::Player {

// A malformed image or a graph that cannot be written; the whole operation fails.
class TbsdError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TbsdCursor {
 public:
  explicit TbsdCursor(base::ByteSpan data) : data_(data) {}

  std::size_t Position() const { return pos_; }
  std::size_t Left() const { return data_.size() - pos_; }

  std::uint8_t ReadByte();
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  float ReadFloat();
  // A 7-bit variable-length non-negative int32 (at most five bytes).
  std::int32_t Read7BitInt();
  // A text: its UTF-8 byte count (7-bit form), then the bytes. Invalid UTF-8 is replaced
  // by U+FFFD, as a UTF-8 decoder would do.
  std::string ReadText();
  // The same text into `out`, whose storage is reused when it is large enough.
  void ReadText(std::string& out);
  // Skips a text without decoding it.
  void SkipText();
  // An int32 count of items that take at least `minBytesEach` bytes each: negative counts and
  // counts that cannot fit in the bytes left fail.
  std::int32_t ReadCount(std::size_t minBytesEach = 1);

 private:
  void Need(std::size_t n) const;
  base::ByteSpan data_;
  std::size_t pos_ = 0;
};

class TbsdByteWriter {
 public:
  void WriteByte(std::uint8_t b) { out_.push_back(b); }
  void WriteUInt16(std::uint16_t v);
  void WriteInt32(std::int32_t v);
  void WriteFloat(float v);
  void Write7BitInt(std::uint32_t v);
  void WriteText(std::string_view s);
  void WriteBytes(base::ByteSpan b) { out_.insert(out_.end(), b.begin(), b.end()); }

  base::Bytes& Bytes() { return out_; }
  std::size_t Size() const { return out_.size(); }

 private:
  base::Bytes out_;
};

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace Corvanta::Player
