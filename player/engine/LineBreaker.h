#pragma once
// Wraps plain text to a fixed number of characters per line, keeping Japanese line-start rules:
// a punctuation mark or one of 「っ？！。、…：；）°ー〜」 never begins a line, so it moves down
// together with up to half a line of the characters before it. Counts are UTF-16 code units.
#include <string>
#include <string_view>

namespace Corvanta::Player {

class LineBreaker {
 public:
  // The text box's characters per line in the Japanese layout, unless the UI says otherwise.
  static constexpr int DefaultCharsPerLine = 18;

  // The text with its own line breaks and zero-width spaces removed, "..." turned into "…",
  // and broken with "\n" so that no line holds more than maxChars characters. Unchanged when
  // maxChars < 1 or the text is empty. A surrogate pair is never split between lines.
  static std::string Wrap(std::string_view text, int maxChars);
  // Whether the Japanese characters outnumber half of the others (spaces, separators, numbers
  // and punctuation not counted).
  static bool IsMostlyJapanese(std::string_view text);
  static bool CanStartLine(char16_t ch);
};

}  // namespace Corvanta::Player
