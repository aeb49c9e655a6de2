// Rich text lines and wrapping on arbitrary bytes. Besides not crashing, Build must agree with
// the tokens' own reveal and hide operations for every count, the plain text must have the
// visible length, and no wrapped line may exceed the maximum (except one whole surrogate pair).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "base/Utf.h"
#include "player/engine/LineBreaker.h"
#include "player/engine/TypewriterText.h"

using Corvanta::Player::LineBreaker;
using Corvanta::Player::TypewriterText;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string BuildByTokens(const TypewriterText& t, int count) {
  std::string out;
  for (const auto& token : *t.Tokens()) token.AppendRevealed(out, count);
  out += "<color=#00000000>";
  for (const auto& token : *t.Tokens()) token.AppendHidden(out, count);
  out += "</color>";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    base::SetLogSink([](base::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;

  const int maxChars = static_cast<int>(data[0] % 24) - 1;  // -1 .. 22
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const TypewriterText t(text);
  Check(t.Build(0).empty());
  if (t.Tokens()) {
    Check(base::Utf16Length(t.PlainText()) == t.VisibleLength());
    const int last = std::min(t.VisibleLength(), 300);
    for (int n = 1; n < last; ++n) Check(t.Build(n) == BuildByTokens(t, n));
  }
  Check(t.Build(t.VisibleLength() + 1) == text);

  const std::string wrapped = LineBreaker::Wrap(text, maxChars);
  if (maxChars >= 1) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t lf = wrapped.find('\n', start);
      const std::u16string line = base::Utf8ToUtf16(
          std::string_view(wrapped).substr(start, lf == std::string::npos ? lf : lf - start));
      const bool onePair = line.size() == 2 && line[0] >= 0xD800 && line[0] <= 0xDBFF;
      Check(static_cast<int>(line.size()) <= maxChars || onePair);
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
  }
  (void)LineBreaker::IsMostlyJapanese(text);
  (void)LineBreaker::Wrap(t.PlainText(), LineBreaker::DefaultCharsPerLine);
  return 0;
}
