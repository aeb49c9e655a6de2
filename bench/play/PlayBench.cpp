// Playing the demo drama headless, as story-trace plays it, against real time.
//   play.headless_demo  the whole demo (both readings' first: every answer 0) without pictures
//                       or sound file, vs real time for the simulated seconds it lasted
//   play.capture_demo   the same with a 1280 x 720 picture written every 30 frames (the PNG
//                       settings of render.png_720p: zlib level 1, Sub filter)
// The reference waits as long as the run lasted in simulated time, so the ratio is wall time
// over simulated time: 0.001 is a thousand times faster than real time (the goal of
// headless_demo), 0.05 twenty times (capture_demo).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/BenchMain.h"
#include "story-trace/StoryTrace.h"

namespace {

namespace fs = std::filesystem;

const std::string kDemo = std::string(CORVANTA_SOURCE_DIR) + "/content/demo";

// One run of story-trace with these options; the simulated seconds it lasted, or -1.
double PlayOnce(std::vector<std::string> args) {
  args.insert(args.begin(), {"story-trace", "--drama", kDemo});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out;
  storytrace::RunStats stats;
  const int code = storytrace::Main(static_cast<int>(argv.size()), argv.data(), out, &stats);
  return code == 0 ? static_cast<double>(stats.frames) / 60.0 : -1;
}

// The simulated length of a run, measured once.
double SimulatedSeconds() {
  static const double seconds = PlayOnce({});
  return seconds;
}

void HeadlessDemo(benchmark::State& state) {
  for (auto _ : state) {
    if (PlayOnce({}) < 0) {
      state.SkipWithError("the demo did not play to its end");
      break;
    }
  }
}

fs::path FramesDir() { return fs::temp_directory_path() / ("play-bench-frames-" + std::to_string(::getpid())); }

void CaptureDemo(benchmark::State& state) {
  const fs::path dir = FramesDir();
  for (auto _ : state) {
    if (PlayOnce({"--frames", dir.string(), "--every", "30", "--size", "1280x720"}) < 0) {
      state.SkipWithError("the demo did not play to its end");
      break;
    }
  }
  fs::remove_all(dir);
}

// Real time: as long as the demo lasts in simulated time.
void RealTime(benchmark::State& state) {
  const double seconds = SimulatedSeconds();
  if (seconds <= 0) {
    state.SkipWithError("the demo did not play to its end");
    return;
  }
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

BENCHMARK(HeadlessDemo)->Name("play.headless_demo")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RealTime)->Name("play.headless_demo@real_time")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(CaptureDemo)->Name("play.capture_demo")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RealTime)->Name("play.capture_demo@real_time")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
