#include "player/engine/TypewriterText.h"

// Sections: UTF-8 unit offsets, tokens, parsing and pairing, building.

#include <algorithm>
#include <exception>

#include "base/Log.h"
#include "base/Unicode.h"
#include "base/Utf.h"

namespace Corvanta::Player {

namespace {

constexpr std::string_view kHiddenOpen = "<color=#00000000>";
constexpr std::string_view kHiddenClose = "</color>";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Bytes that UTF-16 unit `c` takes in UTF-8 on its own (a lone surrogate is written as U+FFFD).
std::uint32_t Utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// ---- UTF-8 unit offsets ----

// Byte offset in valid UTF-8 `s` where its first `units` UTF-16 code units end; a count that
// falls inside a surrogate pair is moved back to the start of the pair.
std::size_t BytesBeforeUnit(std::string_view s, int units) {
  std::size_t i = 0;
  int seen = 0;
  while (i < s.size() && seen < units) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const int u = len == 4 ? 2 : 1;
    if (seen + u > units) break;
    seen += u;
    i += len;
  }
  return std::min(i, s.size());
}

bool IsTagBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Letters or digits from the tag's second character, stopping before the closing bracket.
int TagNameLength(std::u16string_view tag) {
  int n = 0;
  for (std::size_t i = 1; i + 1 < tag.size() && base::IsLetterOrDigit(tag[i]); ++i) ++n;
  return n;
}

bool Matches(std::u16string_view opening, int nameLength, std::u16string_view closing) {
  const std::size_t length =
      static_cast<std::size_t>(std::max(nameLength, static_cast<int>(closing.size()) - 3));
  return opening.substr(1, length) == closing.substr(2, length);
}

}  // namespace

// ---- tokens ----

void TextToken::AppendRevealed(std::string& builder, int count) const {
  switch (kind) {
    case Kind::TextRun: {
      const int k = count - position;
      if (k < 1) return;
      if (end - position < k) {
        builder += text;
      } else {
        builder.append(text, 0, BytesBeforeUnit(text, k));
      }
      return;
    }
    case Kind::OpeningTag:
    case Kind::ClosingTag:
      if (position < count) builder += text;
      return;
  }
}

void TextToken::AppendHidden(std::string& builder, int count) const {
  if (kind != Kind::TextRun || count >= end) return;
  const int length = end - position;
  const int shown = length - std::min(end - count, length);
  builder.append(text, BytesBeforeUnit(text, shown));
}

// ---- parsing and pairing ----

TypewriterText::TypewriterText(std::string_view text) : source_(text) {
  if (source_.empty()) return;
  try {
    Parse();
  } catch (const std::exception& e) {
    base::LogWarning(std::string("TypewriterText: could not parse a line: ") + e.what());
    tokens_.reset();
    joined_.clear();
    plain_.clear();
    revealEnd_.clear();
    hiddenBegin_.clear();
    closings_.clear();
  }
}

