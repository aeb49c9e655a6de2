// The shared routine host and the lifecycle watcher for plain objects, and the headless runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlatformTestSupport.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/RoutineHost.h"

namespace platform {
namespace {

// Calls the base SetUp first and then resets the shared host, so every test here begins with
// host() at null and sees the first start make it.
class RoutineHost_Bridge : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RoutineHost::Reset();
  }
  // Looks through the root objects of every loaded scene, not just the active one, so a second
  // host made in another scene would raise the count.
  int HostObjects() {
    int n = 0;
    for (std::size_t s = 0; s < app().sceneCount(); ++s)
      for (GameObject* root : app().GetSceneAt(s)->GetRootObjects())
        if (root->GetComponent<RoutineHostBehaviour>()) ++n;
    return n;
  }
};

// Waits before it counts, so starting adds nothing and the count equals the frames run since. It
// never ends by itself, and it writes through the reference, so no frame may run it once the
// caller's variable is gone.
Routine CountFrames(int& frames) {
  for (;;) {
    co_await NextFrame();
    ++frames;
  }
}

TEST_F(RoutineHost_Bridge, FirstStartMakesOneHostAndLaterStartsReuseIt) {
  int a = 0, b = 0;
  EXPECT_EQ(RoutineHost::host(), nullptr);
  RoutineHost::StartRoutine(CountFrames(a));
  RoutineHostBehaviour* host = RoutineHost::host();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->gameObject().name(), "");
  const RoutineHandle hb = RoutineHost::StartRoutine(CountFrames(b));
  EXPECT_EQ(RoutineHost::host(), host);
  EXPECT_EQ(HostObjects(), 1);
  // Both routines see two frames, then only the first sees the third: a ends at 3 and b at 2.
  // Stopping one handle leaves the host's other routines alone.
  Frames(2);
  RoutineHost::StopRoutine(hb);
  Frames(1);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
}

TEST_F(RoutineHost_Bridge, KeepsRunningWhileScenesLoadAdditively) {
  app().SetBuildScenes({{"start", nullptr}, {"menu", [] { GameObject::Create("menu root"); }}});
  int frames = 0;
  const RoutineHandle h = RoutineHost::StartRoutine(CountFrames(frames));
  // Remembered before the load, because the active scene changes below and the host must not move
  // along with it.
  Scene* home = RoutineHost::host()->gameObject().scene();
  auto op = app().LoadSceneAsync(1, LoadSceneMode::Additive);
  Frames(1);
  ASSERT_TRUE(op->isDone());
  app().SetActiveScene(app().GetSceneByBuildIndex(1));
  Frames(3);
  EXPECT_TRUE(app().routines().IsRunning(h));
  // One frame for the load and three after it make 4, so the load cost the routine no step.
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(RoutineHost::host()->gameObject().scene(), home);
  EXPECT_EQ(HostObjects(), 1);
}

TEST_F(RoutineHost_Bridge, HostLostToASingleLoadIsMadeAgainInTheActiveScene) {
  app().SetBuildScenes({{"start", nullptr}, {"menu", nullptr}});
  int frames = 0;
  const RoutineHandle h = RoutineHost::StartRoutine(CountFrames(frames));
  app().LoadSceneAsync(1, LoadSceneMode::Single);
  // The single load takes away the scene that holds the host, and the host's routines end with it.
  Frames(1);
  EXPECT_FALSE(app().routines().IsRunning(h)) << "the host is not kept across single loads";
  EXPECT_EQ(RoutineHost::host(), nullptr);
  RoutineHost::StopRoutine(h);  // makes sure a host exists, then stops (nothing to stop)
  ASSERT_NE(RoutineHost::host(), nullptr);
  EXPECT_EQ(RoutineHost::host()->gameObject().scene()->name(), "menu");
  EXPECT_EQ(HostObjects(), 1);
}

struct WatchLog {
  std::vector<std::string> lines;
};

