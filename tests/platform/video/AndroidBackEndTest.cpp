// The Android back end on fakes of its Java player, its blit plug-in and a render thread that
// runs the events on a thread of its own, as the engine's does.
#include "platform/video/NativeVideoPlayer_Android.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/Log.h"
#include "platform/media/NativeVideoPlayer.h"
#include "platform/video/NativeVideoPlayerFront.h"
#include "support/PlatformTestSupport.h"
#include "support/VideoFixtures.h"

using platform::AndroidVideoPlatform;
using platform::GraphicsDeviceType;
using platform::NativeVideoPlayer_Android;

namespace {

// Calls seen by the fakes, from both threads.
struct Calls {
  // The fakes add to the list from the render thread while the test thread reads it, so the
  // methods below all take this lock.
  std::mutex mutex;
  std::vector<std::string> list;
  void Add(std::string c) {
    std::lock_guard lock(mutex);
    list.push_back(std::move(c));
  }
  // Compares whole strings, so "videoWithPath" alone does not count a logged "videoWithPath
  // /data/a.mp4". It covers the calls added since the last Take.
  int Count(const std::string& c) {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(list.begin(), list.end(), c));
  }
  // Returns the list and leaves it empty in one locked step, so a call added by the other thread
  // lands in this result or in the next one and is not lost between them.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(list, {});
  }
};

// What the Java player answers; "throw" fields make the named call throw.
struct JavaScript {
  // The defaults describe a player that accepts its load but is not prepared: ready is false, and
  // -1 stands for a size not known yet, which differs from a real 0. These fields have no lock, so
  // the tests set them while no event is running.
  bool accept = true;
  bool ready = false;
  int width = -1;
  int height = -1;
  bool latched = true;
  std::string throwIn;
  std::vector<std::int8_t> data;
};

// The objects made by one runtime share its script and call list. A test can therefore change an
// answer after the player was made, and still read the calls once the player is gone.
class FakeJavaPlayer final : public platform::AndroidVideoPlayerObject {
 public:
  FakeJavaPlayer(std::shared_ptr<JavaScript> s, std::shared_ptr<Calls> c) : s_(std::move(s)), c_(std::move(c)) {}
  bool videoWithPath(const std::string& path, bool loop) override {
    Call("videoWithPath " + path + (loop ? " loop" : ""));
    return s_->accept;
  }
  bool videoWithData(std::span<const std::int8_t> data, bool) override {
    Call("videoWithData");
    // Copied, because the span only views the caller's bytes and the test compares them after the
    // load has returned.
    s_->data.assign(data.begin(), data.end());
    return s_->accept;
  }
  // The comma operator logs first and reads the answer second, so a call that is made to throw
  // still appears in the list.
  bool isReady() override { return Call("isReady"), s_->ready; }
  int getVideoWidth() override { return Call("getVideoWidth"), s_->width; }
  int getVideoHeight() override { return Call("getVideoHeight"), s_->height; }
  int createGLESTexture() override { return Call("createGLESTexture"), 5; }
  bool updateGLES() override { return Call("updateGLES"), s_->latched; }
  void playVideo() override { Call("playVideo"); }
  void pauseVideo() override { Call("pauseVideo"); }
  void stopVideo() override { Call("stopVideo"); }
  void releaseVideo() override { Call("releaseVideo"); }
  void releaseSurface() override { Call("releaseSurface"); }
  // Goes straight to the list instead of through Call, so throwIn cannot make it fail.
  void Dispose() override { c_->Add("Dispose"); }

 private:
  void Call(const std::string& what) {
    c_->Add(what);
    // Matches throwIn as a prefix, so "videoWithPath" also hits "videoWithPath /data/a.mp4 loop".
    // The empty string is a prefix of everything and has to be excluded first, or each call would
    // throw by default.
    if (!s_->throwIn.empty() && what.rfind(s_->throwIn, 0) == 0) {
      throw std::runtime_error("java.lang.IllegalStateException");
    }
  }
  std::shared_ptr<JavaScript> s_;
  std::shared_ptr<Calls> c_;
};

