#pragma once
// Timeline: what one prepared state will do, as callbacks on an integer millisecond axis.
// Instant events fire once when play passes their time; lerps report a progress from 0 to 1
// over a span. The axis is split into segments at the points where control may leave the
// state; play runs inside the current segment and stops at its end until a jump moves it on.
//
// Sections: conversions, events and lerps, segments, the timeline (building, playing,
// jumping, span and queries).
//
// Callbacks may change the timeline that fires them: Clear/Reset or a jump started from a
// callback ends the running pass. Every pass remembers the timeline's generation; a pass whose
// generation has moved on stops at once and writes nothing (no time, no flags), so the change
// that ended it stands. Objects a callback removes stay alive until the outermost pass
// returns, and a timeline owned by a shared_ptr keeps itself alive while it steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Nullable.h"
#include "player/model/Easing.h"

namespace Corvanta::Player {

// ---------------------------------------------------------------------------------------------
// Conversions

// Seconds to whole milliseconds: times 999.99994 (1 / 0.001 in single precision) in single
// precision, truncated toward zero, so 1 s is 999 ms and 0.001 s is 1 ms.
std::int32_t TimelineMs(float seconds);
// Milliseconds to seconds: times 0.001 in single precision.
float TimelineSeconds(std::int32_t ms);

// ---------------------------------------------------------------------------------------------
// Events and lerps

using TimelineCallback = std::function<void(float)>;

class TimelineEvent {
 public:
  TimelineEvent(base::NullableString tag, std::int32_t time, TimelineCallback callback)
      : tag(std::move(tag)), time(time), callback(std::move(callback)) {}
  virtual ~TimelineEvent() = default;

  base::NullableString tag;
  std::int32_t time = 0;
  TimelineCallback callback;

  // When from < time <= to: callback(seconds elapsed since time at `to`). Exceptions from the
  // callback are logged and swallowed.
  virtual void Fire(std::int32_t from, std::int32_t to);

  // A lerp with order > 0 is applied again after the other events of a step.
  bool IsLerp() const { return lerp_; }

 protected:
  bool lerp_ = false;
};

class TimelineLerp : public TimelineEvent {
 public:
  TimelineLerp(base::NullableString tag, std::int32_t time, std::int32_t end, float rate,
               TimelineCallback callback, std::int32_t order)
      : TimelineEvent(std::move(tag), time, std::move(callback)), end(end), rate(rate), order(order) {
    lerp_ = true;
  }

  std::int32_t end = 0;
  // Progress per millisecond: 0.001 / duration in seconds.
  float rate = 0;
  std::int32_t order = 0;

  // When time <= to and from <= end: callback(clamp01(rate * (to - time))).
  void Fire(std::int32_t from, std::int32_t to) override;
};

// ---------------------------------------------------------------------------------------------
// Segments

struct TimelineSegment {
  // Sorted by time; an event goes after every event with the same or an earlier time.
  std::vector<std::shared_ptr<TimelineEvent>> events;
  std::int32_t start = 0;
  std::int32_t end = 0;

  // A compact copy of what a pass tests, one slot per event in the same order, so that a
  // step reads one small array and touches an event only when it fires. An event can fire
  // for (from, to) only when time <= to and from <= lastFrom (time - 1 for an instant event,
  // end for a lerp). `order` and `rate` are a lerp's (0 for events).
  struct Slot {
    std::int32_t time;
    std::int32_t lastFrom;
    std::int32_t order;
    float rate;
    TimelineEvent* event;
    bool lerp;
  };
  std::vector<Slot> slots;
};

// ---------------------------------------------------------------------------------------------
// Timeline

class Timeline : public std::enable_shared_from_this<Timeline> {
 public:
  static constexpr std::int32_t NoSpan = -1;

  Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // Every field back to its initial value: one empty segment, time 0, no span, not started,
  // speed 1. Ends a running pass.
  void Clear();
  void Reset() { Clear(); }
  // Ends every pass running on this timeline without changing what it holds: the pass stops
  // firing and writes nothing back (no time, no flags). A jump in progress is abandoned with
  // its pending jump. The engine calls it when a callback asks for a jump that it carries out
  // only after the pass has returned.
  void CancelPass();

