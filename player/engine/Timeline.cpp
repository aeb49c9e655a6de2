#include "player/engine/Timeline.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <exception>

#include "base/Log.h"
#include "base/Numbers.h"

namespace Corvanta::Player {

// ---------------------------------------------------------------------------------------------
// Conversions

namespace {
// 1 / 0.001 in single precision.
constexpr float kPerSecond = 999.99994f;
constexpr float kPrecision = 0.001f;
}  // namespace

std::int32_t TimelineMs(float seconds) {
  const float product = seconds * kPerSecond;
  return base::FloatToInt32(product);
}

float TimelineSeconds(std::int32_t ms) { return static_cast<float>(ms) * kPrecision; }

// ---------------------------------------------------------------------------------------------
// Events and lerps

namespace {
void Call(const TimelineEvent& e, float value) {
  if (!e.callback) return;
  try {
    e.callback(value);
  } catch (const std::exception& ex) {
    base::LogError("Timeline: callback of event '" + base::OrEmpty(e.tag) + "' failed: " + ex.what());
  } catch (...) {
    base::LogError("Timeline: callback of event '" + base::OrEmpty(e.tag) + "' failed");
  }
}
}  // namespace

namespace {
float Elapsed(std::int32_t time, std::int32_t to) { return static_cast<float>(to - time) * kPrecision; }
float Progress(float rate, std::int32_t time, std::int32_t to) {
  const float p = rate * static_cast<float>(to - time);
  return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}
}  // namespace

void TimelineEvent::Fire(std::int32_t from, std::int32_t to) {
  if (from < time && time <= to) Call(*this, Elapsed(time, to));
}

void TimelineLerp::Fire(std::int32_t from, std::int32_t to) {
  if (time <= to && from <= end) Call(*this, Progress(rate, time, to));
}

// The pass's form of Fire, once the slot's test has passed: the same values without a second
// test or a virtual call.
static void FireSlot(const TimelineSegment::Slot& slot, std::int32_t to) {
  Call(*slot.event, slot.lerp ? Progress(slot.rate, slot.time, to) : Elapsed(slot.time, to));
}

// ---------------------------------------------------------------------------------------------
// Passes: depth, keep-alive and deferred destruction

class Timeline::Pass {
 public:
  explicit Pass(Timeline& t) : self_(t.weak_from_this().lock()), t_(t) { ++t_.depth_; }
  ~Pass() {
    if (--t_.depth_ == 0) t_.retired_.clear();
  }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

