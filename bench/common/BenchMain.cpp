#include "common/BenchMain.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Figure {
  double ns = -1;
};

// Collects every run and prints the paired figures once all have finished.
class PairReporter : public benchmark::ConsoleReporter {
 public:
  PairReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double ns = run.GetAdjustedRealTime() *
                        (run.time_unit == benchmark::kNanosecond    ? 1.0
                         : run.time_unit == benchmark::kMicrosecond ? 1e3
                         : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                    : 1e9);
      auto at = name.find('@');
      if (at == std::string::npos) {
        ours_[name].ns = ns;
      } else {
        refs_[name.substr(0, at)] = {name.substr(at + 1), ns};
      }
    }
  }

  void Print() const {
    for (const auto& [name, fig] : ours_) {
      auto ref = refs_.find(name);
      if (ref == refs_.end() || ref->second.second <= 0) {
        std::printf("BENCH %s %.1f ns ref none 0 ns ratio 0\n", name.c_str(), fig.ns);
        continue;
      }
      const double refNs = ref->second.second;
      std::printf("BENCH %s %.1f ns ref %s %.1f ns ratio %.3f\n", name.c_str(), fig.ns,
                  ref->second.first.c_str(), refNs, fig.ns / refNs);
    }
    std::fflush(stdout);
  }

 private:
  std::map<std::string, Figure> ours_;
  std::map<std::string, std::pair<std::string, double>> refs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  return 0;
}
