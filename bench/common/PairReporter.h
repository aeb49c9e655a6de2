#pragma once
// The reporter of every benchmark binary: the library's console output while the benchmarks
// run, then the paired figures (common/BenchPairs.h) once all have finished.
#include <benchmark/benchmark.h>

#include "common/BenchPairs.h"

namespace bench {

class PairReporter : public benchmark::ConsoleReporter {
 public:
  PairReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints the figures on standard output; false when any figure is not a fair ratio.
  bool Print() const;

 private:
  Pairs pairs_;
};

// Runs the benchmarks that the command line selects and prints their figures: 0 when every
// figure is a fair ratio, 1 otherwise (a benchmark failed, a reference is missing or failed),
// 2 on a command line the library does not accept.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench
