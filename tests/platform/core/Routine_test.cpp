// Routine timing and ownership at 60 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/PlatformTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace platform {
namespace {

// As a float this lies slightly above 1/60, so thirty steps reach 0.5 s. The test with nextafter
// covers the value just below.
constexpr float kDt = 1.0f / 60.0f;

// Adds no behaviour of its own; it only gives a routine a component to belong to.
struct Plain : Component {};

class Routine_Timing : public testing::PlatformTest {
 protected:
  std::int64_t frame() { return app().clock().frameCount(); }
};

struct Log {
  std::vector<std::string> lines;
  void operator()(std::string s) { lines.push_back(std::move(s)); }
};

// Starts its routine from Start; the routine's first step runs inside Start.
class HalfSecond : public Component {
 public:
  // Must be set before the first Tick, because Start writes through it. AddComponent does not run
  // Start yet, which leaves time to set it.
  Log* log = nullptr;
  // Stays at -1 until the wait is over, a value no frame number can take.
  std::int64_t resumedAt = -1;

 protected:
  void Start() override {
    (*log)("start begins");
    // Runs the body up to its first wait before it returns, which is why "first step" lands
    // between the two lines logged here.
    StartRoutine(Run());
    (*log)("start ends");
  }

 private:
  Routine Run() {
    (*log)("first step");
    co_await WaitForSeconds(0.5f);
    resumedAt = App::Current().clock().frameCount();
    (*log)("resumed");
  }
};

TEST_F(Routine_Timing, FirstStepInsideStartAndHalfSecondIsThirtyFrames) {
  Log log;
  auto c = GameObject::Create("timer")->AddComponent<HalfSecond>();
  c->log = &log;
  // Start runs in this tick, so the half second is counted from this frame.
  app().Tick(kDt);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"start begins", "first step", "start ends"}));
  const std::int64_t startFrame = frame();
  // Only 29 ticks, since i begins at 1. The next single tick is the 30th.
  for (int i = 1; i < 30; ++i) app().Tick(kDt);
  EXPECT_EQ(c->resumedAt, -1) << "not before 30 frames of 1/60 s";
  app().Tick(kDt);
  EXPECT_EQ(c->resumedAt, startFrame + 30);
}

TEST_F(Routine_Timing, HalfSecondWithDoubleRoundedStepsStillThirtyFrames) {
  // 30 steps of a delta that sums to a hair under 0.5 must not cost a 31st frame.
  Log log;
  auto c = GameObject::Create("timer")->AddComponent<HalfSecond>();
  c->log = &log;
  // The largest float below kDt. Thirty of these add up to just under 0.5, so a strict comparison
  // with the full wait would resume one frame late.
  const float dt = std::nextafter(kDt, 0.0f);
  app().Tick(dt);
  const std::int64_t startFrame = frame();
  for (int i = 0; i < 30; ++i) app().Tick(dt);
  EXPECT_EQ(c->resumedAt, startFrame + 30);
}

Routine Inner(Log& log) {
  log("inner 1");
  co_await NextFrame();
  log("inner 2");
}

Routine Outer(Log& log) {
  log("outer 1");
  // Starts the inner routine at once and resumes in the same step in which it ends, so nesting
  // costs no extra frame.
  co_await Inner(log);
  log("outer 2");
  co_await NextFrame();
  log("outer 3");
}

TEST_F(Routine_Timing, NestedRoutineStartsAndReturnsInTheSameStep) {
  Log log;
  GameObject* o = GameObject::Create("o");
  auto c = o->AddComponent<Plain>();
  const RoutineHandle h = c->StartRoutine(Outer(log));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer 1", "inner 1"}));
  // This one tick ends Inner's wait, finishes it and carries Outer on to its own wait: two lines
  // from one step.
  app().Tick(kDt);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"outer 1", "inner 1", "inner 2", "outer 2"}));
  EXPECT_TRUE(app().routines().IsRunning(h));
  app().Tick(kDt);
  EXPECT_EQ(log.lines.back(), "outer 3");
  EXPECT_FALSE(app().routines().IsRunning(h));
}

// Throws only after a wait, so the exception comes up during a later frame and not inside the
// StartRoutine call.
Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("inner failure");
}

Routine Catches(Log& log) {
  try {
    co_await Throws();
  } catch (const std::exception& e) {
    log(std::string("caught ") + e.what());
  }
  co_await Throws();  // not caught: ends the routine and is logged
  log("never");
}