void TypewriterText::Parse() {
  const std::u16string u = base::Utf8ToUtf16(source_);
  std::vector<TextToken> tokens;
  std::vector<std::u16string> tagTexts;  // per token; empty for text runs
  revealEnd_.push_back(0);

  auto addRun = [&](std::size_t begin, std::size_t end) {
    const std::u16string_view piece(u.data() + begin, end - begin);
    TextToken run;
    run.kind = TextToken::Kind::TextRun;
    run.position = visibleLength_;
    run.text = base::Utf16ToUtf8(piece);
    run.end = visibleLength_ + static_cast<int>(piece.size());
    // Where each unit starts in the run's UTF-8; the low half of a pair starts with its pair.
    const auto joinedBase = static_cast<std::uint32_t>(joined_.size());
    const auto plainBase = static_cast<std::uint32_t>(plain_.size());
    std::uint32_t bytes = 0;
    for (std::size_t k = 0; k < piece.size(); ++k) {
      if (IsHighSurrogate(piece[k]) && k + 1 < piece.size() && IsLowSurrogate(piece[k + 1])) {
        hiddenBegin_.push_back(plainBase + bytes);
        hiddenBegin_.push_back(plainBase + bytes);
        revealEnd_.push_back(joinedBase + bytes);
        bytes += 4;
        revealEnd_.push_back(joinedBase + bytes);
        ++k;
        continue;
      }
      hiddenBegin_.push_back(plainBase + bytes);
      bytes += Utf8Bytes(piece[k]);
      revealEnd_.push_back(joinedBase + bytes);
    }
    joined_ += run.text;
    plain_ += run.text;
    visibleLength_ = run.end;
    tokens.push_back(std::move(run));
    tagTexts.emplace_back();
  };

  std::size_t consumed = 0;
  std::size_t searchFrom = 0;  // one past the last '<' looked at
  while (consumed < u.size()) {
    const std::size_t lt = u.find(u'<', searchFrom);
    if (lt == std::u16string::npos) {
      addRun(consumed, u.size());
      break;
    }
    const std::size_t gt = u.find(u'>', lt + 1);
    if (gt == std::u16string::npos) {
      addRun(consumed, u.size());
      break;
    }
    searchFrom = lt + 1;
    if (std::any_of(u.begin() + static_cast<std::ptrdiff_t>(lt) + 1,
                    u.begin() + static_cast<std::ptrdiff_t>(gt), IsTagBlank)) {
      continue;  // not a tag: the '<' stays in the pending text
    }
    if (consumed < lt) addRun(consumed, lt);
    std::u16string tagText = u.substr(lt, gt - lt + 1);
    TextToken tag;
    tag.text = base::Utf16ToUtf8(tagText);
    if (tagText[1] == u'/') {
      tag.kind = TextToken::Kind::ClosingTag;
      tag.position = -1;
      closings_.push_back({visibleLength_, -1, static_cast<std::uint32_t>(joined_.size()),
                           static_cast<std::uint32_t>(joined_.size() + tag.text.size())});
      closingBytes_ += tag.text.size();
    } else {
      tag.kind = TextToken::Kind::OpeningTag;
      tag.position = visibleLength_;
      tag.nameLength = TagNameLength(tagText);
    }
    joined_ += tag.text;
    tokens.push_back(std::move(tag));
    tagTexts.push_back(std::move(tagText));
    consumed = gt + 1;
  }
  hiddenBegin_.push_back(static_cast<std::uint32_t>(plain_.size()));

  // Innermost first: from the last opening tag back, each takes the first free closing tag
  // after it that names the same tag.
  std::size_t closingIndexBase = 0;
  std::vector<std::size_t> closingOrdinal(tokens.size(), 0);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TextToken::Kind::ClosingTag) closingOrdinal[i] = closingIndexBase++;
  }
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const TextToken& opening = tokens[i];
    if (opening.kind != TextToken::Kind::OpeningTag) continue;
    for (std::size_t j = i + 1; j < tokens.size(); ++j) {
      TextToken& closing = tokens[j];
      if (closing.kind != TextToken::Kind::ClosingTag || closing.Paired()) continue;
      if (Matches(tagTexts[i], opening.nameLength, tagTexts[j])) {
        closing.position = opening.position;
        closings_[closingOrdinal[j]].position = opening.position;
        break;
      }
    }
  }
  tokens_ = std::move(tokens);
}

// ---- building ----

std::string TypewriterText::Build(int count) const {
  if (count < 1) return std::string();
  if (count >= visibleLength_ || !tokens_) return source_;

  const auto n = static_cast<std::size_t>(count);
  const std::uint32_t revealed = revealEnd_[n];
  const std::uint32_t hidden = hiddenBegin_[n];
  std::string out;
  out.reserve(revealed + closingBytes_ + kHiddenOpen.size() + (plain_.size() - hidden) +
              kHiddenClose.size());
  // Everything before the cut is shown as it stands; after it, only the closing tags of tags
  // opened before the cut (and unpaired ones) follow, then the rest of the text, hidden.
  out.append(joined_, 0, revealed);
  auto it = std::lower_bound(
      closings_.begin(), closings_.end(), count,
      [](const ClosingRef& c, int value) { return c.naturalPosition < value; });
  for (; it != closings_.end(); ++it) {
    if (it->position < count) out.append(joined_, it->begin, it->end - it->begin);
  }
  out += kHiddenOpen;
  out.append(plain_, hidden);
  out += kHiddenClose;
  return out;
}

std::string TypewriterText::PlainText() const {
  if (visibleLength_ <= 0 || !tokens_) return std::string();
  return plain_;
}

}  // namespace Corvanta::Player