struct FakeRuntime final : platform::AndroidVideoRuntime {
  std::shared_ptr<JavaScript> script = std::make_shared<JavaScript>();
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
  bool available = true;
  // A further value, "throw-available", makes IsAvailable throw; NewPlayer then behaves as for
  // "ok".
  std::string construction = "ok";  // "null" or "throw"
  int availabilityAsked = 0;
  // Atomic because events attach from the render thread while the test reads the count on its own.
  std::atomic<int> attached{0};
  bool IsAvailable() override {
    ++availabilityAsked;
    if (construction == "throw-available") throw std::runtime_error("no class");
    return available;
  }
  std::unique_ptr<platform::AndroidVideoPlayerObject> NewPlayer() override {
    if (construction == "null") return nullptr;
    if (construction == "throw") throw std::runtime_error("ClassNotFoundException");
    return std::make_unique<FakeJavaPlayer>(script, calls);
  }
  void AttachCurrentThread() override { ++attached; }
};

struct FakeBlit final : platform::AndroidBlitPlugin {
  std::shared_ptr<Calls> calls;
  explicit FakeBlit(std::shared_ptr<Calls> c) : calls(std::move(c)) {}
  // 0x1234 is 4660 in decimal, which is how Initialize logs the handle. The expected
  // "Blit_Initialize 4660 320x240 from 5" thus shows that this handle and the texture id 5 of the
  // Java player were both passed on.
  std::intptr_t Create() override { return calls->Add("Blit_Create"), 0x1234; }
  std::int32_t Initialize(std::intptr_t blit, std::int32_t w, std::int32_t h, std::int32_t src) override {
    calls->Add("Blit_Initialize " + std::to_string(blit) + " " + std::to_string(w) + "x" +
               std::to_string(h) + " from " + std::to_string(src));
    return 7;
  }
  void Update(std::intptr_t) override { calls->Add("Blit_Update"); }
  void Destroy(std::intptr_t) override { calls->Add("Blit_Destroy"); }
};

// The engine's render thread: runs issued events in order, on its own thread.
class RenderThread {
 public:
  // The worker starts inside the constructor and may enter Run at once. That works because thread_
  // is the last member declared, so the lock, the queues and the flags are constructed before it.
  RenderThread() : thread_([this] { Run(); }) {}
  // Stopping does not drop queued work: Run returns only when the queue is empty, so events issued
  // earlier still run before the join ends. Events that are still held back are not in the queue
  // and do not run.
  ~RenderThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void Issue(std::function<void(int)> event, int id) {
    std::lock_guard lock(mutex_);
    if (held_) {
      heldEvents_.emplace_back(std::move(event), id);
      return;
    }
    queue_.emplace_back(std::move(event), id);
    // Raised under the same lock as the queueing, so Drain cannot see the event without its count.
    ++issued_;
    changed_.notify_all();
  }
  // Waits until every issued event has run.
  void Drain() {
    // done_ rises after an event has returned, so equal counts mean that none is still running.
    // Held events are not in issued_ yet: after Hold and one Issue both counts are unchanged and
    // Drain returns at once.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_ == issued_; });
  }
  // Holds events back until Resume (to run them after the main thread moved on).
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Resume() {
    std::lock_guard lock(mutex_);
    held_ = false;
    // Held events are queued in the order they came and counted only now, so a Drain after Resume
    // waits for them. All of it happens under one lock, so a new event cannot slip in ahead of
    // them.
    for (auto& e : heldEvents_) {
      queue_.push_back(std::move(e));
      ++issued_;
    }
    heldEvents_.clear();
    changed_.notify_all();
  }
  int issued() {
    std::lock_guard lock(mutex_);
    // Includes held events, so a test can tell that an event was asked for before it reaches the
    // queue.
    return issued_ + static_cast<int>(heldEvents_.size());
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      auto [event, id] = std::move(queue_.front());
      queue_.pop_front();
      // The event runs without the lock, so the main thread can go on issuing meanwhile. The pair
      // was moved out of the deque before this point, since the deque may change as soon as the
      // lock is free.
      lock.unlock();
      event(id);
      lock.lock();
      ++done_;
      changed_.notify_all();
    }
  }
  std::mutex mutex_;
  // Both the worker, waiting for work, and Drain, waiting for the count, sleep on this one
  // variable. Each change therefore wakes all waiters; waking a single one could pick the wrong
  // one.
  std::condition_variable changed_;
  std::deque<std::pair<std::function<void(int)>, int>> queue_;
  std::vector<std::pair<std::function<void(int)>, int>> heldEvents_;
  int issued_ = 0;
  int done_ = 0;
  bool stop_ = false;
  bool held_ = false;
  std::thread thread_;
};

class AndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NativeVideoPlayer_Android::Reset();
    runtime = std::make_shared<FakeRuntime>();
    // The Java player and the blit write to this same list, so tests can check the order of calls
    // across the two.
    calls = runtime->calls;
    Install(GraphicsDeviceType::OpenGLES3);
  }
  void TearDown() override {
    // Lets events that were already issued finish before the static state of the back end is
    // reset.
    render.Drain();
    NativeVideoPlayer_Android::Reset();
  }
  void Install(GraphicsDeviceType graphics) {
    AndroidVideoPlatform p;
    p.graphics = graphics;
    p.runtime = runtime;
    p.blit = std::make_shared<FakeBlit>(calls);
    p.issueRenderEvent = [this](std::function<void(int)> e, int id) { render.Issue(std::move(e), id); };
    p.wrapNativeTexture = [](std::int32_t id, int w, int h) {
      return std::make_shared<platform::Texture>(w, h, "native " + std::to_string(id));
    };
    NativeVideoPlayer_Android::SetPlatform(std::move(p));
  }
  // One main-thread frame, then the render thread catches up.
  void Frame(NativeVideoPlayer_Android& b) {
    b.Update();
    render.Drain();
  }

  std::shared_ptr<FakeRuntime> runtime;
  std::shared_ptr<Calls> calls;
  // Declared after runtime and calls, so its thread is joined before the fixture lets go of them.
  RenderThread render;
  base::LogCapture log;
};

}  // namespace

TEST_F(AndroidTest, StateMachineFromLoadToReleaseOnTheRenderThread) {
  NativeVideoPlayer_Android b;
  EXPECT_EQ(b.id(), -1);
  ASSERT_TRUE(b.LoadLocal("/data/clip.mp4", true));
  EXPECT_EQ(b.id(), 0);
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 1u);
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"videoWithPath /data/clip.mp4 loop"}));

  Frame(b);  // not ready yet
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"isReady"}));
  EXPECT_EQ(render.issued(), 0);

  runtime->script->ready = true;
  Frame(b);  // ready, size not known yet
  // The width is still -1, so the height is not asked for and no event is issued.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"isReady", "getVideoWidth"}));
  runtime->script->width = 320;
  runtime->script->height = 240;
  Frame(b);  // size known: the blit is asked for
  // Once the player has reported ready, isReady is not asked again. Frame drains the render
  // thread, so the calls made by the create event are already in this list.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"getVideoWidth", "getVideoHeight",
                                                     "createGLESTexture", "Blit_Create",
                                                     "Blit_Initialize 4660 320x240 from 5"}));
  EXPECT_EQ(log.Count("Called to create Blit"), 1);
  // The render thread has made the blit by now, but its output is wrapped by a later Update on the
  // main thread, so the back end becomes ready one frame later.
  EXPECT_FALSE(b.IsReady());

  Frame(b);  // the output texture is wrapped; one update event per frame from now on
  ASSERT_TRUE(b.IsReady());
  EXPECT_EQ(b.Texture()->Width(), 320);
  EXPECT_EQ(b.Texture()->name, "native 7");
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"updateGLES", "Blit_Update"}));
  // Without a newly latched picture there is nothing to copy, so Blit_Update must be missing
  // below.
  runtime->script->latched = false;
  Frame(b);
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"updateGLES"}));
  b.Play();
  b.Pause();
  b.Stop();
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"playVideo", "pauseVideo", "stopVideo"}));

  auto texture = b.Texture();
  b.Release();
  // Checked before the Drain: the texture is destroyed within Release itself, while the blit and
  // the surface may be given up later by an event.
  EXPECT_TRUE(texture->IsDestroyed());
  render.Drain();
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"releaseVideo", "Blit_Destroy",
                                                     "releaseSurface", "Dispose"}));
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
  EXPECT_EQ(b.id(), -1);
  EXPECT_GT(runtime->attached.load(), 0);  // every event attached its thread first
}

