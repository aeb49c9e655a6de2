/*
 * Converts finished runs to nanoseconds and feeds them to the pairing rules, while the base class
 * keeps up the console output. RunBenchmarks sets the order: the library calls ReportRuns as
 * results come in, and Print follows once, its verdict becoming the exit code.
 */
#include "common/PairReporter.h"

#include <cstdio>

namespace bench {

namespace {

// The adjusted time is in the run's own unit, so 2.5 with kMillisecond becomes 2,500,000. This
// lets a pair registered in different units still be compared.
double Nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  const double scale = run.time_unit == benchmark::kNanosecond    ? 1.0
                       : run.time_unit == benchmark::kMicrosecond ? 1e3
                       : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                  : 1e9;
  return run.GetAdjustedRealTime() * scale;
}

// What tells two runs of one registered name apart as different work.
std::string Variant(const benchmark::BenchmarkName& name) {
  // For example "/8/threads:4", or empty for a plain benchmark.
  std::string variant;
  if (!name.args.empty()) variant += "/" + name.args;
  if (!name.threads.empty()) variant += "/" + name.threads;
  return variant;
}

}  // namespace

void PairReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const auto& run : runs) {
    // Repetitions: the median stands for the figure; single runs stand for themselves.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Drops mean, deviation and the like, unless they carry an error. A median that arrives after
    // its single runs replaces them under the same key.
    if (run.run_type == Run::RT_Aggregate && !median && !run.error_occurred) continue;
    Result result;
    result.name = run.run_name.function_name;
    result.variant = Variant(run.run_name);
    result.failed = run.error_occurred;
    result.error = run.error_message;
    if (!result.failed) result.ns = Nanoseconds(run);
    pairs_.Add(std::move(result));
  }
}

bool PairReporter::Print() const {
  const Report report = pairs_.Build();
  for (const auto& line : report.lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return report.ok;
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool ok = reporter.Print();
  benchmark::Shutdown();
  return ok ? 0 : 1;
}

}  // namespace bench
