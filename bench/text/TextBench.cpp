// Revealing a tagged line character by character, as the text box does every frame, against
// copying the same prefixes of the line with std::string::substr.
#include <string>

#include "common/BenchMain.h"
#include "player/engine/TypewriterText.h"

namespace {

// 500 visible characters with 20 tags (ten pairs, two of them nested).
std::string MakeLine() {
  const char* const opens[] = {"<b>", "<i>", "<color=#ff8800>", "<size=28>", "<u>"};
  const char* const closes[] = {"</b>", "</i>", "</color>", "</size>", "</u>"};
  std::string line;
  int visible = 0;
  for (int pair = 0; pair < 10; ++pair) {
    const int kind = pair % 5;
    for (int i = 0; i < 20; ++i, ++visible) line += static_cast<char>('a' + visible % 26);
    line += opens[kind];
    if (pair % 4 == 0) line += "<b>";
    for (int i = 0; i < 20; ++i, ++visible) line += static_cast<char>('A' + visible % 26);
    if (pair % 4 == 0) line += "</b>";
    line += closes[kind];
    if (pair % 4 == 0) ++pair;  // the nested pair counts as one more
  }
  while (visible < 500) line += static_cast<char>('0' + visible++ % 10);
  return line;
}

void TypewriterBuild(benchmark::State& state) {
  const Corvanta::Player::TypewriterText text(MakeLine());
  if (text.VisibleLength() != 500) state.SkipWithError("line is not 500 characters");
  for (auto _ : state) {
    for (int n = 1; n <= text.VisibleLength(); ++n) benchmark::DoNotOptimize(text.Build(n));
  }
}

void SubstrPrefixes(benchmark::State& state) {
  const std::string line = MakeLine();
  for (auto _ : state) {
    for (std::size_t n = 1; n <= 500; ++n) benchmark::DoNotOptimize(line.substr(0, n));
  }
}

}  // namespace

BENCHMARK(TypewriterBuild)->Name("text.typewriter_build");
BENCHMARK(SubstrPrefixes)->Name("text.typewriter_build@substr");
