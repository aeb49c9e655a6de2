/*
 * Runs the current App's frames in a plain loop, with steps from the caller, from the target frame
 * rate or from a parsed recording. The App is looked up again for every frame, so a reset between
 * two frames is picked up by the next one.
 */
#include "platform/core/HeadlessRunner.h"

#include <charconv>
#include <cmath>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/io/FileSystem.h"

namespace platform {

void HeadlessRunner::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) App::Current().Tick(dt);
}

float HeadlessRunner::PacedStep() {
  const int fps = App::Current().targetFrameRate();
  // A target of 30 gives 1/30 s; 0 or the default -1 gives 1/60 s.
  return 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

// The step is computed once, so a target rate changed during these frames has no effect on them.
void HeadlessRunner::RunFrames(int count) { RunFrames(count, PacedStep()); }

void HeadlessRunner::RunRecorded(std::span<const float> deltas) {
  for (float dt : deltas) App::Current().Tick(dt);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, float dt, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    App::Current().Tick(dt);
    // Tested only after a frame, so one frame runs even if the condition already held.
    if (done()) return true;
  }
  return false;
}

std::optional<std::vector<float>> HeadlessRunner::ReadRecording(const std::string& path) {
  auto bytes = ReadAllBytes(path);
  if (!bytes) {
    base::LogError("HeadlessRunner: no recording at " + path);
    return std::nullopt;
  }
  const std::string_view text = base::AsText(*bytes);
  std::vector<float> out;
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so the logged number matches the file.
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    float v = 0;
    auto r = std::from_chars(line.data(), line.data() + line.size(), v);
    // The number must fill the whole trimmed line: "0.016" passes, "0.016s" stops at the "s" and
    // rejects the recording.
    if (r.ec != std::errc() || r.ptr != line.data() + line.size() || !std::isfinite(v) || v < 0) {
      base::LogError("HeadlessRunner: " + path + " line " + std::to_string(lineNo) +
                     " is not a time step");
      return std::nullopt;
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace platform