  // Building. Times are float seconds.
  void AddEvent(base::NullableString tag, float time, TimelineCallback callback);
  // Runs `callback` only if the condition test says `condition` is true when the event fires;
  // an empty or null condition is the plain form.
  void AddEvent(base::NullableString tag, const base::NullableString& condition, float time,
                TimelineCallback callback);
  void AddLerp(base::NullableString tag, float start, float duration, TimelineCallback callback,
               std::int32_t order = 0);
  void AddLerp(base::NullableString tag, float start, float duration, Easing easing,
               TimelineCallback callback, std::int32_t order = 0);
  // Closes the last segment: a new one starts at its end.
  void EndSegment();
  bool HasEvent(const base::NullableString& tag) const;

  // Playing.
  void Step(float dt);
  // Runs to the segment end; whether time increased.
  bool Skip();
  void JumpTo(const base::NullableString& tag, bool playing);
  // Resuming a saved place: JumpTo(tag, true), except that the segments before the tag's are
  // played only to rebuild what they leave behind. A jump their events ask for (a Jump or a
  // Condition on the way) would take the reader away from the saved place, so it is dropped:
  // asked of this timeline it is not carried out afterwards, and Replaying() tells the engine
  // to drop what is asked of it. Events of the tag's own segment up to its time are followed
  // as in play.
  void ResumeAt(const base::NullableString& tag);
  // True while ResumeAt fires the segments before its target.
  bool Replaying() const { return replaying_; }
  // Whether JumpTo(tag, playing) would play again from segment 0 (a null tag, or a target in
  // an earlier segment, or in the segment in play when not playing) rather than go on forward
  // or change nothing. A jump forward finishes the segment in play before anything else.
  bool JumpReplays(const base::NullableString& tag, bool playing) const;
  void SetSpan(float start, float end, bool loop);
  void Seek(float seconds);

  // Queries.
  std::int32_t SegmentEnd() const;
  float SegmentEndTime() const { return static_cast<float>(SegmentEnd()) * 0.001f; }
  float TimeLeft() const;

  // The condition test of conditional events (installed by the engine; process-wide).
  using ConditionTest = std::function<bool(const std::string&)>;
  static void SetConditionTest(ConditionTest test);
  static void ResetConditionTest() { SetConditionTest(nullptr); }

  // State, readable by modules and tests.
  const std::vector<TimelineSegment>& segments() const { return segments_; }
  std::int32_t currentSegment() const { return currentSegment_; }
  std::int32_t time() const { return time_; }
  std::int32_t spanStart() const { return spanStart_; }
  std::int32_t spanLength() const { return spanLength_; }
  bool loop() const { return loop_; }
  bool notStarted() const { return notStarted_; }
  bool jumping() const { return jumping_; }
  const base::NullableString& pendingJump() const { return pendingJump_; }

  // Playback speed factor applied to Step's dt (1 by default; Clear restores it).
  float speed = 1.0f;

 private:
  class Pass;

  void Insert(std::shared_ptr<TimelineEvent> event);
  // Fires the current segment from `from` to `to`; false when a callback invalidated the pass
  // (then nothing more is fired and `time` is left alone).
  bool Advance(std::int32_t from, std::int32_t to);
  // Fires events [0, count) of segment `segment` from `from` to `to`; false when invalidated.
  bool FireSegment(std::size_t segment, std::int32_t from, std::int32_t to, std::size_t count);
  void JumpImpl(base::NullableString tag, bool playing, bool resume = false);

  std::vector<TimelineSegment> segments_;
  std::int32_t currentSegment_ = 0;
  std::int32_t time_ = 0;
  std::int32_t spanStart_ = 0;
  std::int32_t spanLength_ = NoSpan;
  bool loop_ = false;
  bool notStarted_ = true;
  bool jumping_ = false;
  bool replaying_ = false;
  base::NullableString pendingJump_;

  // First event of each tag (segments in order, events in list order), so that a jump finds
  // its target without scanning the whole timeline.
  struct TagEntry {
    std::size_t segment = 0;
    const TimelineEvent* event = nullptr;
  };
  std::unordered_map<std::string, TagEntry> tagIndex_;

  // Bumped by Clear, CancelPass and by every jump; a pass that sees it move stops.
  std::uint64_t generation_ = 0;
  // Passes running on the stack, and what Clear removed while they ran.
  int depth_ = 0;
  std::vector<std::vector<TimelineSegment>> retired_;
};

}  // namespace Corvanta::Player
