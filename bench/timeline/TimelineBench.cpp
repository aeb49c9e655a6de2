// timeline.step_10k: frame steps (1/30 s) across one segment of 10,000 events and 1,000 lerps
// with no-op callbacks, against a bare loop over the same times and callbacks doing the same
// range tests per frame.
// timeline.jump_late: JumpTo a command in the last of 50 segments of 100 events each (the jump
// replays every earlier segment), against a bare search for the same tag over the same events.
#include <functional>
#include <string>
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
  int end;
  float rate;
  bool lerp;
  std::function<void(float)> callback;
};

void StepBare(benchmark::State& state) {
  std::vector<BareEvent> events;
  for (int i = 0; i < kEvents; ++i) events.push_back({TimelineMs(EventTime(i)), 0, 0, false, NoOp});
  for (int i = 0; i < kLerps; ++i) {
    const int s = TimelineMs(LerpStart(i));
    events.push_back({s, s + TimelineMs(0.5f), 0.001f / 0.5f, true, NoOp});
  }
  std::stable_sort(events.begin(), events.end(), [](const BareEvent& a, const BareEvent& b) { return a.time < b.time; });
  const int end = TimelineMs(kSegmentSeconds);
  const int frames = static_cast<int>(kSegmentSeconds / kFrame) + 2;
  auto pass = [&](int from, int to) {
    for (const BareEvent& e : events) {
      if (e.lerp) {
        if (e.time <= to && from <= e.end) {
          float p = e.rate * static_cast<float>(to - e.time);
          e.callback(p < 0 ? 0 : (p > 1 ? 1 : p));
        }
      } else if (from < e.time && e.time <= to) {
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

void JumpLate(benchmark::State& state) {
  const auto tags = JumpTags();
  Timeline t;
  for (int s = 0; s < kSegments; ++s) {
    for (int e = 0; e < kPerSegment; ++e)
      t.AddEvent(tags[static_cast<std::size_t>(s * kPerSegment + e)], static_cast<float>(s) + 0.01f * static_cast<float>(e), NoOp);
    t.EndSegment();
  }
  const base::NullableString tag = LateTag(tags);
  for (auto _ : state) {
    // Not playing: every iteration replays from segment 0 up to the target.
    t.JumpTo(tag, false);
  }
  if (t.currentSegment() != kSegments - 1) state.SkipWithError("jump missed its target");
}

void SearchBare(benchmark::State& state) {
  const auto tags = JumpTags();
  std::vector<base::NullableString> eventTags(tags.begin(), tags.end());
  const base::NullableString tag = LateTag(tags);
  for (auto _ : state) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < eventTags.size(); ++i)
      if (eventTags[i] == tag) {
        found = i;
        break;
      }
    benchmark::DoNotOptimize(found);
  }
}

BENCHMARK(StepTimeline)->Name("timeline.step_10k");
BENCHMARK(StepBare)->Name("timeline.step_10k@bare_loop");
BENCHMARK(JumpLate)->Name("timeline.jump_late");
BENCHMARK(SearchBare)->Name("timeline.jump_late@bare_search");

}  // namespace
