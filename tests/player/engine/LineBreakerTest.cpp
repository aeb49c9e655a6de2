/*
 * Checks how LineBreaker inserts line breaks into text, which characters it lets start a line, and
 * when it takes a text for Japanese. A table gives exact wrapped results for chosen edge cases,
 * and a sweep over several maximum lengths checks what must hold for each of them: no empty or
 * overlong line, and no character lost. One more test joins Wrap to TypewriterText, whose plain
 * text is what gets counted.
 */
#include "player/engine/LineBreaker.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Utf.h"
#include "player/engine/TypewriterText.h"

namespace Corvanta::Player {
namespace {

// maxChars counts UTF-16 units, not bytes or code points: a hiragana letter counts as 1 and an
// emoji as 2.
struct WrapCase {
  const char* name;
  std::string text;
  int maxChars;
  std::string expected;
};

// Prints the name only, since the texts hold line breaks and invisible characters.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class LineBreaker_Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LineBreaker_Wrap, Breaks) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(LineBreaker::Wrap(c.text, c.maxChars), c.expected);
}

const std::string kA17 = [] {
  std::string s;
  for (int i = 0; i < 17; ++i) s += "\u3042";
  return s;
}();

const WrapCase kWrapCases[] = {
    {"EvenLines", "abcdefghij", 4, "abcd\nefgh\nij"},
    {"FitsOnOneLine", "abcd", 4, "abcd"},
    {"NoLineStartsWithFullStop", "abcd\u3002efg", 4, "abc\nd\u3002ef\ng"},
    {"HardCutRatherThanShortLine", "a\u3002\u3002\u3002\u3002bc", 4,
     "a\u3002\u3002\u3002\n\u3002bc"},
    {"AsciiPunctuationMovesDown", "Hello, world", 5, "Hell\no, wo\nrld"},
    {"DefaultLineLength", kA17 + "\u3042\u3002\u3044\u3044", LineBreaker::DefaultCharsPerLine,
     kA17 + "\n\u3042\u3002\u3044\u3044"},
    {"OwnBreaksRemoved", "ab\r\ncd\nef", 100, "abcdef"},
    {"ZeroWidthSpaceRemovedAndNotCounted", "ab\u200Bcd\u200Bef", 3, "abc\ndef"},
    {"EllipsisJoined", "wait...what", 100, "wait\u2026what"},
    {"EllipsisAcrossZeroWidthSpace", ".\u200B..", 100, "\u2026"},
    {"NoEllipsisAcrossLineBreak", ".\n..", 100, "..."},
    {"EllipsisCannotStartLine", "abc...", 3, "ab\nc\u2026"},
    {"MaximumOneTerminates", "a\u3002b", 1, "a\n\u3002\nb"},
    {"MaximumOneAllForbidden", "\u3002\u3002\u3002", 1, "\u3002\n\u3002\n\u3002"},
    {"MaximumOnePlain", "abc", 1, "a\nb\nc"},
    {"MaximumZeroUnchanged", "ab\ncd", 0, "ab\ncd"},
    {"NegativeUnchanged", "ab...", -2, "ab..."},
    {"EmptyUnchanged", "", 4, ""},
    {"PairsStayWhole", "\U0001F600\U0001F600\U0001F600", 3,
     "\U0001F600\n\U0001F600\n\U0001F600"},
    {"PairLongerThanMaximum", "\U0001F600a", 1, "\U0001F600\na"},
    {"BreakBeforePair", "ab\U0001F600", 3, "ab\n\U0001F600"},
};

INSTANTIATE_TEST_SUITE_P(Table, LineBreaker_Wrap, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// However hostile the text, every line but the ones holding a whole surrogate pair stays within
// the maximum, and the characters come out in order.
TEST(LineBreaker_Wrap, LinesWithinMaximum) {
  // Holds no line breaks, zero-width spaces or triple dots, which Wrap would remove or join, so
  // the wrapped lines put together must equal it exactly. It has no surrogate pairs either, so the
  // maximum holds strictly, even at 1.
  const std::string text =
      "\u3053\u308c\u306f\u3001\u30c6\u30b9\u30c8\u3067\u3059\u3002\u300c\u306f\u3044\u300d"
      "\u3063\u3063\u3063\uff01\uff01\u30fc\u30fc\u301c\u2026\u2026abc, def. (ghi)";
  for (int max = 1; max <= 12; ++max) {
    const std::string wrapped = LineBreaker::Wrap(text, max);
    std::string joined;
    std::size_t start = 0;
    for (;;) {
      const std::size_t lf = wrapped.find('\n', start);
      // The last line has no line feed after it; passing npos as the length then takes the rest of
      // the text.
      const std::string line = wrapped.substr(start, lf == std::string::npos ? lf : lf - start);
      EXPECT_GE(base::Utf16Length(line), 1) << max;
      EXPECT_LE(base::Utf16Length(line), max) << max << ": " << line;
      joined += line;
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    EXPECT_EQ(joined, text) << max;
  }
}

// The Japanese text box wraps a line's plain text: tags are dropped before counting.
TEST(LineBreaker_Wrap, PlainTextOfRichLine) {
  // The closing and opening tags sit right where the break is expected, so counting any tag
  // character would move it.
  const std::string line = "<color=#ff0000>" + kA17 + "</color><b>\u3042\u3002</b>\u3044";
  EXPECT_EQ(LineBreaker::Wrap(TypewriterText(line).PlainText(), LineBreaker::DefaultCharsPerLine),
            kA17 + "\n\u3042\u3002\u3044");
}

// A text passes when its other letters number fewer than twice its Japanese characters. Digits,
// punctuation and blanks count on neither side, and a text with nothing counted fails.
TEST(LineBreaker_IsMostlyJapanese, CountsScripts) {
  EXPECT_TRUE(LineBreaker::IsMostlyJapanese("\u3053\u3093\u306b\u3061\u306f ABC"));
  EXPECT_TRUE(LineBreaker::IsMostlyJapanese("\u6f22\u5b57abc"));       // 3 < 2 x 2
  EXPECT_FALSE(LineBreaker::IsMostlyJapanese("\u6f22abc"));            // 3 < 2 x 1 fails
  EXPECT_TRUE(LineBreaker::IsMostlyJapanese("\u30ab\u30bf\u30ab\u30ca 123!?"));
  EXPECT_TRUE(LineBreaker::IsMostlyJapanese("\uff21\uff22"));          // full-width letters
  EXPECT_FALSE(LineBreaker::IsMostlyJapanese("Hello world"));
  EXPECT_FALSE(LineBreaker::IsMostlyJapanese("123 !! \u200B"));        // nothing counted
  EXPECT_FALSE(LineBreaker::IsMostlyJapanese(""));
}

TEST(LineBreaker_CanStartLine, PunctuationAndListedCharacters) {
  for (char16_t c : std::u16string(u"\u3063\uFF1F\uFF01\u3002\u3001\u2026\uFF1A\uFF1B\uFF09\u00B0\u30FC\u301C.,!?-()[]\"'_\u300c\u300d")) {
    EXPECT_FALSE(LineBreaker::CanStartLine(c)) << static_cast<int>(c);
  }
  // Not every symbol is refused: the space, $ and + may start a line.
  for (char16_t c : std::u16string(u"aZ09 $+\u3042\u3064\u30a2\u6f22\uff21")) {
    EXPECT_TRUE(LineBreaker::CanStartLine(c)) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace Corvanta::Player
