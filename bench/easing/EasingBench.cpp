// easing.named_100k: one GetEasing lookup and 100,000 calls of the function it returns,
// against the same equation in a function of this file called through a pointer of the same
// type by the same loop.
//
// The floor is real because both sides run the same machine code apart from the lookup: the
// loop is one function (SumCalls, never inlined, so that neither side gets a loop specialised
// for its callee), the callee is called through an EasingFunction pointer on both sides, and
// the floor's body is the library's formula character for character, compiled with the same
// flags. Checked with objdump -d on the Release build: InOutSineFloor and the library's
// InOutSine are the same instructions, both sides enter SumCalls, and the ratio is 1 within
// the noise (a first version wrote the formula inline in the loop; that loop kept its sum in
// memory across the call and ran eight times slower, giving a ratio of 0.1).
#include <math.h>

#include "common/BenchMain.h"
#include "player/data/EasingFunctions.h"

namespace {

using Corvanta::Player::EasingFunction;

constexpr int kCalls = 100000;
constexpr float kPi = 3.1415927f;

[[gnu::noinline]] float InOutSineFloor(float t, float b, float c, float d) {
  return -c / 2.0f * (cosf(kPi * t / d) - 1.0f) + b;
}

[[gnu::noinline]] float SumCalls(EasingFunction f) {
  float sum = 0;
  for (int i = 0; i < kCalls; ++i) sum += f(static_cast<float>(i), 0.0f, 1.0f, static_cast<float>(kCalls));
  return sum;
}

void NamedEasing(benchmark::State& state) {
  for (auto _ : state) {
    EasingFunction f = Corvanta::Player::EasingFunctions::GetEasing(std::string("easeInOutSine"));
    benchmark::DoNotOptimize(SumCalls(f));
  }
}

void FloorEasing(benchmark::State& state) {
  for (auto _ : state) {
    EasingFunction f = &InOutSineFloor;
    benchmark::DoNotOptimize(f);  // a pointer the compiler cannot see through, as on our side
    benchmark::DoNotOptimize(SumCalls(f));
  }
}

BENCHMARK(NamedEasing)->Name("easing.named_100k");
BENCHMARK(FloorEasing)->Name("easing.named_100k@same_formula_by_pointer");

}  // namespace