TEST_F(AndroidTest, ZeroSizeNeverAsksForABlitNorGivesATexture) {
  NativeVideoPlayer_Android b;
  ASSERT_TRUE(b.LoadLocal("/data/clip.mp4", false));
  runtime->script->ready = true;
  runtime->script->width = runtime->script->height = 0;
  // With a usable size two frames are enough to become ready, as in the release test below, so
  // four leave ample room for an unwanted blit.
  for (int i = 0; i < 4; ++i) Frame(b);
  EXPECT_EQ(calls->Count("Blit_Create"), 0);
  EXPECT_EQ(calls->Count("updateGLES"), 0);  // update events without a blit do nothing
  EXPECT_FALSE(b.IsReady());
  EXPECT_EQ(log.Count("Called to create Blit"), 0);
}

TEST_F(AndroidTest, ReleaseBeforeTheBlitUnregistersAtOnceAndOnlyReleasesTheVideo) {
  NativeVideoPlayer_Android b;
  ASSERT_TRUE(b.LoadLocal("/data/clip.mp4", false));
  calls->Take();
  b.Release();
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
  EXPECT_EQ(render.issued(), 0);
  // No blit exists, so there is no render-thread work to wait for and the Java player is disposed
  // of within Release. A releaseSurface or Blit_Destroy here would fail the comparison.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"releaseVideo", "Dispose"}));
  b.Play();  // no player any more: nothing
  EXPECT_TRUE(calls->Take().empty());
}

TEST_F(AndroidTest, EventForAPlayerAlreadyUnregisteredDoesNothing) {
  auto b = std::make_unique<NativeVideoPlayer_Android>();
  ASSERT_TRUE(b->LoadLocal("/data/clip.mp4", false));
  runtime->script->ready = true;
  runtime->script->width = 64;
  runtime->script->height = 32;
  render.Hold();
  b->Update();  // the create event waits on the render thread
  b->Release();
  b.reset();
  // Drops what the load, the update and the release logged, so anything found after Resume comes
  // from the held event.
  calls->Take();
  render.Resume();
  render.Drain();
  EXPECT_TRUE(calls->Take().empty());
}

TEST_F(AndroidTest, ReleaseEventRunsAfterTheBackEndObjectIsGone) {
  auto b = std::make_unique<NativeVideoPlayer_Android>();
  ASSERT_TRUE(b->LoadLocal("/data/clip.mp4", false));
  runtime->script->ready = true;
  runtime->script->width = 64;
  runtime->script->height = 32;
  Frame(*b);
  Frame(*b);
  ASSERT_TRUE(b->IsReady());
  render.Hold();
  b->Release();
  b.reset();  // the front drops the object at once; the render thread still has work for it
  render.Resume();
  render.Drain();
  // Count is used because the list still holds the calls of the load and of both frames. One of
  // each shows that the release event did its work without the deleted object.
  EXPECT_EQ(calls->Count("releaseSurface"), 1);
  EXPECT_EQ(calls->Count("Blit_Destroy"), 1);
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
}

