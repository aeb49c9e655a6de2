/*
 * Decodes and encodes the little-endian numbers and length-prefixed texts of a binary image. Reads
 * pass a bounds check before touching the data and only then move the position, so a refused piece
 * is not consumed. Texts lean on the 7-bit length reader and on the UTF-8 check at the end, which
 * decides whether the bytes can be kept as they are. The writer emits the same layouts, so its
 * numbers read back through the matching cursor calls.
 */
#include "player/data/TbsdCursor.h"

#include <cstring>

#include "base/Utf.h"

namespace Corvanta::Player {

void TbsdCursor::Need(std::size_t n) const {
  // Comparing with the bytes left, rather than adding n to the position, means a huge n cannot
  // wrap around and pass.
  if (n > Left()) throw TbsdError("BinarySerializer: unexpected end of data");
}

std::uint8_t TbsdCursor::ReadByte() {
  Need(1);
  return data_[pos_++];
}

std::uint16_t TbsdCursor::ReadUInt16() {
  Need(2);
  const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::uint32_t TbsdCursor::ReadUInt32() {
  Need(4);
  const std::uint8_t* p = data_.data() + pos_;
  pos_ += 4;
  // Each byte is widened first: a plain uint8_t promotes to int, and shifting by 24 could then
  // reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float TbsdCursor::ReadFloat() {
  const std::uint32_t bits = ReadUInt32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Low groups come first: AC 02 gives 0x2C + (2 << 7) = 300. FF FF FF FF 07 is the largest value
// accepted, 0x7FFFFFFF.
std::int32_t TbsdCursor::Read7BitInt() {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t b = ReadByte();
    // The fifth byte may carry only the top four bits of a 32-bit number.
    if (shift == 28 && b > 0x0F) throw TbsdError("BinarySerializer: bad 7-bit length");
    result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) {
      if (result > 0x7FFFFFFFu) throw TbsdError("BinarySerializer: negative length");
      return static_cast<std::int32_t>(result);
    }
  }
  throw TbsdError("BinarySerializer: bad 7-bit length");
}

std::string TbsdCursor::ReadText() {
  std::string s;
  ReadText(s);
  return s;
}

void TbsdCursor::ReadText(std::string& out) {
  const auto n = static_cast<std::size_t>(Read7BitInt());
  // Checked before the assign, so a false length throws without allocating and leaves `out`
  // untouched.
  Need(n);
  out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
  // Advances by the stored byte count, since the repair below may change the length of `out`.
  pos_ += n;
  if (!IsValidUtf8(out)) out = base::Utf16ToUtf8(base::Utf8ToUtf16(out));
}

void TbsdCursor::SkipText() {
  const auto n = static_cast<std::size_t>(Read7BitInt());
  Need(n);
  pos_ += n;
}

std::int32_t TbsdCursor::ReadCount(std::size_t minBytesEach) {
  const std::int32_t n = ReadInt32();
  if (n < 0) throw TbsdError("BinarySerializer: negative count " + std::to_string(n));
  // Dividing avoids overflow in count * size: with 10 bytes left and 4 per item, 10 / 4 = 2, so a
  // count of 3 fails. A minimum of 0 turns this bound off.
  if (minBytesEach > 0 && static_cast<std::size_t>(n) > Left() / minBytesEach) {
    throw TbsdError("BinarySerializer: unexpected end of data");
  }
  return n;
}

void TbsdByteWriter::WriteUInt16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void TbsdByteWriter::WriteInt32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
  out_.insert(out_.end(), b, b + 4);
}

void TbsdByteWriter::WriteFloat(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteInt32(static_cast<std::int32_t>(bits));
}

// 300 is written as AC 02: the low seven bits with the continuation bit set, then 300 >> 7 = 2.
void TbsdByteWriter::Write7BitInt(std::uint32_t v) {
  while (v >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(v));
}

void TbsdByteWriter::WriteText(std::string_view s) {
  Write7BitInt(static_cast<std::uint32_t>(s.size()));
  out_.insert(out_.end(), reinterpret_cast<const std::uint8_t*>(s.data()),
              reinterpret_cast<const std::uint8_t*>(s.data()) + s.size());
}

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  // ASCII runs eight bytes at a time.
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    // The mask is the same in every byte, so the machine's byte order does not matter.
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    // Only the second byte has a narrowed range. E0 needs A0 or more and F0 needs 90 or more,
    // which excludes overlong forms; ED stops at 9F, before the surrogates; F4 stops at 8F, so
    // U+10FFFF is the last value.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid; this also keeps the reads below in
    // bounds.
    if (n - i < len) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    i += len;
  }
  return true;
}

}  // namespace Corvanta::Player