 private:
  // Released last, after the destructor body no longer touches the timeline.
  std::shared_ptr<Timeline> self_;
  Timeline& t_;
};

// ---------------------------------------------------------------------------------------------
// Building

namespace {
std::mutex& ConditionTestMutex() {
  static std::mutex m;
  return m;
}
Timeline::ConditionTest& ConditionTestSlot() {
  static Timeline::ConditionTest test;
  return test;
}
}  // namespace

void Timeline::SetConditionTest(ConditionTest test) {
  std::lock_guard<std::mutex> lock(ConditionTestMutex());
  ConditionTestSlot() = std::move(test);
}

Timeline::Timeline() { Clear(); }

void Timeline::Clear() {
  ++generation_;
  if (depth_ > 0) {
    // A callback of a running pass cleared us: its event objects must outlive the pass.
    retired_.push_back(std::move(segments_));
  }
  segments_.clear();
  segments_.emplace_back();
  tagIndex_.clear();
  currentSegment_ = 0;
  time_ = 0;
  spanStart_ = 0;
  spanLength_ = NoSpan;
  loop_ = false;
  notStarted_ = true;
  jumping_ = false;
  replaying_ = false;
  pendingJump_.reset();
  speed = 1.0f;
}

void Timeline::CancelPass() {
  ++generation_;
  jumping_ = false;
  replaying_ = false;
  pendingJump_.reset();
}

void Timeline::Insert(std::shared_ptr<TimelineEvent> event) {
  const std::size_t seg = segments_.size() - 1;
  auto& events = segments_[seg].events;
  auto pos = std::upper_bound(events.begin(), events.end(), event->time,
                              [](std::int32_t t, const std::shared_ptr<TimelineEvent>& e) { return t < e->time; });
  TimelineEvent* raw = event.get();
  const auto at = pos - events.begin();
  TimelineSegment::Slot slot{raw->time, raw->time - 1, 0, 0.0f, raw, false};
  if (raw->IsLerp()) {
    const auto* lerp = static_cast<const TimelineLerp*>(raw);
    slot.lastFrom = lerp->end;
    slot.order = lerp->order;
    slot.rate = lerp->rate;
    slot.lerp = true;
  }
  events.insert(pos, std::move(event));
  auto& slots = segments_[seg].slots;
  slots.insert(slots.begin() + at, slot);
  if (raw->tag) {
    auto [it, added] = tagIndex_.try_emplace(*raw->tag, TagEntry{seg, raw});
    // Within one segment the new event comes first only when it is strictly earlier.
    if (!added && it->second.segment == seg && raw->time < it->second.event->time) it->second.event = raw;
  }
}

void Timeline::AddEvent(base::NullableString tag, float time, TimelineCallback callback) {
  const std::int32_t t = TimelineMs(time);
  TimelineSegment& last = segments_.back();
  if (t < last.start) return;
  if (last.end < t) last.end = t;
  Insert(std::make_shared<TimelineEvent>(std::move(tag), t, std::move(callback)));
}

void Timeline::AddEvent(base::NullableString tag, const base::NullableString& condition, float time,
                        TimelineCallback callback) {
  if (base::IsNullOrEmpty(condition)) {
    AddEvent(std::move(tag), time, std::move(callback));
    return;
  }
  AddEvent(std::move(tag), time, [condition = *condition, callback = std::move(callback)](float elapsed) {
    ConditionTest test;
    {
      std::lock_guard<std::mutex> lock(ConditionTestMutex());
      test = ConditionTestSlot();
    }
    if (!test) {
      base::LogWarning("Timeline: no condition test installed; skipped event with condition " + condition);
      return;
    }
    if (test(condition) && callback) callback(elapsed);
  });
}

void Timeline::AddLerp(base::NullableString tag, float start, float duration, TimelineCallback callback,
                       std::int32_t order) {
  const std::int32_t d = TimelineMs(duration);
  if (d < 1) {
    AddEvent(std::move(tag), start, [callback = std::move(callback)](float) {
      if (callback) callback(1.0f);
    });
    return;
  }
  const std::int32_t s = TimelineMs(start);
  const std::int32_t e = base::WrapAdd(s, d);
  TimelineSegment& last = segments_.back();
  if (last.end < e) last.end = e;
  Insert(std::make_shared<TimelineLerp>(std::move(tag), s, e, kPrecision / duration, std::move(callback), order));
}

void Timeline::AddLerp(base::NullableString tag, float start, float duration, Easing easing,
                       TimelineCallback callback, std::int32_t order) {
  EasingCurveFunction curve = EasingCurve(easing);
  AddLerp(
      std::move(tag), start, duration,
      [curve, callback = std::move(callback)](float p) {
        if (callback) callback(curve(p));
      },
      order);
}

void Timeline::EndSegment() {
  TimelineSegment next;
  // The new segment's end starts at 0 and grows with what is added to it. A segment closed
  // while still empty therefore hands the next one a start of 0: events that came too early
  // for it are accepted again after the next EndSegment.
  next.start = segments_.back().end;
  segments_.push_back(std::move(next));
}

bool Timeline::HasEvent(const base::NullableString& tag) const {
  if (tag) return tagIndex_.count(*tag) != 0;
  for (const auto& seg : segments_)
    for (const auto& e : seg.events)
      if (!e->tag) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Playing

std::int32_t Timeline::SegmentEnd() const {
  if (spanLength_ >= 0) return base::WrapAdd(spanStart_, spanLength_);
  return segments_[static_cast<std::size_t>(currentSegment_)].end;
}

float Timeline::TimeLeft() const {
  const float now = time_ < 1 ? 0.0f : static_cast<float>(time_) * kPrecision;
  const float left = static_cast<float>(SegmentEnd()) * kPrecision - now;
  return left < 0.0f ? -left : left;
}

// Both passes walk the slots by index and re-read the containers after every callback (a
// callback may add events or segments), and stop at the first slot later than `to`: events
// are sorted by time, and nothing that starts after `to` can fire for it.
bool Timeline::FireSegment(std::size_t segment, std::int32_t from, std::int32_t to, std::size_t count) {
  if (segment >= segments_.size()) return true;
  const std::uint64_t gen = generation_;
  const TimelineSegment::Slot* slots = segments_[segment].slots.data();
  std::size_t n = std::min(count, segments_[segment].slots.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (slots[i].time > to) break;
    if (from <= slots[i].lastFrom) {
      FireSlot(slots[i], to);
      if (generation_ != gen) return false;
      slots = segments_[segment].slots.data();
      n = std::min(count, segments_[segment].slots.size());
    }
  }
  return true;
}

bool Timeline::Advance(std::int32_t from, std::int32_t to) {
  const std::uint64_t gen = generation_;
  const std::size_t seg = static_cast<std::size_t>(currentSegment_);
  std::vector<TimelineLerp*> pendingLerps;
  const TimelineSegment::Slot* slots = segments_[seg].slots.data();
  std::size_t n = segments_[seg].slots.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (slots[i].time > to) break;
    // Remembered whether or not it fires now: the replay below fires it only if `to` is
    // inside it.
    if (slots[i].order > 0) pendingLerps.push_back(static_cast<TimelineLerp*>(slots[i].event));
    if (from <= slots[i].lastFrom) {
      FireSlot(slots[i], to);
      if (generation_ != gen) return false;
      slots = segments_[seg].slots.data();
      n = segments_[seg].slots.size();
    }
  }
  if (!pendingLerps.empty()) {
    // Applied again in ascending order, so that the highest order writes last.
    std::stable_sort(pendingLerps.begin(), pendingLerps.end(),
                     [](const TimelineLerp* a, const TimelineLerp* b) { return a->order < b->order; });
    for (TimelineLerp* lerp : pendingLerps) {
      lerp->Fire(to, to);
      if (generation_ != gen) return false;
    }
  }
  time_ = to;
  return true;
}

void Timeline::Step(float dt) {
  Pass pass(*this);
  const std::int32_t target = base::WrapAdd(time_, TimelineMs(dt * speed));
  const std::int32_t end = SegmentEnd();
  if (notStarted_) {
    const std::int32_t to = target < spanStart_ ? spanStart_ : (target > end ? end : target);
    if (!Advance(-1, to)) return;
    notStarted_ = false;
  } else if (target <= end) {
    Advance(time_, target);
  } else if (!loop_) {
    if (time_ < end) Advance(time_, end);
  } else {
    const std::int32_t length = base::WrapSub(end, spanStart_);
    if (length >= 1) {
      Advance(-1, spanStart_ + base::WrapSub(target, spanStart_) % length);
    } else if (time_ != spanStart_) {
      Advance(-1, spanStart_);
    }
  }
}

bool Timeline::Skip() {
  Pass pass(*this);
  const std::int32_t before = time_;
  if (notStarted_) {
    if (Advance(-1, SegmentEnd())) notStarted_ = false;
  } else if (SegmentEnd() != time_) {
    Advance(time_, SegmentEnd());
  }
  return before < time_;
}

void Timeline::Seek(float seconds) {
  Pass pass(*this);
  std::int32_t t = TimelineMs(seconds);
  const std::int32_t end = SegmentEnd();
  if (t > end) t = end;
  if (t < spanStart_) t = spanStart_;
  time_ = t;
  Advance(-1, t);
}

void Timeline::SetSpan(float start, float end, bool loop) {
  Pass pass(*this);
  loop_ = loop;
  spanStart_ = TimelineMs(start);
  const std::int32_t length = TimelineMs(end - start);
  spanLength_ = length < 0 ? 0 : length;
  // Seek to the current time, in milliseconds (a round trip through seconds could lose one).
  std::int32_t t = time_;
  const std::int32_t segEnd = SegmentEnd();
  if (t > segEnd) t = segEnd;
  if (t < spanStart_) t = spanStart_;
  time_ = t;
  Advance(-1, t);
}

void Timeline::JumpTo(const base::NullableString& tag, bool playing) {
  Pass pass(*this);
  JumpImpl(tag, playing);
}

void Timeline::ResumeAt(const base::NullableString& tag) {
  Pass pass(*this);
  JumpImpl(tag, true, true);
}

bool Timeline::JumpReplays(const base::NullableString& tag, bool playing) const {
  if (!tag) return true;
  auto found = tagIndex_.find(*tag);
  if (found == tagIndex_.end()) return false;
  const auto k = static_cast<std::int32_t>(found->second.segment);
  return k < currentSegment_ || (k == currentSegment_ && !playing);
}

void Timeline::JumpImpl(base::NullableString tag, bool playing, bool resume) {
  // A chain of jumps requested by the callbacks of jumps is followed iteratively; a script that
  // jumps in a circle from inside its own jumps is cut off rather than recursing without end.
  constexpr int kMaxChainedJumps = 10000;
  if (jumping_) {
    if (!replaying_) pendingJump_ = std::move(tag);  // a replay's jumps are not followed
    return;
  }
  // Only the first jump of a chain resumes; the ones it leads to are ordinary jumps.
  struct ReplayFlag {
    bool& flag;
    ~ReplayFlag() { flag = false; }
  } replayFlag{replaying_};
  for (int chained = 0;; ++chained, resume = false) {
    if (chained == kMaxChainedJumps) {
      base::LogError("Timeline: jump chain too long, stopped at '" + base::OrEmpty(tag) + "'");
      return;
    }
    pendingJump_.reset();
    jumping_ = true;
    // The running pass is ended only by a jump that fires or moves something: a jump to an
    // unknown tag, or within the segment in play, changes nothing, so a step that asked for it
    // goes on and writes its time.
    std::uint64_t gen = generation_;
    try {
      if (!tag) {
        gen = ++generation_;
        currentSegment_ = 0;
        if (!FireSegment(0, -1, 0, playing ? SIZE_MAX : 1)) return;
      } else {
        auto found = tagIndex_.find(*tag);
        if (found == tagIndex_.end()) {
          jumping_ = false;
          return;
        }
        const std::size_t k = found->second.segment;
        const auto& targetEvents = segments_[k].events;
        std::size_t j = 0;
        while (j < targetEvents.size() && targetEvents[j].get() != found->second.event) ++j;
        const std::int32_t t = found->second.event->time;

        if (!(static_cast<std::int32_t>(k) == currentSegment_ && playing)) {
          gen = ++generation_;
          std::size_t first;
          replaying_ = resume;
          if (static_cast<std::size_t>(currentSegment_) < k) {
            if (notStarted_) {
              if (!Advance(-1, SegmentEnd())) return;
              notStarted_ = false;
            } else if (time_ < SegmentEnd()) {
              if (!Advance(time_, SegmentEnd())) return;
            }
            first = static_cast<std::size_t>(currentSegment_) + 1;
          } else {
            first = 0;
            currentSegment_ = 0;
          }
          for (std::size_t i = first; i <= k && i < segments_.size(); ++i) {
            if (i == k) replaying_ = false;
            const std::size_t count = (i == k && !playing) ? j + 1 : SIZE_MAX;
            if (!FireSegment(i, segments_[i].start - 1, t, count)) return;
          }
          const std::size_t lastIndex = segments_.size() - 1;
          currentSegment_ = static_cast<std::int32_t>(std::min(k, lastIndex));
          time_ = t;
          replaying_ = false;
        }
      }
    } catch (const std::exception& ex) {
      base::LogError(std::string("Timeline: jump failed: ") + ex.what());
      if (generation_ == gen) jumping_ = false;
      return;
    } catch (...) {
      base::LogError("Timeline: jump failed");
      if (generation_ == gen) jumping_ = false;
      return;
    }
    jumping_ = false;
    if (!pendingJump_ || pendingJump_ == tag) {
      pendingJump_.reset();
      return;
    }
    tag = std::move(pendingJump_);
    pendingJump_.reset();
  }
}

}  // namespace Corvanta::Player