TEST_F(AndroidTest, FailuresAreCaughtWhereTheyHappenWithTheirMessages) {
  struct Case {
    const char* name;
    std::string construction;
    std::string throwIn;
    bool accept;
    const char* logged;
    std::vector<std::string> calls;
  };
  // When no player is made the expected call list is empty. When the load throws or is refused,
  // the object exists already, so it has to be disposed of. A null message means that the case
  // checks no log line.
  const std::vector<Case> cases = {
      {"no object", "null", "", true, "Unable to create android video class", {}},
      {"constructor throws", "throw", "", true,
       "Unable to create android video: ClassNotFoundException", {}},
      {"load throws", "ok", "videoWithPath", true,
       "unable to load android video java.lang.IllegalStateException",
       {"videoWithPath /data/a.mp4", "Dispose"}},
      {"load refused", "ok", "", false, nullptr, {"videoWithPath /data/a.mp4", "Dispose"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    runtime->construction = c.construction;
    runtime->script->throwIn = c.throwIn;
    runtime->script->accept = c.accept;
    NativeVideoPlayer_Android b;
    EXPECT_FALSE(b.LoadLocal("/data/a.mp4", false));
    EXPECT_EQ(calls->Take(), c.calls);
    if (c.logged) {
      EXPECT_EQ(log.Count(base::LogLevel::Error, c.logged), 1) << log.All();
    }
    EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
  }

  runtime->construction = "ok";
  runtime->script->accept = true;
  runtime->script->ready = true;
  // The load succeeds here and the failure comes from inside Update, which has to catch it and log
  // one line for the one frame.
  runtime->script->throwIn = "getVideoWidth";
  NativeVideoPlayer_Android b;
  ASSERT_TRUE(b.LoadLocal("/data/a.mp4", false));
  Frame(b);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "NativeVideoPlayer.Update java.lang.IllegalStateException"), 1);
  // Even when releaseVideo throws, the player must leave the registry, or it would stay counted
  // for good.
  runtime->script->throwIn = "releaseVideo";
  b.Release();
  EXPECT_EQ(log.Count(base::LogLevel::Error, "unable to release android video java.lang.IllegalStateException"), 1);
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
}

TEST_F(AndroidTest, BytesGoToTheJavaPlayerAsSignedBytes) {
  NativeVideoPlayer_Android b;
  const base::Bytes bytes{0x00, 0x7F, 0x80, 0xFF};
  ASSERT_TRUE(b.LoadData(bytes, true));
  // The bit patterns are kept and only read as signed: 0x80 becomes -128 and 0xFF becomes -1.
  EXPECT_EQ(runtime->script->data, (std::vector<std::int8_t>{0, 127, -128, -1}));
  EXPECT_FALSE(b.LoadUrl("https://127.0.0.1/a.mp4", false));
}

TEST_F(AndroidTest, AvailabilityNeedsOpenGlesAndIsAskedOnce) {
  Install(GraphicsDeviceType::Vulkan);
  EXPECT_FALSE(NativeVideoPlayer_Android::IsAvailable());
  EXPECT_EQ(runtime->availabilityAsked, 0);  // never asks the class on Vulkan
  NativeVideoPlayer_Android refused;
  EXPECT_FALSE(refused.LoadLocal("/data/a.mp4", false));

  Install(GraphicsDeviceType::OpenGLES2);
  EXPECT_TRUE(NativeVideoPlayer_Android::IsAvailable());
  runtime->available = false;
  EXPECT_TRUE(NativeVideoPlayer_Android::IsAvailable());  // the first answer stays
  EXPECT_EQ(runtime->availabilityAsked, 1);

  runtime->construction = "throw-available";
  // Installing a platform again discards the remembered answer, so the class is asked once more.
  // The exception has to come out as false and not reach the caller.
  Install(GraphicsDeviceType::OpenGLES3);
  EXPECT_FALSE(NativeVideoPlayer_Android::IsAvailable());
}

