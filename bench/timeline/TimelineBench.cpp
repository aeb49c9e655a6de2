// timeline.step_10k: frame steps (1/30 s) across one segment of 10,000 events and 1,000 lerps
// with no-op callbacks, against a bare loop over the same times and callbacks that does the same
// work per frame: it walks the entries in time order, stops at the first one later than the
// frame's end, and calls those whose range the frame reaches. The ratio is the cost of the
// timeline's bookkeeping around that walk.
// timeline.jump_late: JumpTo a command in the last of 50 segments of 100 events each (the jump
// replays every earlier segment), against the same look-up of the tag in a hash map followed
// by a bare loop that calls the same callbacks, with the same elapsed times, up to the target.
// The ratio is the engine's overhead over the replay itself.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Guid.h"
#include "common/BenchMain.h"
#include "player/engine/Timeline.h"

namespace {

using Corvanta::Player::Timeline;
using Corvanta::Player::TimelineMs;

constexpr int kEvents = 10000;
constexpr int kLerps = 1000;
constexpr float kSegmentSeconds = 10.0f;
constexpr float kFrame = 1.0f / 30.0f;

volatile float g_sink = 0;
void NoOp(float v) { g_sink = v; }

float EventTime(int i) { return kSegmentSeconds * static_cast<float>(i) / kEvents; }
float LerpStart(int i) { return (kSegmentSeconds - 0.5f) * static_cast<float>(i) / kLerps; }

void StepTimeline(benchmark::State& state) {
  Timeline t;
  for (int i = 0; i < kEvents; ++i) t.AddEvent(base::NewGuid(), EventTime(i), NoOp);
  for (int i = 0; i < kLerps; ++i) t.AddLerp(base::NewGuid(), LerpStart(i), 0.5f, NoOp);
  const int frames = static_cast<int>(kSegmentSeconds / kFrame) + 2;
  for (auto _ : state) {
    t.Seek(0);
    for (int f = 0; f < frames; ++f) t.Step(kFrame);
  }
}

struct BareEvent {
  int time;
  int lastFrom;  // the latest `from` for which it still fires: time - 1, or a lerp's end
  float rate;
  bool lerp;
  std::function<void(float)> callback;
};

void StepBare(benchmark::State& state) {
  std::vector<BareEvent> events;
  for (int i = 0; i < kEvents; ++i) {
    const int t = TimelineMs(EventTime(i));
    events.push_back({t, t - 1, 0, false, NoOp});
  }
  for (int i = 0; i < kLerps; ++i) {
    const int s = TimelineMs(LerpStart(i));
    events.push_back({s, s + TimelineMs(0.5f), 0.001f / 0.5f, true, NoOp});
  }
  std::stable_sort(events.begin(), events.end(), [](const BareEvent& a, const BareEvent& b) { return a.time < b.time; });
  const int end = TimelineMs(kSegmentSeconds);
  const int frames = static_cast<int>(kSegmentSeconds / kFrame) + 2;
  auto pass = [&](int from, int to) {
    for (const BareEvent& e : events) {
      if (e.time > to) break;  // sorted: nothing later can fire in this frame
      if (from > e.lastFrom) continue;
      if (e.lerp) {
        const float p = e.rate * static_cast<float>(to - e.time);
        e.callback(p < 0 ? 0 : (p > 1 ? 1 : p));
      } else {
        e.callback(static_cast<float>(to - e.time) * 0.001f);
      }
    }
  };
  for (auto _ : state) {
    int time = 0;
    pass(-1, 0);
    for (int f = 0; f < frames; ++f) {
      int target = time + TimelineMs(kFrame);
      if (target > end) target = end;
      if (target > time) pass(time, target);
      time = target;
    }
    benchmark::DoNotOptimize(time);
  }
}

constexpr int kSegments = 50;
constexpr int kPerSegment = 100;

std::vector<std::string> JumpTags() {
  base::SeedGuid(42);
  std::vector<std::string> tags;
  for (int i = 0; i < kSegments * kPerSegment; ++i) tags.push_back(base::NewGuid());
  return tags;
}
const std::string& LateTag(const std::vector<std::string>& tags) {
  return tags[(kSegments - 1) * kPerSegment + kPerSegment / 2];
}

float SegmentTime(int s, int e) { return static_cast<float>(s) + 0.01f * static_cast<float>(e); }

void JumpLate(benchmark::State& state) {
  const auto tags = JumpTags();
  Timeline t;
  for (int s = 0; s < kSegments; ++s) {
    for (int e = 0; e < kPerSegment; ++e) t.AddEvent(tags[static_cast<std::size_t>(s * kPerSegment + e)], SegmentTime(s, e), NoOp);
    t.EndSegment();
  }
  const base::NullableString tag = LateTag(tags);
  for (auto _ : state) {
    // Not playing: every iteration replays from segment 0 up to the target.
    t.JumpTo(tag, false);
    if (t.currentSegment() != kSegments - 1) {
      state.SkipWithError("jump missed its target");
      break;
    }
  }
}

void ReplayBare(benchmark::State& state) {
  const auto tags = JumpTags();
  struct Entry {
    int time;
    std::function<void(float)> callback;
  };
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::size_t> index;
  for (int s = 0; s < kSegments; ++s) {
    for (int e = 0; e < kPerSegment; ++e) {
      index.try_emplace(tags[entries.size()], entries.size());
      entries.push_back({TimelineMs(SegmentTime(s, e)), NoOp});
    }
  }
  const base::NullableString tag = LateTag(tags);
  for (auto _ : state) {
    const auto found = index.find(*tag);
    if (found == index.end()) {
      state.SkipWithError("tag not found");
      break;
    }
    const int to = entries[found->second].time;
    for (std::size_t i = 0; i <= found->second; ++i) {
      if (entries[i].time > to) break;
      entries[i].callback(static_cast<float>(to - entries[i].time) * 0.001f);
    }
  }
}

BENCHMARK(StepTimeline)->Name("timeline.step_10k");
BENCHMARK(StepBare)->Name("timeline.step_10k@bare_loop");
BENCHMARK(JumpLate)->Name("timeline.jump_late");
BENCHMARK(ReplayBare)->Name("timeline.jump_late@bare_replay");

}  // namespace
