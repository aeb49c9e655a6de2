#pragma once
// Drives the current App without a display: frames at a fixed step, frames from a recorded
// list of steps, or frames until a condition holds.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class HeadlessRunner {
 public:
  static void RunFrames(int count, float dt);
  // At the app's target frame rate (60 frames per second when it has none).
  static void RunFrames(int count);
  static float PacedStep();
  static void RunRecorded(std::span<const float> deltas);
  // Ticks until `done` is true after a frame; false when maxFrames ran out first.
  static bool RunUntil(const std::function<bool()>& done, float dt, int maxFrames);
  // A recording: one step in seconds per line ('.' decimal point, blank lines and lines
  // starting with '#' ignored). Null (and a log line) for a missing file or a bad line.
  static std::optional<std::vector<float>> ReadRecording(const std::string& path);
};

}  // namespace platform
