/*
 * Tests text helpers that take UTF-8 but count, cut and compare in UTF-16 units, so a character
 * above U+FFFF counts as two. Invalid input is replaced with U+FFFD instead of being refused, and
 * the tables fix how many replacements a damaged sequence gives. Further tests cover ASCII case
 * folding, character categories, trimming, and decoding raw bytes by their byte order mark.
 */
#include "base/Utf.h"

#include <gtest/gtest.h>

#include "base/TextDecode.h"
#include "base/Unicode.h"
#include "base/Utf8Cursor.h"

namespace base {
namespace {

TEST(Utf_Length, CountsUtf16Units) {
  EXPECT_EQ(Utf16Length("a\xF0\x9F\x98\x80"), 3);  // "a😀"
  EXPECT_EQ(Utf16Length(""), 0);
  EXPECT_EQ(Utf16Length("h\xC3\xA9llo"), 5);  // é is one unit
  EXPECT_EQ(Utf16Length("\xE2\x82\xAC"), 1);  // €
  EXPECT_EQ(Utf16Length("\xFF"), 1);           // invalid byte reads as one U+FFFD
}

TEST(Utf_Convert, RoundTripsAndReplacesInvalid) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const std::u16string units = Utf8ToUtf16(text);
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00.
  EXPECT_EQ(units, (std::u16string{u'a', u'\u00E9', u'\u20AC', 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(units), text);
  // Unpaired surrogates become U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00}), "\xEF\xBF\xBD");
  EXPECT_EQ(CodePointToUtf8(0x1F600), "\xF0\x9F\x98\x80");
}

struct InvalidCase {
  const char* bytes;
  const char* expected;  // with U+FFFD shown as "?"
};

// One U+FFFD per maximal invalid subsequence.
TEST(Utf_Convert, InvalidSequencesTable) {
  // A prefix that could still have become valid counts once, so F0 9F 98 gives one mark. In E0 80
  // AF the 80 can't follow E0, so the three bytes fail one by one and give three.
  const InvalidCase cases[] = {
      {"\x80", "?"},
      {"a\xC3", "a?"},                       // truncated two-byte sequence
      {"\xE2\x82", "?"},                     // truncated three-byte prefix is one subpart
      {"\xE2\x82x", "?x"},
      {"\xC0\xAF", "??"},                    // overlong: C0 is never valid
      {"\xE0\x80\xAF", "???"},               // overlong three-byte form
      {"\xED\xA0\x80", "???"},               // encoded surrogate
      {"\xF4\x90\x80\x80", "????"},          // above U+10FFFF
      {"\xF0\x9F\x98", "?"},
      {"\xF0\x9F\x98\x80\xFF", "\xF0\x9F\x98\x80?"},
  };
  for (const auto& c : cases) {
    std::string got = SanitizeUtf8(c.bytes);
    std::string shown;
    for (std::size_t i = 0; i < got.size();) {
      // Folds the three bytes of U+FFFD into one "?" so that replacements can be counted by eye.
      // Near the end compare sees fewer than three bytes and simply doesn't match.
      if (got.compare(i, 3, "\xEF\xBF\xBD") == 0) {
        shown += '?';
        i += 3;
      } else {
        shown += got[i++];
      }
    }
    EXPECT_EQ(shown, c.expected) << "input " << testing::PrintToString(std::string(c.bytes));
    // The route through UTF-16 must place the same replacements as the direct clean-up.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.bytes)), got);
  }
}

TEST(Utf_Substr, ClampsAndCutsPairs) {
  // The literal is split because a hex escape takes in all hex digits that follow, and b and c
  // would count as such.
  const std::string s = "a\xF0\x9F\x98\x80" "bc";  // units: a, hi, lo, b, c
  EXPECT_EQ(Utf16Substr(s, 0, 3), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16Substr(s, 3), "bc");
  EXPECT_EQ(Utf16Substr(s, 1, 1), "\xEF\xBF\xBD");  // half a pair
  // The start is clamped to 0 before the length is applied, so two units are still taken: a and
  // the high half of the pair. Counting from -4 would give nothing.
  EXPECT_EQ(Utf16Substr(s, -4, 2), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16Substr(s, 4, 100), "c");
  EXPECT_EQ(Utf16Substr(s, 9, 2), "");
  EXPECT_EQ(Utf16Substr("hello", 1, 3), "ell");
  // A negative length gives an empty string, as does a start past the end.
  EXPECT_EQ(Utf16Substr("hello", 2, -1), "");
  EXPECT_EQ(Utf16Substr("hello", 10), "");
}

TEST(Utf_Ordinal, ComparesUtf16Units) {
  EXPECT_EQ(CompareOrdinal("abc", "abc"), 0);
  EXPECT_LT(CompareOrdinal("ab", "abc"), 0);
  EXPECT_GT(CompareOrdinal("b", "abc"), 0);
  EXPECT_LT(CompareOrdinal("B", "a"), 0);  // case matters
  // U+FF5E sorts after U+1F600 by code point but before it by UTF-16 unit (D83D).
  EXPECT_GT(CompareOrdinal("\xEF\xBD\x9E", "\xF0\x9F\x98\x80"), 0);
  EXPECT_LT(CompareOrdinal("\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"), 0);

  EXPECT_EQ(IndexOfOrdinal("hello", "l"), 2);
  EXPECT_EQ(IndexOfOrdinal("hello", "l", 3), 3);
  EXPECT_EQ(IndexOfOrdinal("hello", "L"), -1);
  // An empty search text is found right at the start position; a start beyond the end, as in the
  // next check, gives -1.
  EXPECT_EQ(IndexOfOrdinal("hello", "", 2), 2);
  EXPECT_EQ(IndexOfOrdinal("hello", "o", 9), -1);
  EXPECT_EQ(IndexOfOrdinal("\xF0\x9F\x98\x80x", "x"), 2);  // index in UTF-16 units
  EXPECT_EQ(IndexOfOrdinal("ab", "\xC3\xA9"), -1);
}

TEST(Utf_AsciiCase, FoldsOnlyAscii) {
  // The two bytes of the accented capital must pass through unchanged.
  EXPECT_EQ(AsciiLower("Content-TYPE \xC3\x89"), "content-type \xC3\x89");
  EXPECT_TRUE(EqualsIgnoreAsciiCase("Content-Length", "content-length"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("abc", "abd"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("abc", "ab"));
}

TEST(Unicode_Categories, Table) {
  struct Case {
    char32_t c;
    bool digit, number, letter, punct, sep, space, symbol;
  };
  // Number includes the digits but also numerals and fractions, which aren't digits. Tab and
  // U+0085 are white space without being separators, and a lone surrogate or a value above
  // U+10FFFF belongs to no category.
  const Case cases[] = {
      {U'7', true, true, false, false, false, false, false},
      {0x0663, true, true, false, false, false, false, false},   // Arabic-Indic three
      {0x2167, false, true, false, false, false, false, false},  // Roman numeral eight (Nl)
      {0x00BD, false, true, false, false, false, false, false},  // one half (No)
      {U'a', false, false, true, false, false, false, false},
      {0x4E2D, false, false, true, false, false, false, false},
      {U'!', false, false, false, true, false, false, false},
      {0x2014, false, false, false, true, false, false, false},  // em dash
      {U' ', false, false, false, false, true, true, false},
      {0x00A0, false, false, false, false, true, true, false},
      {0x2028, false, false, false, false, true, true, false},
      {U'\t', false, false, false, false, false, true, false},
      {0x0085, false, false, false, false, false, true, false},
      {0x200B, false, false, false, false, false, false, false},  // zero width space: not white
      {U'+', false, false, false, false, false, false, true},
      {U'$', false, false, false, false, false, false, true},
      {0x1F600, false, false, false, false, false, false, true},
      {0xD800, false, false, false, false, false, false, false},
      {0x110000, false, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The cast makes the trace show the code point as a number.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(IsDigit(c.c), c.digit);
    EXPECT_EQ(IsNumber(c.c), c.number);
    EXPECT_EQ(IsLetter(c.c), c.letter);
    EXPECT_EQ(IsLetterOrDigit(c.c), c.letter || c.digit);
    EXPECT_EQ(IsPunctuation(c.c), c.punct);
    EXPECT_EQ(IsSeparator(c.c), c.sep);
    EXPECT_EQ(IsWhiteSpace(c.c), c.space);
    EXPECT_EQ(IsSymbol(c.c), c.symbol);
  }
}

TEST(Unicode_Trim, RemovesWhiteSpaceProperty) {
  // Trimming works on whole characters: three bytes go for the ideographic space and two for the
  // no-break space.
  EXPECT_EQ(Trim(" \t\r\n hi there \xE3\x80\x80\xC2\xA0"), "hi there");  // ideographic space, NBSP
  EXPECT_EQ(TrimStart("  x  "), "x  ");
  EXPECT_EQ(TrimEnd("  x  "), "  x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xE2\x80\x8Bx\xE2\x80\x8B"), "\xE2\x80\x8Bx\xE2\x80\x8B");  // U+200B stays
}

// Holds the input as a byte vector because zero bytes matter here and would end a C string early.
struct DecodeCase {
  std::vector<std::uint8_t> bytes;
  std::string text;
};

TEST(TextDecode_Boms, Table) {
  // Without a mark the bytes are read as UTF-8; FF FE selects little-endian and FE FF big-endian
  // UTF-16. Trailing zeros are trimmed after either mark by whole units, so in FF FE 61 00 the
  // last byte stays as the upper half of the letter a.
  const DecodeCase cases[] = {
      {{}, ""},
      {{0x61, 0x62}, "ab"},
      {{0xEF, 0xBB, 0xBF, 0x61}, "a"},
      {{0xEF, 0xBB, 0xBF}, ""},
      {{0x61, 0x00, 0x00}, "a"},                    // trailing zero bytes trimmed
      {{0xFF, 0xFE, 0x61, 0x00}, "a"},              // whole zero units only
      {{0xFF, 0xFE, 0x61, 0x00, 0x00, 0x00}, "a"},
      {{0xFF, 0xFE, 0x61, 0x00, 0x00}, "a"},        // dangling zero byte
      {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {{0xFE, 0xFF, 0x00, 0x61, 0x00, 0x62}, "ab"},
      {{0xFE, 0xFF, 0x61, 0x00}, "\xE6\x84\x80"},   // U+6100 keeps its zero low byte
      {{0xFF, 0xFE}, ""},
      {{0xFF, 0xFE, 0x61}, "\xEF\xBF\xBD"},         // half a unit
      {{0xC3, 0xA9, 0xFF}, "\xC3\xA9\xEF\xBF\xBD"}, // invalid UTF-8 byte
      {{0x00, 0x00}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeText(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace base
