// The figures of the benchmark binaries: ours paired with its reference variant by variant,
// and every figure that is not a fair ratio (a failed benchmark or reference, a missing
// reference) reported by name, without a ratio, and making the binary exit non-zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/BenchPairs.h"
#include "common/PairReporter.h"

namespace {

using bench::Pairs;
using bench::Result;
using Lines = std::vector<std::string>;

Result Ok(const std::string& name, double ns, const std::string& variant = "") { return {name, variant, ns, false, ""}; }
Result Failed(const std::string& name, const std::string& error) { return {name, "", 0, true, error}; }

TEST(Bench_Pairs, FiguresAndFailures) {
  struct Case {
    const char* what;
    std::vector<Result> results;
    Lines lines;
    bool ok;
  } cases[] = {
      {"fair pair", {Ok("a.x", 300), Ok("a.x@floor", 200)}, {"BENCH a.x 300.0 ns ref floor 200.0 ns ratio 1.500"}, true},
      {"far quicker than its reference",
       {Ok("a.x", 1500), Ok("a.x@real_time", 4.0e6)},
       {"BENCH a.x 1500.0 ns ref real_time 4000000.0 ns ratio 0.000375"},
       true},
      {"ours failed",
       {Failed("a.x", "read pool allocated after warm-up"), Ok("a.x@floor", 200)},
       {"BENCH-FAILED a.x: read pool allocated after warm-up"},
       false},
      {"reference failed",
       {Ok("a.x", 300), Failed("a.x@floor", "openssl failed")},
       {"BENCH-FAILED a.x: reference floor failed: openssl failed"},
       false},
      {"reference missing", {Ok("a.x", 300)}, {"BENCH-FAILED a.x: no reference measured"}, false},
      {"reference alone", {Ok("a.x@floor", 200)}, {"BENCH-FAILED a.x@floor: a reference without a benchmark of ours"}, false},
      {"variants pair with their own reference",
       {Ok("a.x", 30, "/8"), Ok("a.x", 300, "/64"), Ok("a.x@floor", 10, "/8"), Ok("a.x@floor", 200, "/64")},
       {"BENCH a.x/64 300.0 ns ref floor 200.0 ns ratio 1.500", "BENCH a.x/8 30.0 ns ref floor 10.0 ns ratio 3.000"},
       true},
      {"a variant without its reference",
       {Ok("a.x", 30, "/8"), Ok("a.x", 300, "/64"), Ok("a.x@floor", 10, "/8")},
       {"BENCH-FAILED a.x/64: no reference measured", "BENCH a.x/8 30.0 ns ref floor 10.0 ns ratio 3.000"},
       false},
      {"a later run replaces an earlier one, a failure stays",
       {Ok("a.x", 900), Ok("a.x", 300), Ok("a.x@floor", 200), Failed("b.y", "broke"), Ok("b.y", 1), Ok("b.y@floor", 1)},
       {"BENCH a.x 300.0 ns ref floor 200.0 ns ratio 1.500", "BENCH-FAILED b.y: broke"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pairs pairs;
    for (const auto& r : c.results) pairs.Add(r);
    const bench::Report report = pairs.Build();
    EXPECT_EQ(report.lines, c.lines);
    EXPECT_EQ(report.ok, c.ok);
  }
}

// Real benchmarks through the reporter, as a benchmark binary runs them: one that fails on our
// side (the way the web pool's allocation check fails) makes the run exit non-zero and is named
// with its message, while the fair pair beside it still prints its ratio.
void Work(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(++n);
}
void FailsItsCheck(benchmark::State& state) {
  for (auto _ : state) {
    state.SkipWithError("pool allocated after warm-up");
    break;
  }
}
BENCHMARK(Work)->Name("report.fair")->Iterations(10);
BENCHMARK(Work)->Name("report.fair@floor")->Iterations(10);
BENCHMARK(FailsItsCheck)->Name("report.fails")->Iterations(10);
BENCHMARK(Work)->Name("report.fails@floor")->Iterations(10);

int RunFiltered(const std::string& filter, std::string& out) {
  std::vector<std::string> args = {"bench_test", "--benchmark_filter=" + filter};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  const int code = bench::RunBenchmarks(static_cast<int>(args.size()), argv.data());
  out = testing::internal::GetCapturedStdout();
  return code;
}

TEST(Bench_Pairs, FailedBenchmarkFailsTheRun) {
  std::string out;
  EXPECT_EQ(RunFiltered("^report\\.", out), 1);
  EXPECT_NE(out.find("BENCH-FAILED report.fails: pool allocated after warm-up\n"), std::string::npos) << out;
  EXPECT_NE(out.find("BENCH report.fair "), std::string::npos) << out;
  EXPECT_EQ(out.find("BENCH report.fails "), std::string::npos) << out;

  EXPECT_EQ(RunFiltered("^report\\.fair", out), 0) << out;
  EXPECT_EQ(RunFiltered("^report\\.fair/", out), 1) << out;  // the reference left out: no ratio
  EXPECT_NE(out.find("BENCH-FAILED report.fair: no reference measured"), std::string::npos) << out;
}

}  // namespace
