/*
 * Converts between UTF-8 and UTF-16 and measures, cuts, compares and searches UTF-8 text in UTF-16
 * code units. Decoding goes through NextCodePoint, and LeadUnit and TrailUnit split the results
 * into units. Substring and search work directly on bytes when the text is ASCII, and otherwise on
 * UTF-16 copies. The case helpers at the end compare plain bytes and decode nothing.
 */
#include "base/Utf.h"

#include <algorithm>

#include "base/Utf8Cursor.h"

namespace base {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// First UTF-16 code unit of a code point, and the second (0 when there is none).
char16_t LeadUnit(char32_t cp) {
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give the lead unit 0xD83D, and its
  // lower ten, 0x200, give the trail unit 0xDE00.
  return cp < 0x10000 ? static_cast<char16_t>(cp) : static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
}
char16_t TrailUnit(char32_t cp) {
  return cp < 0x10000 ? 0 : static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
}

}  // namespace

std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t from = i;
    const char32_t cp = NextCodePoint(s, i);
    // U+FFFD alone does not tell a bad sequence from a real EF BF BD in the input. The length is
    // not enough either, since a cut-off four-byte sequence can also span three bytes, so the
    // bytes themselves are compared.
    if (cp == kReplacementChar && !(i - from == 3 && s.substr(from, 3) == "\xEF\xBF\xBD")) {
      AppendUtf8(out, kReplacementChar);
    } else {
      out.append(s.substr(from, i - from));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    out += LeadUnit(cp);
    if (cp >= 0x10000) out += TrailUnit(cp);
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // an unpaired surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::string CodePointToUtf8(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

int Utf16Length(std::string_view utf8) {
  std::size_t n = 0, i = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      ++n;
      continue;
    }
    n += NextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
  }
  // The count is capped, so the conversion to int cannot overflow.
  return static_cast<int>(std::min<std::size_t>(n, INT32_MAX));
}

std::string Utf16Substr(std::string_view utf8, int start, int length) {
  if (IsAscii(utf8)) {
    const auto size = static_cast<long long>(utf8.size());
    const long long from = std::clamp<long long>(start, 0, size);
    // Limiting the count to what remains after from avoids computing start + length, which could
    // overflow int with the default length. Negative values become 0.
    const long long count = std::clamp<long long>(length, 0, size - from);
    return std::string(utf8.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
  }
  const std::u16string units = Utf8ToUtf16(utf8);
  const auto size = static_cast<long long>(units.size());
  const long long from = std::clamp<long long>(start, 0, size);
  const long long count = std::clamp<long long>(length, 0, size - from);
  return Utf16ToUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(from),
                                                        static_cast<std::size_t>(count)));
}

int CompareOrdinal(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = NextCodePoint(a, i);
    const char32_t cb = NextCodePoint(b, j);
    if (ca == cb) continue;
    const char16_t la = LeadUnit(ca), lb = LeadUnit(cb);
    // Unit order differs from code point order: U+10000 has lead unit 0xD800 and so sorts before
    // U+FFFF. Equal lead units of different code points mean both lie above U+FFFF, because
    // decoding never yields a surrogate; the trail units then decide.
    if (la != lb) return la < lb ? -1 : 1;
    return TrailUnit(ca) < TrailUnit(cb) ? -1 : 1;
  }
  // At most one text has anything left here, and the one that is a prefix of the other sorts
  // first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int IndexOfOrdinal(std::string_view haystack, std::string_view needle, int start) {
  if (start < 0) start = 0;
  if (IsAscii(haystack)) {
    // A start equal to the size passes, so an empty needle is found there; a larger one gives -1.
    if (static_cast<std::size_t>(start) > haystack.size()) return -1;
    if (!IsAscii(needle)) return -1;
    const std::size_t at = haystack.find(needle, static_cast<std::size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
  }
  const std::u16string h = Utf8ToUtf16(haystack);
  const std::u16string n = Utf8ToUtf16(needle);
  if (static_cast<std::size_t>(start) > h.size()) return -1;
  const std::size_t at = h.find(n, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  // Bytes of multi-byte sequences lie outside A to Z, so non-ASCII text passes through intact.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace base
