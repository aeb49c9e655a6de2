// easing.named_100k: one GetEasing lookup and 100,000 calls of the function it returns,
// against the same equation written inline in the loop.
#include <math.h>

#include "common/BenchMain.h"
#include "player/data/EasingFunctions.h"

namespace {

constexpr int kCalls = 100000;

void NamedEasing(benchmark::State& state) {
  for (auto _ : state) {
    auto f = Corvanta::Player::EasingFunctions::GetEasing(std::string("easeInOutSine"));
    float sum = 0;
    for (int i = 0; i < kCalls; ++i) sum += f(static_cast<float>(i), 0.0f, 1.0f, static_cast<float>(kCalls));
    benchmark::DoNotOptimize(sum);
  }
}

void InlineEasing(benchmark::State& state) {
  for (auto _ : state) {
    float sum = 0;
    float d = static_cast<float>(kCalls);
    benchmark::DoNotOptimize(d);
    for (int i = 0; i < kCalls; ++i) {
      float t = static_cast<float>(i);
      sum += -1.0f / 2.0f * (cosf(3.1415927f * t / d) - 1.0f) + 0.0f;
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(NamedEasing)->Name("easing.named_100k");
BENCHMARK(InlineEasing)->Name("easing.named_100k@inline_formula");

}  // namespace
