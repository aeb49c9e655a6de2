/*
 * Checks how a tagged line is revealed character by character: the shown prefix is followed by the
 * remaining text in a fully transparent colour, so the layout does not shift while typing. A table
 * fixes exact results for chosen cuts, including malformed tags and surrogate pairs. The token
 * tests then pin the positions that tag pairs share, and a last test walks every partial cut of
 * several lines, comparing the built text with one assembled from the tokens and parsing it again.
 * Lengths and cuts count UTF-16 units.
 */
#include "player/engine/TypewriterText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf.h"

namespace Corvanta::Player {
namespace {

const std::string kOpen = "<color=#00000000>";
const std::string kClose = "</color>";

struct BuildCase {
  const char* name;
  std::string text;
  int visibleLength;
  int count;
  std::string expected;
};

// GoogleTest finds this through the namespace of BuildCase and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class Typewriter_Build : public ::testing::TestWithParam<BuildCase> {};

TEST_P(Typewriter_Build, RevealsPrefix) {
  const BuildCase& c = GetParam();
  const TypewriterText t(c.text);
  EXPECT_EQ(t.VisibleLength(), c.visibleLength);
  EXPECT_EQ(t.Build(c.count), c.expected);
}

// A tag pair is shown once a character after its opening tag is shown, and is left out of the
// transparent part otherwise. With "ab<b>cd</b>" cut at 2, the pair opens at 2 and is still
// absent; at 3 it would appear. An unpaired closing tag is shown even when it lies after the cut.
// A count of 0 or less gives an empty string, not a transparent line, and a count at or past the
// length gives the source unchanged.
const BuildCase kBuildCases[] = {
    {"Plain", "Hello", 5, 2, "He" + kOpen + "llo" + kClose},
    {"BoldPairStaysBalanced", "<b>Hi</b> there", 8, 1, "<b>H</b>" + kOpen + "i there" + kClose},
    {"TagsBeforeCutShown", "<b>Hi</b> there", 8, 3, "<b>Hi</b> " + kOpen + "there" + kClose},
    {"ZeroIsEmpty", "<b>Hi</b> there", 8, 0, ""},
    {"NegativeIsEmpty", "Hello", 5, -3, ""},
    {"FullIsSource", "<b>Hi</b> there", 8, 8, "<b>Hi</b> there"},
    {"BeyondIsSource", "<b>Hi</b> there", 8, 100, "<b>Hi</b> there"},
    {"BlankInsideBracketsIsText", "a < b > c", 9, 4, "a < " + kOpen + "b > c" + kClose},
    {"UnmatchedOpeningShownWhole", "<i>x", 1, 1, "<i>x"},
    {"UnpairedClosingAtStart", "</b>ab", 2, 1, "</b>a" + kOpen + "b" + kClose},
    {"UnpairedClosingAfterCut", "a<b>b</i>c", 3, 1, "a</i>" + kOpen + "bc" + kClose},
    {"NestedOuterOnly", "<color=#ff0000>re<b>d</b></color> ok", 6, 2,
     "<color=#ff0000>re</color>" + kOpen + "d ok" + kClose},
    {"NestedBoth", "<color=#ff0000>re<b>d</b></color> ok", 6, 3,
     "<color=#ff0000>re<b>d</b></color>" + kOpen + " ok" + kClose},
    {"TagAtCutWaitsForItsCharacter", "ab<b>cd</b>", 4, 2, "ab" + kOpen + "cd" + kClose},
    {"NamesMustMatch", "<size=20>x</s>y", 2, 1, "<size=20>x</s>" + kOpen + "y" + kClose},
    {"CutInsidePairRevealsItLater", "a\U0001F600b", 4, 2, "a" + kOpen + "\U0001F600b" + kClose},
    {"PairRevealedWhole", "a\U0001F600b", 4, 3, "a\U0001F600" + kOpen + "b" + kClose},
    {"Empty", "", 0, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Typewriter_Build, ::testing::ValuesIn(kBuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Typewriter_PlainText, DropsTags) {
  EXPECT_EQ(TypewriterText("<b>Hi</b> <i>there</i>").PlainText(), "Hi there");
  EXPECT_EQ(TypewriterText("a < b > c").PlainText(), "a < b > c");
  EXPECT_EQ(TypewriterText("<b></b>").PlainText(), "");
  EXPECT_EQ(TypewriterText("").PlainText(), "");
  // Empty text has no token list at all, so callers must test the optional before dereferencing
  // it.
  EXPECT_FALSE(TypewriterText("").Tokens().has_value());
}

TEST(Typewriter_Tokens, PairsInnermostFirst) {
  const TypewriterText t("<b>a<b>b</b>c</b>");
  ASSERT_TRUE(t.Tokens().has_value());
  const auto& tokens = *t.Tokens();
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[2].kind, TextToken::Kind::OpeningTag);
  EXPECT_EQ(tokens[2].position, 1);
  // A closing tag carries the position of its opening tag, not its own: the inner one stands after
  // two characters but reports 1. Both halves of a pair therefore pass the cut together.
  EXPECT_EQ(tokens[4].position, 1) << "the inner closing tag pairs with the inner opening tag";
  EXPECT_EQ(tokens[6].position, 0);
  EXPECT_EQ(tokens[0].nameLength, 1);
  // The name ends before the equals sign, so a tag with a value can pair with a plain closing tag.
  EXPECT_EQ(TypewriterText("<color=#fff>").Tokens()->front().nameLength, 5);
}

// Balanced tags of a built line: every closing tag closes the innermost open tag of its name.
bool Balanced(const std::string& built) {
  // Works as a stack of open names. Anything between angle brackets is taken for a tag, so lines
  // with unpaired tags or bracketed plain text would fail here.
  std::vector<std::string> open;
  std::size_t i = 0;
  while ((i = built.find('<', i)) != std::string::npos) {
    const std::size_t gt = built.find('>', i);
    if (gt == std::string::npos) break;
    std::string tag = built.substr(i + 1, gt - i - 1);
    i = gt + 1;
    if (!tag.empty() && tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return false;
      open.pop_back();
    } else {
      open.push_back(tag.substr(0, tag.find('=')));
    }
  }
  return open.empty();
}

// The built line from the tokens' own reveal and hide operations, in token order.
std::string BuildByTokens(const TypewriterText& t, int count) {
  // Matches Build only for cuts strictly inside the line, because the transparent wrapper is added
  // even when nothing is hidden. The text must not be empty, since the token list is dereferenced
  // unchecked.
  std::string out;
  for (const auto& token : *t.Tokens()) token.AppendRevealed(out, count);
  out += kOpen;
  for (const auto& token : *t.Tokens()) token.AppendHidden(out, count);
  out += kClose;
  return out;
}

TEST(Typewriter_EveryPrefix, BalancedAndKeepsLayout) {
  const std::string lines[] = {
      "<b>Hi</b> there",
      "<color=#ff0000>Red <b>bold</b> words</color>, <size=30>big</size> and <i>it</i>",
      "\u4eca\u65e5\u306f<b>\u3044\u3044</b>\u5929\u6c17\U0001F600\u3067\u3059\u3002",
      "plain text with no tags at all",
      "<b><i>x</i></b>y<b></b>z",
  };
  for (const std::string& line : lines) {
    const TypewriterText t(line);
    const std::string plain = t.PlainText();
    EXPECT_EQ(base::Utf16Length(plain), t.VisibleLength()) << line;
    // Starts at 1 and stops before the full length, as Build adds no transparent part at either
    // end.
    for (int n = 1; n < t.VisibleLength(); ++n) {
      const std::string built = t.Build(n);
      SCOPED_TRACE(line + " @" + std::to_string(n) + ": " + built);
      EXPECT_TRUE(Balanced(built));
      EXPECT_EQ(built, BuildByTokens(t, n));
      // The visible text of every prefix is the whole line: the rest is only transparent.
      const TypewriterText reparsed(built);
      EXPECT_EQ(reparsed.PlainText(), plain);
      EXPECT_EQ(reparsed.VisibleLength(), t.VisibleLength());
      // The shown part holds n characters, or n - 1 where n would split a surrogate pair.
      const std::string shown = TypewriterText(built.substr(0, built.find(kOpen))).PlainText();
      const std::u16string units = base::Utf8ToUtf16(plain);
      // A low surrogate at index n means the cut falls between the two halves. In the third line
      // the emoji takes units 7 and 8, so n = 8 shows only 7 units.
      const bool splitsPair = units[n] >= 0xDC00 && units[n] <= 0xDFFF;
      EXPECT_EQ(base::Utf16Length(shown), splitsPair ? n - 1 : n);
    }
    EXPECT_EQ(t.Build(t.VisibleLength()), line);
  }
}

}  // namespace
}  // namespace Corvanta::Player
