/*
 * Classifies code points by turning their ICU general category into one bit and testing it against
 * category masks, and trims white space from UTF-8 text. Trimming decodes with NextCodePoint and
 * cuts only between decoded sequences; invalid bytes read as U+FFFD, which is not white space, so
 * they stay.
 */
#include "base/Unicode.h"

#include <unicode/uchar.h>

#include "base/Utf8Cursor.h"

namespace base {
namespace {

// Category bit of a code point; surrogate code points and values past U+10FFFF have none of
// the categories asked about here.
std::uint32_t CategoryMask(char32_t c) {
  if (c > 0x10FFFF) return 0;
  return U_MASK(u_charType(static_cast<UChar32>(c)));
}

}  // namespace

bool IsDigit(char32_t c) { return CategoryMask(c) & U_GC_ND_MASK; }
bool IsNumber(char32_t c) { return CategoryMask(c) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK); }
bool IsLetter(char32_t c) {
  return CategoryMask(c) & (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK | U_GC_LM_MASK | U_GC_LO_MASK);
}
bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDigit(c); }
bool IsPunctuation(char32_t c) { return CategoryMask(c) & U_GC_P_MASK; }
bool IsSeparator(char32_t c) { return CategoryMask(c) & U_GC_Z_MASK; }
bool IsWhiteSpace(char32_t c) { return c <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool IsSymbol(char32_t c) { return CategoryMask(c) & U_GC_S_MASK; }

std::string TrimStart(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Decoding advances a copy, so i still points at the first non-white code point when the loop
    // breaks.
    std::size_t next = i;
    if (!IsWhiteSpace(NextCodePoint(s, next))) break;
    i = next;
  }
  return std::string(s.substr(i));
}

std::string TrimEnd(std::string_view s) {
  std::size_t end = 0, i = 0;
  while (i < s.size()) {
    const char32_t cp = NextCodePoint(s, i);
    // NextCodePoint only reads forward, so the whole text is scanned: "a b " leaves end at 3, and
    // all-white text leaves it at 0.
    if (!IsWhiteSpace(cp)) end = i;
  }
  return std::string(s.substr(0, end));
}

std::string Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

}  // namespace base