TEST_F(RoutineHost_Bridge, WatcherForwardsEveryMomentWithCallbacksSetBeforeTheFirstEnable) {
  // Declared before the watcher, so it is destroyed after it and the captured reference stays
  // valid for every callback.
  WatchLog log;
  AppLifecycleWatcher watcher([&] { log.lines.push_back("start"); },
                              [&] { log.lines.push_back("update"); },
                              [&](bool on) { log.lines.push_back(on ? "enabled" : "disabled"); },
                              [&](bool p) { log.lines.push_back(p ? "paused" : "resumed"); });
  // No frame has run yet: "enabled" comes from within the constructor, while "start" waits for the
  // first frame.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"enabled"}));
  ASSERT_NE(watcher.gameObject(), nullptr);
  EXPECT_EQ(watcher.gameObject()->name(), "");
  Frames(2);
  app().SetApplicationPaused(true);
  app().SetApplicationPaused(false);
  watcher.gameObject()->SetActive(false);
  // This frame adds no "update", because the object is already inactive.
  Frames(1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"enabled", "start", "update", "update", "paused",
                                                 "resumed", "disabled"}));
}

TEST_F(RoutineHost_Bridge, WatcherWithOnlyPauseIgnoresTheOtherMoments) {
  std::vector<bool> pauses;
  {
    // Null callbacks are allowed: the frames and the two SetActive calls below reach moments that
    // have no callback here.
    AppLifecycleWatcher watcher(nullptr, nullptr, nullptr, [&](bool p) { pauses.push_back(p); });
    Frames(2);
    watcher.gameObject()->SetActive(false);
    watcher.gameObject()->SetActive(true);
    app().SetApplicationPaused(true);
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
  }
  // Gone with the watcher: no callback after it, and its object is freed at frame end.
  app().SetApplicationPaused(false);
  // The object is removed at the end of a frame, so the root count is checked only after one has
  // run.
  Frames(1);
  EXPECT_EQ(pauses, (std::vector<bool>{true}));
  EXPECT_EQ(app().activeScene()->rootCount(), 0u);
}

TEST(HeadlessRunner_Frames, RecordedAndFixedStepsAndRunUntil) {
  // There is no fixture in this test, so it resets the app itself, here and again at its end.
  App::Reset();
  testing::TempFolder t;
  // Covers what a recording may hold besides numbers: a comment line, an empty line, a leading
  // space and a carriage return.
  ASSERT_TRUE(WriteAllBytesAtomic(t / "rec.txt", base::AsBytes("# steps\n0.5\n\n 0.25\r\n0.125\n")));
  auto rec = HeadlessRunner::ReadRecording(t / "rec.txt");
  ASSERT_TRUE(rec);
  EXPECT_EQ(*rec, (std::vector<float>{0.5f, 0.25f, 0.125f}));
  HeadlessRunner::RunRecorded(*rec);
  // The steps are exact binary fractions, so 0.5 + 0.25 + 0.125 gives exactly 0.875.
  EXPECT_DOUBLE_EQ(App::Current().clock().timeSinceStart(), 0.875);
  HeadlessRunner::RunFrames(4, 0.125f);
  EXPECT_EQ(App::Current().clock().frameCount(), 7);
  // Three recorded frames and four fixed ones make 7, so the condition holds two frames later,
  // within the limit of 10.
  EXPECT_TRUE(HeadlessRunner::RunUntil([] { return App::Current().clock().frameCount() == 9; },
                                       0.1f, 10));
  // A condition that never holds gives false at the limit instead of looping forever.
  EXPECT_FALSE(HeadlessRunner::RunUntil([] { return false; }, 0.1f, 3));
  EXPECT_EQ(HeadlessRunner::PacedStep(), 1.0f / 60.0f);
  App::Current().SetTargetFrameRate(30);
  // Without a step argument the frame takes the paced step, which is now 1/30 instead of the 1/60
  // used while no target rate was set.
  HeadlessRunner::RunFrames(1);
  EXPECT_EQ(App::Current().clock().deltaTime(), 1.0f / 30.0f);

  base::LogCapture capture;
  ASSERT_TRUE(WriteAllBytesAtomic(t / "bad.txt", base::AsBytes("0.5\n-1\n")));
  // One negative step refuses the whole recording, even though its first line is valid, and the
  // log names the line.
  EXPECT_FALSE(HeadlessRunner::ReadRecording(t / "bad.txt"));
  EXPECT_TRUE(capture.Contains("line 2"));
  EXPECT_FALSE(HeadlessRunner::ReadRecording(t / "missing.txt"));
  App::Reset();
}

}  // namespace
}  // namespace platform
