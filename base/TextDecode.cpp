#include "base/TextDecode.h"

#include "base/Utf.h"
#include "base/Utf8Cursor.h"

namespace base {
namespace {

std::string DecodeUtf8(ByteSpan bytes) {
  std::size_t n = bytes.size();
  while (n > 0 && bytes[n - 1] == 0) --n;
  return SanitizeUtf8(AsText(bytes.first(n)));
}

// Zero code units are trimmed whole: trimming single zero bytes would cut the high byte off
// the last character of little-endian text ("a" is 61 00).
std::string DecodeUtf16(ByteSpan bytes, bool bigEndian) {
  std::size_t n = bytes.size();
  if (n % 2 == 1 && bytes[n - 1] == 0) --n;  // a dangling zero byte is padding too
  std::u16string units;
  units.reserve(n / 2 + 1);
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const unsigned a = bytes[i], b = bytes[i + 1];
    units += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  if (n % 2 == 1) units += u'\xFFFD';  // an incomplete last unit
  while (!units.empty() && units.back() == 0) units.pop_back();
  return Utf16ToUtf8(units);
}

}  // namespace

std::string DecodeText(ByteSpan bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return DecodeUtf8(bytes.subspan(3));
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return DecodeUtf16(bytes.subspan(2), true);
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return DecodeUtf16(bytes.subspan(2), false);
  return DecodeUtf8(bytes);
}

}  // namespace base