TEST_F(Routine_Timing, ExceptionsReachTheAwaiterAndUncaughtOnesAreLogged) {
  base::LogCapture capture;
  Log log;
  auto c = GameObject::Create("thrower")->AddComponent<Plain>();
  const RoutineHandle h = c->StartRoutine(Catches(log));
  // Frame 1 throws into the catch, after which the second Throws starts and waits. Frame 2 throws
  // again and ends the routine. Frame 3 shows that nothing follows.
  Frames(3);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"caught inner failure"}));
  EXPECT_FALSE(app().routines().IsRunning(h));
  // Exactly one: the exception that the routine caught itself is not logged. The line also carries
  // the owner's object name.
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "inner failure"), 1);
  EXPECT_TRUE(capture.Contains("thrower"));
}

// A local of this type in a routine body counts how often the routine's frame is torn down,
// whether the body ran to its end or was stopped at a wait.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// Counts before it waits: one step on starting and one in each frame after it, so two frames give
// 3. The guard exists only once the body has begun, so a routine that is refused does not touch
// destroyed.
Routine Counter(int& steps, int& destroyed) {
  Guard g{&destroyed};
  for (;;) {
    ++steps;
    co_await NextFrame();
  }
}

TEST_F(Routine_Timing, RoutinesOfDisabledObjectStopAndAreFreed) {
  int steps = 0, destroyed = 0;
  GameObject* parent = GameObject::Create("p");
  GameObject* o = GameObject::Create("o", parent);
  auto c = o->AddComponent<Plain>();
  const RoutineHandle h = c->StartRoutine(Counter(steps, destroyed));
  Frames(2);
  EXPECT_EQ(steps, 3);
  parent->SetActive(false);  // the owner's object leaves the hierarchy
  // Checked with no frame in between: the routine is stopped and its locals are destroyed within
  // SetActive itself.
  EXPECT_FALSE(app().routines().IsRunning(h));
  EXPECT_EQ(destroyed, 1);
  parent->SetActive(true);
  Frames(2);
  EXPECT_EQ(steps, 3) << "a stopped routine does not come back";

  base::LogCapture capture;
  parent->SetActive(false);
  // The handle is false when the owner's object is inactive in the tree, here through its parent.
  // The body does not even take its first step.
  EXPECT_FALSE(c->StartRoutine(Counter(steps, destroyed)));
  EXPECT_TRUE(capture.Contains("not active"));
  EXPECT_EQ(steps, 3) << "a refused routine never runs";
}

TEST_F(Routine_Timing, DisablingOnlyTheComponentKeepsItsRoutines) {
  int steps = 0, destroyed = 0;
  auto c = GameObject::Create("o")->AddComponent<Plain>();
  c->StartRoutine(Counter(steps, destroyed));
  // Only the component's own flag changes; the object stays active, and that is what routines
  // depend on. Destroying the component does end them.
  c->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(steps, 3);
  Destroy(c);
  Frames(1);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(destroyed, 1);
}

// One step on starting and one in the next frame make 2. The third is never reached.
Routine DisablesItself(GameObject* o, int& steps) {
  ++steps;
  co_await NextFrame();
  ++steps;
  o->SetActive(false);  // stops this very routine; it ends at its next wait
  // A coroutine cannot be freed while its own body is running, so the stop takes effect only when
  // control leaves the body here.
  co_await NextFrame();
  ++steps;
}

TEST_F(Routine_Timing, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
  int steps = 0;
  GameObject* o = GameObject::Create("o");
  const RoutineHandle h = o->AddComponent<Plain>()->StartRoutine(DisablesItself(o, steps));
  Frames(3);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(app().routines().IsRunning(h));
}

class PhaseLogger : public Component {
 public:
  Log* log = nullptr;

 protected:
  void Update() override { (*log)("update"); }
};

Routine EveryFrame(Log& log, const char* tag) {
  // Two rounds, each waiting first, so the routine ends within the second frame after its start.
  for (int i = 0; i < 2; ++i) {
    co_await NextFrame();
    log(tag);
  }
}

Routine AtEndOfFrame(Log& log) {
  for (int i = 0; i < 2; ++i) {
    co_await WaitForEndOfFrame();
    log("end of frame");
  }
}

TEST_F(Routine_Timing, FramePhasesRunUpdatesThenRoutinesThenEndOfFrame) {
  Log log;
  GameObject* o = GameObject::Create("o");
  auto p = o->AddComponent<PhaseLogger>();
  p->log = &log;
  app().Tick(kDt);  // Start
  // Drops the "update" from the tick that ran Start, so the expected list begins with a whole
  // frame.
  log.lines.clear();
  // Started before the other routine yet logs after it: the phase decides the order, not the order
  // of starting.
  p->StartRoutine(AtEndOfFrame(log));  // between frames: the end of the next frame
  p->StartRoutine(EveryFrame(log, "routine"));
  app().Tick(kDt);
  app().Tick(kDt);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"update", "routine", "end of frame", "update",
                                                 "routine", "end of frame"}));
}

