#include "player/engine/Timeline.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Numbers.h"

namespace {

using Corvanta::Player::Easing;
using Corvanta::Player::Timeline;
using Corvanta::Player::TimelineCallback;
using Corvanta::Player::TimelineMs;
using Log = std::vector<std::string>;

// Callbacks record "name:value" (value in the invariant number form).
struct Recorder {
  Log log;
  TimelineCallback Cb(std::string name) {
    return [this, name](float v) { log.push_back(name + ":" + base::FormatFloat(v)); };
  }
  Log Take() { return std::exchange(log, {}); }
};

// ---------------------------------------------------------------------------------------------
// Milliseconds

struct MsRow {
  float seconds;
  std::int32_t ms;
};
// 0.001, 0.007 and 0.014 s round up to a whole millisecond only in single precision: the
// same product in double truncates one lower, so these rows fail if the conversion widens.
const MsRow kMs[] = {{1.0f, 999},   {0.5f, 499},   {0.001f, 1},   {0.0005f, 0},     {1.0f / 30.0f, 33},
                     {0.007f, 7},   {0.014f, 14},  {2.0f, 1999},  {0.0f, 0},        {-0.5f, -499}};

TEST(Timeline_Ms, SecondsToMillisecondsInSinglePrecision) {
  for (const MsRow& row : kMs) {
    EXPECT_EQ(TimelineMs(row.seconds), row.ms) << row.seconds;
    // The same time as an event lands on the same millisecond.
    Timeline t;
    t.AddEvent("e", row.seconds, nullptr);
    if (row.ms >= 0) {
      ASSERT_EQ(t.segments()[0].events.size(), 1u);
      EXPECT_EQ(t.segments()[0].events[0]->time, row.ms);
    } else {
      EXPECT_TRUE(t.segments()[0].events.empty());  // before the segment's start: dropped
    }
  }
  // The guard rows really separate the two precisions.
  EXPECT_EQ(static_cast<int>(static_cast<double>(0.001f) * static_cast<double>(999.99994f)), 0);
}

TEST(Timeline_Ms, FrameStepAndSpan) {
  Timeline t;
  t.AddEvent("end", 5.0f, nullptr);
  t.Step(0);
  t.Step(1.0f / 30.0f);
  EXPECT_EQ(t.time(), 33);
  t.SetSpan(1, 3, true);
  EXPECT_EQ(t.spanStart(), 999);
  EXPECT_EQ(t.spanLength(), 1999);
  EXPECT_EQ(t.SegmentEnd(), 2998);
  EXPECT_FLOAT_EQ(t.SegmentEndTime(), 2.998f);
}

// ---------------------------------------------------------------------------------------------
// Firing, segment ends, skip

TEST(Timeline_Step, FiresInTimeOrderAndStopsAtTheSegmentEnd) {
  Recorder r;
  Timeline t;
  t.AddEvent(std::nullopt, 0, r.Cb("begin"));
  t.AddEvent("a", 0.5f, r.Cb("a"));
  t.AddEvent("b", 0.5f, r.Cb("b"));  // same time: after a
  t.AddEvent("c", 0.25f, r.Cb("c"));  // earlier: before a
  t.AddEvent("d", 1.0f, r.Cb("d"));
  EXPECT_EQ(t.SegmentEnd(), 999);

  t.Step(0);  // the first step fires everything at time 0
  EXPECT_EQ(r.Take(), (Log{"begin:0"}));
  t.Step(0.3f);  // 0.3f * 999.99994f rounds to 300 in single precision
  EXPECT_EQ(r.Take(), (Log{"c:0.051"}));  // c sits at 249
  t.Step(0.3f);  // to 600
  EXPECT_EQ(r.Take(), (Log{"a:0.101", "b:0.101"}));
  EXPECT_FLOAT_EQ(t.TimeLeft(), 0.399f);
  t.Step(1.0f);  // past the end: the rest fires and time stays at the end
  EXPECT_EQ(r.Take(), (Log{"d:0"}));
  EXPECT_EQ(t.time(), 999);
  t.Step(1.0f);
  EXPECT_TRUE(r.Take().empty());
  EXPECT_EQ(t.time(), 999);
  EXPECT_EQ(t.TimeLeft(), 0.0f);
  EXPECT_FALSE(t.Skip());
}

TEST(Timeline_Step, SkipRunsToTheSegmentEnd) {
  Recorder r;
  Timeline t;
  t.AddEvent("zero", 0, r.Cb("zero"));
  t.AddEvent("a", 0.2f, r.Cb("a"));
  t.AddEvent("b", 0.4f, r.Cb("b"));
  EXPECT_TRUE(t.Skip());  // not started: from before 0
  EXPECT_EQ(r.Take(), (Log{"zero:0.399", "a:0.2", "b:0"}));
  EXPECT_FALSE(t.notStarted());
  EXPECT_FALSE(t.Skip());
  EXPECT_TRUE(r.Take().empty());

  Timeline u;
  u.AddEvent("a", 0.2f, r.Cb("a"));
  u.AddEvent("b", 0.4f, r.Cb("b"));
  u.Step(0);
  u.Step(0.25f);
  EXPECT_EQ(r.Take(), (Log{"a:0.05"}));  // a at 199, time 249
  EXPECT_TRUE(u.Skip());
  EXPECT_EQ(r.Take(), (Log{"b:0"}));
  EXPECT_EQ(u.time(), 399);
}

TEST(Timeline_Step, LoopWrapsInsideTheSpanAndSpeedScalesSteps) {
  Recorder r;
  Timeline t;
  t.AddEvent("p", 0.5f, r.Cb("p"));
  t.AddEvent("q", 1.5f, r.Cb("q"));
  t.AddEvent("s", 2.5f, r.Cb("s"));
  t.AddEvent("end", 5.0f, r.Cb("end"));
  t.SetSpan(1, 3, true);  // 999 .. 2998; seeks to 999
  EXPECT_EQ(t.time(), 999);
  EXPECT_EQ(r.Take(), (Log{"p:0.5"}));
  t.Step(0);  // first step replays up to the span start
  EXPECT_EQ(r.Take(), (Log{"p:0.5"}));
  t.Step(1.5f);  // to 2498
  EXPECT_EQ(r.Take(), (Log{"q:0.9990001"}));  // 999 * 0.001f
  t.Step(1.0f);  // 3497 wraps to 999 + 2498 % 1999 = 1498, replaying from the start
  EXPECT_EQ(r.Take(), (Log{"p:0.9990001"}));
  EXPECT_EQ(t.time(), 1498);
  EXPECT_FLOAT_EQ(t.TimeLeft(), 1.5f);

  Timeline u;
  u.AddEvent("x", 1.0f, r.Cb("x"));
  u.Step(0);
  u.speed = 2;
  u.Step(0.25f);
  EXPECT_EQ(u.time(), 499);
  u.Clear();
  EXPECT_EQ(u.speed, 1.0f);
}

TEST(Timeline_Step, EventsBeforeTheLastSegmentStartAreDroppedLerpsJoin) {
  Recorder r;
  Timeline t;
  t.AddEvent("a", 1, r.Cb("a"));
  t.AddEvent("b", 2, r.Cb("b"));
  t.EndSegment();  // segment 1 starts at 1999
  t.AddEvent("late", 1, r.Cb("late"));
  t.AddLerp("short", 1, 0.5f, r.Cb("short"));  // 999..1498: ends before the segment starts
  t.AddLerp("long", 1, 2, r.Cb("long"));        // 999..2998: reaches into the segment
  t.AddEvent("c", 2.5f, r.Cb("c"));
  EXPECT_FALSE(t.HasEvent("late"));
  EXPECT_TRUE(t.HasEvent("short"));
  EXPECT_EQ(t.segments()[1].start, 1999);
  EXPECT_EQ(t.segments()[1].end, 2998);

  t.Step(0);
  t.Step(5);
  EXPECT_EQ(r.Take(), (Log{"a:1", "b:0"}));
  EXPECT_EQ(t.time(), 1999);
  t.JumpTo("c", true);
  EXPECT_EQ(r.Take(), (Log{"long:0.7500001", "c:0"}));
  t.Step(0.1f);
  EXPECT_EQ(r.Take(), (Log{"long:0.7995"}));

  // A segment closed while still empty ends at 0, so the segment after it starts at 0 and
  // takes an event that came too early for the empty one.
  Timeline u;
  u.AddEvent("a", 2, r.Cb("a"));
  u.EndSegment();
  u.AddEvent("early", 1, r.Cb("early"));
  EXPECT_EQ(u.segments()[1].start, 1999);
  EXPECT_EQ(u.segments()[1].end, 0);
  u.EndSegment();
  u.AddEvent("again", 1, r.Cb("again"));
  EXPECT_EQ(u.segments()[2].start, 0);
  EXPECT_FALSE(u.HasEvent("early"));
  EXPECT_TRUE(u.HasEvent("again"));
  u.JumpTo("again", true);
  EXPECT_EQ(r.Take(), (Log{"a:0", "again:0"}));
  EXPECT_EQ(u.currentSegment(), 2);
  EXPECT_EQ(u.time(), 999);
}

TEST(Timeline_Lerp, ProgressShortLerpsEasingAndOrder) {
  Recorder r;
  Timeline t;
  t.AddLerp("L2", 0, 1, r.Cb("L2"), 2);
  t.AddLerp("L1", 0, 1, r.Cb("L1"), 1);
  t.AddEvent("E", 0.5f, r.Cb("E"));
  t.AddLerp("L0", 0, 1, r.Cb("L0"));
  t.Step(0);
  EXPECT_EQ(r.Take(), (Log{"L2:0", "L1:0", "L0:0", "L1:0", "L2:0"}));
  t.Step(0.5f);  // ordered lerps are applied again after everything else, order 2 last
  EXPECT_EQ(r.Take(), (Log{"L2:0.499", "L1:0.499", "L0:0.499", "E:0", "L1:0.499", "L2:0.499"}));
  // The step that passes the end stops at it: a 1 s lerp spans 999 ms at 0.001 per ms.
  t.Step(2);
  EXPECT_EQ(r.Take(), (Log{"L2:0.9990001", "L1:0.9990001", "L0:0.9990001", "L1:0.9990001", "L2:0.9990001"}));

  Timeline u;
  u.AddLerp("tiny", 0.1f, 0.0004f, r.Cb("tiny"));  // under 1 ms: an event reporting 1
  u.AddLerp("eased", 0, 1, Easing::InQuad, r.Cb("eased"));
  u.AddLerp("odd", 0, 1, static_cast<Easing>(77), r.Cb("odd"));
  EXPECT_EQ(u.segments()[0].events.size(), 3u);
  u.Step(0);
  u.Step(0.5f);
  EXPECT_EQ(r.Take(), (Log{"eased:0", "odd:0", "eased:" + base::FormatFloat(0.499f * 0.499f), "odd:0.499",
                           "tiny:1"}));
}

// ---------------------------------------------------------------------------------------------
// Jumps

// Segment 0: a@0, b@0.5; segment 1 (from 499): c@1, d@1.5.
struct TwoSegments {
  Recorder r;
  Timeline t;
  TwoSegments() {
    t.AddEvent("a", 0, r.Cb("a"));
    t.AddEvent("b", 0.5f, r.Cb("b"));
    t.EndSegment();
    t.AddEvent("c", 1, r.Cb("c"));
    t.AddEvent("d", 1.5f, r.Cb("d"));
  }
};

TEST(Timeline_Jump, ForwardBackwardAndSameSegment) {
  TwoSegments s;
  s.t.Step(0);
  EXPECT_EQ(s.r.Take(), (Log{"a:0"}));

  // Forward: the current segment is finished, then the target's segment replays up to it.
  s.t.JumpTo("d", true);
  EXPECT_EQ(s.r.Take(), (Log{"b:0", "c:0.5", "d:0"}));
  EXPECT_EQ(s.t.currentSegment(), 1);
  EXPECT_EQ(s.t.time(), 1499);

  // Same segment while playing: nothing fires, time stays.
  s.t.JumpTo("c", true);
  EXPECT_TRUE(s.r.Take().empty());
  EXPECT_EQ(s.t.time(), 1499);

  // Same segment, not playing: replay from segment 0, the target's segment only up to it.
  s.t.JumpTo("c", false);
  EXPECT_EQ(s.r.Take(), (Log{"a:0.9990001", "b:0.5", "c:0"}));
  EXPECT_EQ(s.t.currentSegment(), 1);
  EXPECT_EQ(s.t.time(), 999);

  // Backward: replay from segment 0 up to the target's time.
  s.t.JumpTo("a", true);
  EXPECT_EQ(s.r.Take(), (Log{"a:0"}));
  EXPECT_EQ(s.t.currentSegment(), 0);
  EXPECT_EQ(s.t.time(), 0);
  s.t.Step(0.6f);
  EXPECT_EQ(s.r.Take(), (Log{"b:0"}));
  EXPECT_EQ(s.t.time(), 499);

  // Unknown tag: nothing changes.
  s.t.JumpTo("nope", true);
  EXPECT_TRUE(s.r.Take().empty());
  EXPECT_EQ(s.t.time(), 499);
  EXPECT_FALSE(s.t.jumping());
}

TEST(Timeline_Jump, NullTagFiresTheBeginEventOrTheStartOfSegmentZero) {
  Recorder r;
  Timeline t;
  t.AddEvent(std::nullopt, 0, r.Cb("begin"));
  t.AddEvent("zero", 0, r.Cb("zero"));
  t.AddEvent("later", 0.5f, r.Cb("later"));
  t.JumpTo(std::nullopt, false);  // a prepared state: only its begin event
  EXPECT_EQ(r.Take(), (Log{"begin:0"}));
  EXPECT_TRUE(t.notStarted());
  t.JumpTo(std::nullopt, true);
  EXPECT_EQ(r.Take(), (Log{"begin:0", "zero:0"}));
  t.Step(0);  // the first step fires everything at time 0 again
  EXPECT_EQ(r.Take(), (Log{"begin:0", "zero:0"}));
  EXPECT_TRUE(t.HasEvent(std::nullopt));
}

TEST(Timeline_Jump, FromNotStartedFinishesTheFirstSegment) {
  TwoSegments s;
  s.t.JumpTo("c", true);
  EXPECT_EQ(s.r.Take(), (Log{"a:0.499", "b:0", "c:0"}));
  EXPECT_FALSE(s.t.notStarted());
}

TEST(Timeline_Jump, JumpRequestedInsideAJumpRunsAfterItUnlessSameTag) {
  Recorder r;
  Timeline t;
  t.AddEvent("a", 0, r.Cb("a"));
  t.EndSegment();
  t.AddEvent("x", 0.5f, [&](float v) {
    r.Cb("x")(v);
    t.JumpTo("z", true);
    t.JumpTo("x", true);  // the last request wins: the same tag as the running jump
    t.JumpTo("z", true);
  });
  t.EndSegment();
  t.AddEvent("z", 1, r.Cb("z"));
  t.AddEvent("w", 1.5f, r.Cb("w"));
  t.Step(0);
  t.JumpTo("x", true);
  EXPECT_EQ(r.Take(), (Log{"a:0", "x:0", "z:0"}));
  EXPECT_EQ(t.currentSegment(), 2);
  EXPECT_EQ(t.time(), 999);
  EXPECT_FALSE(t.jumping());
  EXPECT_FALSE(t.pendingJump().has_value());

  Timeline u;
  u.AddEvent("a", 0, r.Cb("a"));
  u.EndSegment();
  u.AddEvent("self", 0.5f, [&](float v) {
    r.Cb("self")(v);
    u.JumpTo("self", true);  // same tag: dropped
  });
  u.JumpTo("self", true);
  EXPECT_EQ(r.Take(), (Log{"a:0", "self:0"}));  // segment 0 ends at 0
  EXPECT_FALSE(u.pendingJump().has_value());
  EXPECT_EQ(u.time(), 499);
}

// ResumeAt replays the segments before its target without following the jumps they ask for;
// a jump asked for in the target's own segment (at or before its time) is followed as in play.
TEST(Timeline_Jump, ResumeAtDropsJumpsOfTheReplayedSegments) {
  Recorder r;
  Timeline t;
  bool replayingSeen = false;
  t.AddEvent("a", 0, [&](float v) {
    r.Cb("a")(v);
    replayingSeen = t.Replaying();
    t.JumpTo("b", true);  // the jump of segment 0
  });
  t.EndSegment();
  t.AddEvent("b", 0.5f, r.Cb("b"));
  t.EndSegment();
  t.AddEvent("c", 1, r.Cb("c"));
  t.AddEvent("d", 1, [&](float v) {
    r.Cb("d")(v);
    EXPECT_FALSE(t.Replaying());
    t.JumpTo("e", true);
  });
  t.EndSegment();
  t.AddEvent("e", 2, r.Cb("e"));
  t.ResumeAt("c");
  EXPECT_TRUE(replayingSeen);
  EXPECT_FALSE(t.Replaying());
  // Replayed up to c; d (same time, same segment) jumped on to e; a's jump was dropped.
  EXPECT_EQ(r.Take(), (Log{"a:0", "b:0.5", "c:0", "d:0", "e:0"}));
  EXPECT_EQ(t.currentSegment(), 3);
  EXPECT_EQ(t.time(), 1999);

  // The same timeline resumed at b: a's jump would name b itself, and nothing else follows.
  Timeline u;
  u.AddEvent("a", 0, [&](float v) {
    r.Cb("a")(v);
    u.JumpTo("c", true);
  });
  u.EndSegment();
  u.AddEvent("b", 0.5f, r.Cb("b"));
  u.EndSegment();
  u.AddEvent("c", 1, r.Cb("c"));
  u.ResumeAt("b");
  EXPECT_EQ(r.Take(), (Log{"a:0", "b:0"}));
  EXPECT_EQ(u.currentSegment(), 1);
  EXPECT_FALSE(u.pendingJump().has_value());
  // An ordinary jump back still follows what the replay asks for.
  u.JumpTo("a", true);
  EXPECT_EQ(r.Take(), (Log{"a:0", "b:0.5", "c:0"}));
  EXPECT_EQ(u.currentSegment(), 2);
}

// ---------------------------------------------------------------------------------------------
// Callbacks that change the timeline they run on

TEST(Timeline_Reentry, JumpFromAStepCallbackIsNotUndoneByTheStep) {
  Recorder r;
  Timeline t;
  t.AddEvent("a", 0, r.Cb("a"));
  t.AddEvent("j", 0.2f, [&](float v) {
    r.Cb("j")(v);
    t.JumpTo("t", true);
  });
  t.AddEvent("after", 0.3f, r.Cb("after"));
  t.EndSegment();
  t.AddEvent("t", 0.5f, r.Cb("t"));
  t.AddEvent("t2", 0.8f, r.Cb("t2"));
  t.Step(0);
  t.Step(0.4f);
  // The jump finishes segment 0 itself (j fires again there and its second request is the
  // running jump's own tag), then plays segment 1 up to t; the interrupted step fires nothing
  // more and leaves the jump's position alone.
  EXPECT_EQ(r.Take(), (Log{"a:0", "j:0.101", "j:0.101", "after:0", "t:0"}));
  EXPECT_EQ(t.currentSegment(), 1);
  EXPECT_EQ(t.time(), 499);
  t.Step(0.1f);
  EXPECT_TRUE(r.Take().empty());
  EXPECT_EQ(t.time(), 598);
}

// A jump that changes nothing (an unknown tag, or the segment in play while playing) does not
// end the step that asked for it: the rest fires and the step writes its time.
TEST(Timeline_Reentry, JumpThatChangesNothingLetsTheStepGoOn) {
  for (const char* target : {"nowhere", "a"}) {
    SCOPED_TRACE(target);
    Recorder r;
    Timeline t;
    t.AddEvent("a", 0, r.Cb("a"));
    t.AddEvent("j", 0.2f, [&](float v) {
      r.Cb("j")(v);
      t.JumpTo(target, true);
    });
    t.AddEvent("after", 0.3f, r.Cb("after"));
    t.Step(0);
    t.Step(0.4f);
    // j sits at 199 and "after" at 300, the segment end.
    EXPECT_EQ(r.Take(), (Log{"a:0", "j:0.101", "after:0"}));
    EXPECT_EQ(t.time(), 300);
    EXPECT_FALSE(t.jumping());
  }
}

// CancelPass ends the running pass without clearing: nothing more fires, no time or flag is
// written, the events stay; a jump it interrupts is abandoned with its pending jump.
TEST(Timeline_Reentry, CancelPassStopsThePassAndWritesNothing) {
  Recorder r;
  Timeline t;
  t.AddEvent("a", 0, [&](float v) {
    r.Cb("a")(v);
    t.CancelPass();
  });
  t.AddEvent("b", 0, r.Cb("b"));
  t.AddLerp("l", 0, 1, r.Cb("l"), 1);
  t.Step(0.5f);
  EXPECT_EQ(r.Take(), (Log{"a:0.499"}));
  EXPECT_TRUE(t.notStarted());
  EXPECT_EQ(t.time(), 0);
  EXPECT_TRUE(t.HasEvent("b"));
  EXPECT_FALSE(t.Skip());  // cancelled again by "a": time did not move
  EXPECT_EQ(r.Take(), (Log{"a:0.9990001"}));

  Timeline u;
  u.AddEvent("x", 0, r.Cb("x"));
  u.EndSegment();
  bool cancel = true;
  u.AddEvent("c", 0.5f, [&](float v) {
    r.Cb("c")(v);
    if (!std::exchange(cancel, false)) return;
    u.JumpTo("d", true);  // pending behind the running jump
    u.CancelPass();
  });
  u.AddEvent("c2", 0.6f, r.Cb("c2"));
  u.AddEvent("d", 0.8f, r.Cb("d"));
  u.JumpTo("c2", true);
  EXPECT_EQ(r.Take(), (Log{"x:0", "c:0.101"}));  // c at 499, c2 at 600
  EXPECT_FALSE(u.jumping());
  EXPECT_FALSE(u.pendingJump().has_value());
  EXPECT_EQ(u.currentSegment(), 0);
  // The timeline still works; segment 0 was finished before the cancelled replay began.
  u.JumpTo("d", true);
  EXPECT_EQ(r.Take(), (Log{"c:0.3", "c2:0.199", "d:0"}));
  EXPECT_EQ(u.currentSegment(), 1);
  EXPECT_EQ(u.time(), 799);
}

TEST(Timeline_Reentry, ClearFromACallbackEndsThePassSafely) {
  Recorder r;
  Timeline t;
  t.AddEvent("a", 0, [&](float v) {
    r.Cb("a")(v);
    t.Clear();  // destroys the event whose callback is running, were it not kept
    t.AddEvent("n", 0.1f, r.Cb("n"));
  });
  t.AddEvent("b", 0, r.Cb("b"));
  t.AddLerp("l", 0, 1, r.Cb("l"), 1);
  t.Step(0);
  EXPECT_EQ(r.Take(), (Log{"a:0"}));
  EXPECT_TRUE(t.notStarted());
  EXPECT_EQ(t.time(), 0);
  t.Step(0.2f);  // a fresh timeline: its first step, clamped to its end
  EXPECT_EQ(r.Take(), (Log{"n:0"}));
  EXPECT_EQ(t.time(), 99);
}

TEST(Timeline_Reentry, ClearInsideAJumpAbandonsTheJump) {
  TwoSegments s;
  s.t.AddEvent("boom", 1.2f, [&](float) { s.t.Reset(); });
  s.t.AddEvent("e", 1.4f, s.r.Cb("e"));
  s.t.JumpTo("e", true);
  EXPECT_EQ(s.r.Take(), (Log{"a:0.499", "b:0", "c:0.4"}));
  EXPECT_EQ(s.t.segments().size(), 1u);
  EXPECT_EQ(s.t.currentSegment(), 0);
  EXPECT_EQ(s.t.time(), 0);
  EXPECT_FALSE(s.t.jumping());
  EXPECT_FALSE(s.t.HasEvent("e"));
}

TEST(Timeline_Reentry, TimelineReleasedByItsCallbackLivesUntilTheStepEnds) {
  Recorder r;
  auto t = std::make_shared<Timeline>();
  std::weak_ptr<Timeline> weak = t;
  t->AddEvent("a", 0, [&](float v) {
    r.Cb("a")(v);
    t.reset();  // the owner lets go while the step runs
  });
  t->AddEvent("b", 0, r.Cb("b"));
  Timeline* raw = t.get();
  raw->Step(0);
  EXPECT_EQ(r.Take(), (Log{"a:0", "b:0"}));
  EXPECT_TRUE(weak.expired());
}

TEST(Timeline_Reentry, ThrowingCallbackIsLoggedAndTheRestFires) {
  Recorder r;
  Timeline t;
  t.AddEvent("bad", 0, [](float) { throw std::runtime_error("broken"); });
  t.AddEvent("good", 0, r.Cb("good"));
  base::LogCapture log;
  t.Step(0);
  EXPECT_EQ(r.Take(), (Log{"good:0"}));
  EXPECT_TRUE(log.Contains("broken"));
}

TEST(Timeline_Events, ConditionalEventsAskTheConditionTest) {
  Recorder r;
  Timeline::SetConditionTest([](const std::string& c) { return c == "yes"; });
  Timeline t;
  t.AddEvent("c1", base::NullableString("yes"), 0, r.Cb("c1"));
  t.AddEvent("c2", base::NullableString("no"), 0, r.Cb("c2"));
  t.AddEvent("c3", base::NullableString(""), 0, r.Cb("c3"));
  t.AddEvent("c4", base::NullableString(), 0, r.Cb("c4"));
  t.Step(0);
  EXPECT_EQ(r.Take(), (Log{"c1:0", "c3:0", "c4:0"}));
  Timeline::ResetConditionTest();
  base::LogCapture log;
  t.JumpTo("c1", false);
  EXPECT_TRUE(r.Take().empty());  // no test installed: conditional events do not run
  EXPECT_TRUE(log.Contains("condition"));
}

}  // namespace
