// The frame loop around the components: frame services and posted calls, input drained at the
// start of the frame, the clock, and scene loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlatformTestSupport.h"
#include "platform/core/GameObject.h"

namespace platform {
namespace {

class FrameLoop : public testing::PlatformTest {};

// The log pointer is set after AddComponent has returned. That is early enough for Start and
// Update, which wait for the next Tick, but a callback made during AddComponent would find it
// null.
struct Probe : Component {
  std::vector<std::string>* log = nullptr;
  void Start() override { log->push_back("start"); }
  void Update() override { log->push_back("update"); }
};

TEST_F(FrameLoop, ServicesAndPostedCallsRunBeforeStartAndUpdate) {
  std::vector<std::string> log;
  GameObject::Create("p")->AddComponent<Probe>()->log = &log;
  const auto id = app().AddFrameService("poll", [&] { log.push_back("service"); });
  app().Post([&] {
    log.push_back("posted");
    // A call posted while posted calls are running waits for the next frame, so a call that keeps
    // posting itself cannot hold up a frame forever.
    app().Post([&] { log.push_back("posted later"); });  // next frame, not this one
  });
  app().Tick(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"service", "posted", "start", "update"}));
  log.clear();
  app().RemoveFrameService(id);
  app().Tick(0.1f);
  // The service is gone, the call posted from inside a call has its turn, and Start does not run
  // again.
  EXPECT_EQ(log, (std::vector<std::string>{"posted later", "update"}));
}

TEST_F(FrameLoop, ServiceRemovingItselfAndThrowingDoesNotStopTheFrame) {
  base::LogCapture capture;
  int runs = 0, other = 0;
  App::ServiceId self = 0;
  // The lambda captures self by reference because the id exists only once AddFrameService has
  // returned. It is set by the time Tick runs the service.
  self = app().AddFrameService("once", [&] {
    ++runs;
    app().RemoveFrameService(self);
  });
  app().AddFrameService("bad", [] { throw std::runtime_error("poll broke"); });
  app().AddFrameService("other", [&] { ++other; });
  app().Tick(0.1f);
  app().Tick(0.1f);
  EXPECT_EQ(runs, 1);
  // Neither the removal during the loop nor the exception may skip the service registered after
  // them, so it runs in both frames.
  EXPECT_EQ(other, 2);
  // A service that throws stays registered and is logged again in the second frame.
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "poll broke"), 2);
}

TEST_F(FrameLoop, InputIsQueuedUntilTheFrameAndOneTapPerFrame) {
  Input& in = app().input();
  // Two taps and a key wait in the queue. The first frame takes the first tap and the key, and the
  // second tap is held back so that each one gets a frame of its own.
  in.InjectTap(10, 20);
  in.InjectKeyPress(Key::Back);
  in.InjectTap(30, 40);
  EXPECT_FALSE(in.PointerWentDown()) << "nothing before the frame starts";
  app().Tick(0.1f);
  EXPECT_TRUE(in.PointerWentDown());
  EXPECT_EQ(in.PointerPosition(), (Vector2{10, 20}));
  ASSERT_EQ(in.NewTouches().size(), 1u);
  EXPECT_TRUE(in.KeyWentDown(Key::Back));
  EXPECT_FALSE(in.KeyWentDown(Key::Space));
  app().Tick(0.1f);
  EXPECT_TRUE(in.PointerWentDown());
  EXPECT_EQ(in.PointerPosition(), (Vector2{30, 40}));
  EXPECT_FALSE(in.KeyWentDown(Key::Back));
  app().Tick(0.1f);
  EXPECT_FALSE(in.PointerWentDown());
  EXPECT_TRUE(in.NewTouches().empty());
  EXPECT_EQ(in.PointerPosition(), (Vector2{30, 40})) << "the position is kept";
}

TEST_F(FrameLoop, OverUIIsNeverUntilAProviderAnswers) {
  Input& in = app().input();
  in.InjectTap(5, 5);
  app().Tick(0.1f);
  EXPECT_FALSE(in.IsPointerOverUI());
  in.SetOverUIProvider([](Vector2 p) { return p.x < 10; });
  // The provider is asked at the time of the query, with the current pointer position x = 5, so no
  // new Tick is needed. Without a provider the answer is false.
  EXPECT_TRUE(in.IsPointerOverUI());
  in.SetOverUIProvider(nullptr);
  EXPECT_FALSE(in.IsPointerOverUI());
  EXPECT_EQ(in.screenWidth(), 1080);
  in.SetScreenSize(720, 1280);
  EXPECT_EQ(in.screenHeight(), 1280);
}