Routine WaitsFor(Log& log, RoutineHandle other) {
  co_await WaitForRoutine(other);
  log("other done at " + std::to_string(App::Current().clock().frameCount()));
}

Routine WaitsForOperation(Log& log, AsyncOperationPtr op) {
  co_await WaitUntilDone(op);
  log("op done at " + std::to_string(App::Current().clock().frameCount()));
}

TEST_F(Routine_Timing, WaitsForAnotherRoutineAndForOperations) {
  Log log;
  int steps = 0;
  auto c = GameObject::Create("o")->AddComponent<Plain>();
  const RoutineHandle two = c->StartRoutine(EveryFrame(log, "tick"));
  c->StartRoutine(WaitsFor(log, two));
  c->StartRoutine(WaitsFor(log, RoutineHandle{}));  // not running: goes on at once

  auto done = std::make_shared<AsyncOperation>();
  done->Complete();
  c->StartRoutine(WaitsForOperation(log, done));  // already done: no frame lost
  auto later = std::make_shared<AsyncOperation>();
  c->StartRoutine(WaitsForOperation(log, later));
  // No frame has run, so both lines say 0. The routine waiting on the unfinished operation has
  // logged nothing.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"other done at 0", "op done at 0"}));
  log.lines.clear();
  Frames(2);
  // The ticking routine ends in frame 2 and its waiter goes on in that same frame.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"tick", "tick", "other done at 2"}));
  // Completing between frames does not resume the waiter on the spot; it goes on during the next
  // frame, number 3.
  later->Complete();
  Frames(1);
  EXPECT_EQ(log.lines.back(), "op done at 3");
  (void)steps;
}

// Holds a guard of its own around the one in Counter, so a full teardown adds 2 to destroyed.
Routine NestedCounter(int& steps, int& destroyed) {
  Guard g{&destroyed};
  co_await Counter(steps, destroyed);
}

TEST_F(Routine_Timing, StoppingWhileInsideANestedRoutineFreesEveryFrame) {
  int steps = 0, destroyed = 0;
  GameObject* o = GameObject::Create("o");
  o->AddComponent<Plain>()->StartRoutine(NestedCounter(steps, destroyed));
  Frames(1);
  EXPECT_EQ(steps, 2);
  // No frame runs before the check: Destroy frees the routines at once, including the one
  // suspended inside another.
  Destroy(o);
  EXPECT_EQ(destroyed, 2) << "outer and inner frames are both gone";
}

Routine WaitsSeconds(float seconds, std::int64_t& at) {
  co_await WaitForSeconds(seconds);
  at = App::Current().clock().frameCount();
}

TEST_F(Routine_Timing, ZeroNegativeAndNaNWaitsResumeNextFrame) {
  auto c = GameObject::Create("o")->AddComponent<Plain>();
  std::int64_t zero = -1, negative = -1, nan = -1;
  c->StartRoutine(WaitsSeconds(0, zero));
  c->StartRoutine(WaitsSeconds(-3, negative));
  // Comparisons with NaN are false, so a plain "has enough time passed" test would never let this
  // wait end.
  c->StartRoutine(WaitsSeconds(std::nanf(""), nan));
  EXPECT_EQ(zero, -1) << "never within the starting step";
  Frames(1);
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(negative, 1);
  EXPECT_EQ(nan, 1);
}

// Finishes without ever suspending, so awaiting it hands control straight back to the awaiter.
Routine Immediate(int& n) {
  ++n;
  co_return;
}

Routine ManyImmediate(int& n) {
  // If each await left a call on the stack, this many rounds would overflow it. All of them finish
  // inside StartRoutine, with no frame run.
  for (int i = 0; i < 200000; ++i) co_await Immediate(n);
}

TEST_F(Routine_Timing, ManyNestedRoutinesThatNeverWaitDoNotGrowTheStack) {
  int n = 0;
  GameObject::Create("o")->AddComponent<Plain>()->StartRoutine(ManyImmediate(n));
  EXPECT_EQ(n, 200000);
}

TEST_F(Routine_Timing, StoppingByHandleAndStoppingAll) {
  int steps = 0, destroyed = 0;
  auto c = GameObject::Create("o")->AddComponent<Plain>();
  const RoutineHandle a = c->StartRoutine(Counter(steps, destroyed));
  c->StartRoutine(Counter(steps, destroyed));
  c->StopRoutine(a);
  EXPECT_EQ(destroyed, 1);
  c->StopRoutine(a);  // stale: nothing
  // The two starts made 2 steps, and only the second routine is left to take this frame's, giving
  // 3.
  Frames(1);
  EXPECT_EQ(steps, 3);
  c->StopAllRoutines();
  EXPECT_EQ(destroyed, 2);
  // The finished and stopped routines must also leave the scheduler's count, not merely stop
  // stepping.
  EXPECT_EQ(app().routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace platform