// Loads, frames and releases while the render thread runs the events as they come: the
// registry and the shared state are touched from both threads (run under the sanitizer build).
TEST_F(AndroidTest, ManyPlayersWithTheRenderThreadRunningFreely) {
  // Set before the first player exists and left alone afterwards, since the render thread reads
  // the script without a lock.
  runtime->script->ready = true;
  runtime->script->width = 16;
  runtime->script->height = 16;
  std::vector<std::unique_ptr<NativeVideoPlayer_Android>> players;
  for (int round = 0; round < 200; ++round) {
    players.push_back(std::make_unique<NativeVideoPlayer_Android>());
    ASSERT_TRUE(players.back()->LoadLocal("/data/a.mp4", false));
    for (auto& p : players) p->Update();
    // The fourth player pushes out the oldest, so three stay alive between rounds and each
    // released one has been through four updates, with its events at any stage.
    if (players.size() > 3) {
      players.front()->Release();
      players.erase(players.begin());
    }
  }
  // The last three are destroyed without a call to Release, and the registry must still end up
  // empty.
  players.clear();
  render.Drain();
  EXPECT_EQ(NativeVideoPlayer_Android::RegisteredCount(), 0u);
  // How many players got as far as a blit depends on timing, so the test compares the two counts
  // with each other instead of with a fixed number.
  EXPECT_EQ(calls->Count("releaseSurface"), calls->Count("Blit_Destroy"));
}

// The front picks this back end on such a device, and reports the addresses it cannot play.
class AndroidFrontTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::NativeVideoPlayer::Reset();
    platform::NativeVideoPlayerFront::Reset();
    platform::NativeVideoPlayerFront::Install();
    NativeVideoPlayer_Android::Reset();
    // No blit and no render event function are set, which is enough here because the test runs no
    // frame.
    AndroidVideoPlatform p;
    p.graphics = GraphicsDeviceType::OpenGLES3;
    p.runtime = runtime;
    NativeVideoPlayer_Android::SetPlatform(std::move(p));
  }
  void TearDown() override {
    NativeVideoPlayer_Android::Reset();
    platform::NativeVideoPlayerFront::Reset();
    platform::NativeVideoPlayer::Reset();
    PlatformTest::TearDown();
  }
  std::shared_ptr<FakeRuntime> runtime = std::make_shared<FakeRuntime>();
  base::LogCapture log;
};

TEST_F(AndroidFrontTest, ChosenOnOpenGlesAndRefusesWebAddresses) {
  auto player = platform::NativeVideoPlayer::Create();
  int called = 0;
  EXPECT_FALSE(player->Load(std::string("https://127.0.0.1/clip.mp4"), false, [&] { ++called; }));
  EXPECT_EQ(log.Count("NativeVideoPlayer: using Android implementation"), 1);
  EXPECT_EQ(log.Count("NativeVideoPlayer: LoadUrl is not implemented by NativeVideoPlayer_Android, using fallback"), 1);
  // A refused load calls its callback at once, so a caller that waits for it does not hang.
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(platform::NativeVideoPlayerFront::UsingEngineBackEnd());

  // Bytes go straight to the Java player, without a copy in the cache.
  const base::Bytes bytes{1, 2, 3};
  EXPECT_TRUE(player->Load(base::ByteSpan(bytes), false, [&] { ++called; }));
  EXPECT_EQ(runtime->calls->Count("videoWithData"), 1);
  EXPECT_EQ(log.Count("LoadData is not implemented"), 0);
  EXPECT_TRUE(player->Load(testing_video::ClipPath("bars-1280x718.mp4"), false, [&] { ++called; }));
  // The second call belongs to the bytes load, whose callback was still pending. The path load
  // waits for a frame, and none is run, so its own callback has not come.
  EXPECT_EQ(called, 2);  // the bytes load was released by the path load
}
