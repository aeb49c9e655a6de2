#pragma once
// One line of rich text (tags in angle brackets: colour, bold, size, ...) revealed character by
// character for a typing animation. Build(n) shows the first n visible characters with the tags
// around them kept balanced, followed by the remaining visible characters in a fully
// transparent colour tag, so the line keeps its final layout while it types.
//
// Every count and position is in UTF-16 code units ("characters"). A count that would cut a
// surrogate pair in two reveals the pair one step later instead: UTF-8 cannot hold half of it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvanta::Player {

struct TextToken {
  enum class Kind { TextRun, OpeningTag, ClosingTag };

  Kind kind = Kind::TextRun;
  // Visible characters before the token. A closing tag holds its opening tag's position once
  // paired, and -1 until then.
  int position = 0;
  std::string text;
  int end = 0;         // TextRun: position + length of text
  int nameLength = 0;  // OpeningTag: letters or digits after '<'

  bool Paired() const { return position >= 0; }

  // The token's share of the revealed part when `count` characters are shown.
  void AppendRevealed(std::string& builder, int count) const;
  // The token's share of the hidden part (text runs only).
  void AppendHidden(std::string& builder, int count) const;
};

class TypewriterText {
 public:
  // What the text box types by default, in visible characters per second.
  static constexpr int DefaultCharsPerSecond = 100;

  explicit TypewriterText(std::string_view text);

  // The parsed line; none when the text was empty or could not be parsed.
  const std::optional<std::vector<TextToken>>& Tokens() const { return tokens_; }
  int VisibleLength() const { return visibleLength_; }

  // "" below 1; the source text from VisibleLength on; otherwise the partly revealed line.
  std::string Build(int count) const;
  // The visible text without tags ("" when nothing is visible or parsing failed).
  std::string PlainText() const;

 private:
  struct ClosingRef {
    int naturalPosition;  // visible characters before the tag in the line
    int position;         // its opening tag's position, -1 when unpaired
    std::uint32_t begin, end;  // bytes in joined_
  };

  void Parse();

  std::string source_;
  std::optional<std::vector<TextToken>> tokens_;
  int visibleLength_ = 0;

  // Every token's text in order (the source itself unless tags overlap), the visible text, and
  // per visible count where the revealed prefix ends in joined_ and the hidden rest starts in
  // plain_; together with the closing tags that is all Build needs.
  std::string joined_;
  std::string plain_;
  std::vector<std::uint32_t> revealEnd_;
  std::vector<std::uint32_t> hiddenBegin_;
  std::vector<ClosingRef> closings_;
  std::size_t closingBytes_ = 0;
};

}  // namespace Corvanta::Player
