#include "player/engine/LineBreaker.h"

#include <exception>

#include "base/Log.h"
#include "base/Unicode.h"
#include "base/Utf.h"

namespace Corvanta::Player {

namespace {

constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kEllipsis = 0x2026;
constexpr std::u16string_view kNoLineStart = u"\u3063\uFF1F\uFF01\u3002\u3001\u2026\uFF1A\uFF1B\uFF09\u00B0\u30FC\u301C";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A line break before index i would split a surrogate pair.
bool InsidePair(const std::u16string& t, std::size_t i) {
  return i > 0 && i < t.size() && IsLowSurrogate(t[i]) && IsHighSurrogate(t[i - 1]);
}

bool IsJapanese(char16_t c) {
  return (c >= 0x4E00 && c <= 0x9FBF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x3000 && c <= 0x309F);
}

}  // namespace

bool LineBreaker::CanStartLine(char16_t ch) {
  return !base::IsPunctuation(ch) && kNoLineStart.find(ch) == std::u16string_view::npos;
}

std::string LineBreaker::Wrap(std::string_view text, int maxChars) {
  if (maxChars < 1 || text.empty()) return std::string(text);

  std::u16string source = base::Utf8ToUtf16(text);
  std::u16string t;
  std::u16string out;
  std::size_t p = 0;
  try {
    // Zero-width spaces go first so that dots they separated form an ellipsis; the own line
    // breaks go in the same pass as the ellipsis, which does not look through them.
    std::erase(source, kZeroWidthSpace);
    t.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source.compare(i, 3, u"...") == 0) {
        t += kEllipsis;
        i += 2;
      } else if (source[i] != u'\r' && source[i] != u'\n') {
        t += source[i];
      }
    }

    const auto max = static_cast<std::size_t>(maxChars);
    out.reserve(t.size() + t.size() / max + 1);
    while (p + max < t.size()) {
      // The latest point where the next line may start; a line-start index of 0 never counts,
      // since breaking there would not advance (a maximum of 1 would loop for ever).
      std::size_t i = max + 1;
      while (i-- > 0) {
        if (CanStartLine(t[p + i]) && !InsidePair(t, p + i)) break;
      }
      if (i == static_cast<std::size_t>(-1) || i == 0 || i < max / 2) i = max;
      // A hard cut can fall inside a pair only at a maximum of 1: the pair takes the line.
      if (InsidePair(t, p + i)) ++i;
      if (p + i >= t.size()) break;
      out.append(t, p, i);
      out += u'\n';
      p += i;
    }
    out.append(t, p);
    return base::Utf16ToUtf8(out);
  } catch (const std::exception& e) {
    base::LogWarning(std::string("LineBreaker: wrapping stopped: ") + e.what());
    if (t.empty()) return std::string(text);
    out.append(t, p);
    return base::Utf16ToUtf8(out);
  }
}

bool LineBreaker::IsMostlyJapanese(std::string_view text) {
  if (text.empty()) return false;
  int japanese = 0;
  int other = 0;
  for (char16_t c : base::Utf8ToUtf16(text)) {
    if (c < 0x21 || c == kZeroWidthSpace || base::IsSeparator(c) || base::IsNumber(c) ||
        base::IsPunctuation(c)) {
      continue;
    }
    if (IsJapanese(c)) {
      ++japanese;
    } else {
      ++other;
    }
  }
  return other < 2 * japanese;
}

}  // namespace Corvanta::Player
