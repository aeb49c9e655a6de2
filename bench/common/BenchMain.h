#pragma once
// Benchmarks come in pairs: ours, registered as "<area>.<what>", and the reference it is
// measured against in the same run, registered as "<area>.<what>@<reference-name>".
// The shared main prints one BENCH line per pair with the ratio ours / reference, and exits
// non-zero when a figure is not a fair ratio (common/BenchPairs.h).
//
//   BENCHMARK(Ours)->Name("base.inflate");
//   BENCHMARK(Ref)->Name("base.inflate@zlib_inflate");
//
// Counters are not used; the figure is real time per iteration. Arguments (->Arg) make
// variants; ours and its reference are paired variant by variant. A benchmark whose step fails
// calls SkipWithError and leaves the loop at once, without touching the step's result.
#include <benchmark/benchmark.h>
