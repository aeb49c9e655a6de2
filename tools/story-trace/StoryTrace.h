#pragma once
// story-trace's whole run, callable from its main and from the playback benchmarks: parses the
// command line, plays, writes the event lines to `out` and the pictures and sound where the
// options say, and gives the exit code (see StoryTrace.cpp). Process-wide state is reset
// afterwards, so that runs can follow one another in one process.
#include <cstdint>
#include <ostream>

namespace storytrace {

struct RunStats {
  std::int64_t frames = 0;  // frames played, 60 to a simulated second
};

int Main(int argc, char** argv, std::ostream& out, RunStats* stats = nullptr);

}  // namespace storytrace
