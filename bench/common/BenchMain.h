#pragma once
// Benchmarks come in pairs: ours, registered as "<area>.<what>", and the reference it is
// measured against in the same run, registered as "<area>.<what>@<reference-name>".
// The shared main prints one BENCH line per pair with the ratio ours / reference.
//
//   BENCHMARK(Ours)->Name("base.inflate");
//   BENCHMARK(Ref)->Name("base.inflate@zlib_inflate");
//
// Counters are not used; the figure is real time per iteration.
#include <benchmark/benchmark.h>