TEST_F(FrameLoop, ClockFollowsTheGivenStepsAndUnixTimeIsInjectable) {
  Clock& c = app().clock();
  app().Tick(0.25f);
  app().Tick(0.5f);
  EXPECT_EQ(c.deltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(c.timeSinceStart(), 0.75);
  EXPECT_EQ(c.frameCount(), 2);
  base::LogCapture capture;
  // A negative step counts as 0 and is logged, so time cannot run backwards.
  app().Tick(-1.0f);
  EXPECT_EQ(c.deltaTime(), 0.0f);
  EXPECT_TRUE(capture.Contains("taken as 0"));

  c.SetUnixTimeSource([] { return std::int64_t{1700000000123}; });
  EXPECT_EQ(c.UnixTimeNow(), 1700000000);
  EXPECT_EQ(c.UnixTimeMillisNow(), 1700000000123);
  c.SetUnixTimeSource([] { return std::int64_t{-1500}; });
  // Milliseconds are rounded down, not towards zero: -1500 ms is -1.5 s and gives -2, where plain
  // integer division would give -1.
  EXPECT_EQ(c.UnixTimeNow(), -2);
  // A null source brings back the real clock, which can only be checked against a time safely in
  // the past.
  c.SetUnixTimeSource(nullptr);
  EXPECT_GT(c.UnixTimeNow(), 1600000000);
}

TEST_F(FrameLoop, TickInsideAFrameIsRefused) {
  struct Nested : Component {
    // Unchecked, this would recurse without end. The inner call is refused and not counted, so two
    // outer ticks give a frame count of 2.
    void Update() override { App::Current().Tick(1); }
  };
  base::LogCapture capture;
  GameObject::Create("n")->AddComponent<Nested>();
  app().Tick(0.1f);
  app().Tick(0.1f);
  EXPECT_EQ(app().clock().frameCount(), 2);
  EXPECT_TRUE(capture.Contains("inside a frame"));
}

TEST_F(FrameLoop, ScenesLoadAtTheNextFrameSingleOrAdditive) {
  app().SetBuildScenes({{"start", [] { GameObject::Create("s0"); }},
                        {"menu", [] { GameObject::Create("m0"); }},
                        {"game", [] { GameObject::Create("g0"); }}});
  GameObject* survivor = GameObject::Create("in untitled");
  Handle<GameObject> h = survivor;
  // The request only queues the load. Until the next Tick the operation is not done and the old
  // scene stays as it is.
  auto op = app().LoadSceneAsync(0, LoadSceneMode::Single);
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone());
  app().Tick(0.1f);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(h) << "a single load unloads the other scenes";
  ASSERT_EQ(app().sceneCount(), 1u);
  EXPECT_EQ(app().activeScene()->name(), "start");
  EXPECT_EQ(app().activeScene()->GetRoot(0)->name(), "s0");

  app().LoadSceneAsync(1, LoadSceneMode::Additive);
  app().Tick(0.1f);
  EXPECT_EQ(app().sceneCount(), 2u);
  EXPECT_EQ(app().activeScene()->name(), "start") << "additive keeps the active scene";
  Scene* menu = app().GetSceneByBuildIndex(1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetRoot(0)->name(), "m0");
  // Index 2 is in the build list but was never loaded, so there is no scene to return.
  EXPECT_EQ(app().GetSceneByBuildIndex(2), nullptr);
  EXPECT_TRUE(app().SetActiveScene(menu));
  // New objects go into the active scene, not the one loaded last or first.
  EXPECT_EQ(GameObject::Create("new")->scene(), menu);

  base::LogCapture capture;
  // The list has indices 0 to 2, so 3 gives a null operation instead of a queued load.
  EXPECT_EQ(app().LoadSceneAsync(3, LoadSceneMode::Additive), nullptr);
  EXPECT_TRUE(app().UnloadScene(menu));
  // Unloading the active scene passes the active role to the one that is left.
  EXPECT_EQ(app().activeScene()->name(), "start");
  EXPECT_FALSE(app().UnloadScene(app().activeScene())) << "the last scene stays";
}

}  // namespace
}  // namespace platform
