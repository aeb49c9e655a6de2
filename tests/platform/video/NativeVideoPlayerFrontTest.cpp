/*
 * Checks how a video player front loads, plays and releases through a replaceable back end. The
 * first group of tests plays real clips through the engine back end, with frames stepped by hand
 * and the shown picture read back. The second group swaps in a scripted back end that records its
 * calls, so the front's own rules on order and callbacks can be compared exactly. The choice of
 * back end and the volume are static state, so the fixture resets them around each test, and a
 * script has to be installed before the load that should use it. A last test covers the Apple
 * class directly, without the front.
 */
#include "platform/video/NativeVideoPlayerFront.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/Codecs.h"
#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/video/NativeVideoPlayer_Apple.h"
#include "platform/video/NativeVideoPlayer_Engine.h"
#include "support/HttpTestServer.h"
#include "support/PlatformTestSupport.h"
#include "support/VideoFixtures.h"

using platform::NativeVideoPlayer;
using platform::NativeVideoPlayerFront;
using platform::NativeVideoPlayerImpl;
using platform::Texture;
using testing_video::ClipPath;
using testing_video::CountPictureIndex;

namespace {

// A back end whose answers the test sets and whose calls it reads, in order, tagged with the
// number of the back end ("Play#1").
struct Script {
  std::vector<std::string> calls;
  bool acceptLocal = true;
  bool acceptUrl = false;
  bool acceptData = false;
  bool ready = false;
  std::shared_ptr<Texture> texture;
  std::vector<float> volumes;
  // Counts the back ends made from this script; the new count becomes the number in the call tags,
  // so a second load logs "LoadLocal#2".
  int made = 0;
};

class ScriptedBackEnd final : public NativeVideoPlayerImpl {
 public:
  // s_ is declared before n_ and so is initialised first. The count has to be read through s_,
  // because the parameter s has been moved from by then.
  explicit ScriptedBackEnd(std::shared_ptr<Script> s) : s_(std::move(s)), n_(++s_->made) {}
  const char* TypeName() const override { return "ScriptedBackEnd"; }
  std::shared_ptr<platform::Texture> Texture() const override { return s_->texture; }
  bool LoadLocal(const std::string&, bool) override { return Log("LoadLocal"), s_->acceptLocal; }
  bool LoadUrl(const std::string&, bool) override { return Log("LoadUrl"), s_->acceptUrl; }
  bool LoadData(base::ByteSpan, bool) override { return Log("LoadData"), s_->acceptData; }
  bool IsReady() const override { return s_->ready; }
  void SetVolume(float v) override { s_->volumes.push_back(v); }
  void Play() override { Log("Play"); }
  void Pause() override { Log("Pause"); }
  void Stop() override { Log("Stop"); }
  // Update, like IsReady and Texture, is not logged, so the expected call lists do not depend on
  // how many frames a test runs.
  void Update() override {}
  void Release() override { Log("Release"); }

 private:
  void Log(const char* what) const { s_->calls.push_back(std::string(what) + "#" + std::to_string(n_)); }
  std::shared_ptr<Script> s_;
  int n_;
};

class FrontTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    NativeVideoPlayer::Reset();
    NativeVideoPlayerFront::Reset();
    NativeVideoPlayerFront::Install();
  }
  void TearDown() override {
    platform::HttpClient::ResetShared();
    NativeVideoPlayerFront::Reset();
    NativeVideoPlayer::Reset();
    PlatformTest::TearDown();
  }
  std::shared_ptr<Script> Scripted() {
    auto s = std::make_shared<Script>();
    // The factory holds the script by shared pointer, so successive back ends write to one list
    // and the test can read it after they are gone.
    NativeVideoPlayerFront::UseBackEnd([s] { return std::make_unique<ScriptedBackEnd>(s); });
    return s;
  }
  static std::unique_ptr<NativeVideoPlayer> NewPlayer() { return NativeVideoPlayer::Create(); }
  // Gives null when the current back end is of another type or there is none.
  static platform::NativeVideoPlayer_Engine* Engine(NativeVideoPlayer& p) {
    return dynamic_cast<platform::NativeVideoPlayer_Engine*>(
        static_cast<NativeVideoPlayerFront&>(p).backEnd());
  }
  bool FramesUntil(const std::function<bool()>& done) {
    // Gives up after 2000 rounds, which is at least four seconds of sleeping. The sleep gives a
    // download time to move on between frames, and done is asked once more at the end because the
    // loop may have stopped on the count.
    for (int i = 0; i < 2000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  std::string CachePath(base::ByteSpan bytes) {
    // The name comes from the content and not from the source path, so equal bytes share one copy,
    // and it ends in .mp4 whatever the source was called.
    return platform::GetAppFolders().temporaryCache + "/" + base::Md5Hex(bytes) + ".mp4";
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    // Zero stands for a missing file. A file changed in place keeps its inode, so a different
    // number shows that a new file took its place.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  base::LogCapture log;
};

}  // namespace

// --- the engine back end, end to end ---------------------------------------------------------

TEST_F(FrontTest, GeneratedClipPlaysHeadlessWithOneReadyCallback) {
  auto player = NewPlayer();
  ASSERT_TRUE(player);
  int loaded = 0;
  ASSERT_TRUE(player->Load(ClipPath("count-1280x720.mp4"), true, [&] { ++loaded; }));
  EXPECT_EQ(log.Count("NativeVideoPlayer: using Engine implementation"), 1);
  EXPECT_TRUE(NativeVideoPlayerFront::UsingEngineBackEnd());
  player->Play();  // before ready: starts with the first picture
  EXPECT_EQ(player->Width(), 0);
  EXPECT_FALSE(player->Texture());

  Frames(1, 0.1f);
  EXPECT_EQ(loaded, 1);
  ASSERT_TRUE(player->Texture());
  EXPECT_EQ(player->Width(), 1280);
  EXPECT_EQ(player->Height(), 720);
  EXPECT_EQ(CountPictureIndex(*player->Texture()), 0);
  testing_video::ExpectPattern(*player->Texture());
  for (int i = 1; i < 25; ++i) {
    Frames(1, 0.1f);
    // Each step of 0.1 seconds moves on by one picture and the looping clip has 20, so step 20
    // shows picture 0 again and step 24 shows picture 4, where the pause below holds it.
    EXPECT_EQ(CountPictureIndex(*player->Texture()), i % 20) << "frame " << i;
  }
  player->Pause();
  Frames(3, 0.1f);
  EXPECT_EQ(CountPictureIndex(*player->Texture()), 4);
  EXPECT_EQ(loaded, 1);
  player->Release();
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(player->Texture() == nullptr);  // the last picture stays with its holders
}

TEST_F(FrontTest, DamagedClipEndsTheWaitWithTheWaitForPrepareLine) {
  platform::WriteAllBytesAtomic(temp / "junk.mp4", base::Bytes(3000, 0x17));
  auto player = NewPlayer();
  int loaded = 0;
  // The load is accepted because the file exists; the damage is found only when the clip is
  // prepared. The callback still comes once, so it marks the end of the wait and not success: a
  // caller has to look at Texture.
  ASSERT_TRUE(player->Load(temp / "junk.mp4", false, [&] { ++loaded; }));
  player->Play();
  Frames(5);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(player->Texture());
  EXPECT_EQ(player->Width(), 0);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "WaitForPrepare not a video file"), 1) << log.All();
}

TEST_F(FrontTest, BytesAreWrittenToTheCacheOnceAndRewrittenWhenTheDigestDiffers) {
  const auto bytes = *platform::ReadAllBytes(ClipPath("bars-1280x718.mp4"));
  const std::string copy = CachePath(bytes);
  auto player = NewPlayer();
  int loaded = 0;
  ASSERT_TRUE(player->Load(base::ByteSpan(bytes), false, [&] { ++loaded; }));
  EXPECT_EQ(log.Count("NativeVideoPlayer: LoadData is not implemented by NativeVideoPlayer_Engine, using fallback"), 1);
  ASSERT_TRUE(platform::FileExists(copy));
  const ino_t first = Inode(copy);
  Frames(1);
  EXPECT_EQ(loaded, 1);
  ASSERT_TRUE(player->Texture());
  EXPECT_EQ(player->Height(), 718);

  ASSERT_TRUE(player->Load(base::ByteSpan(bytes), false, [&] { ++loaded; }));
  EXPECT_EQ(Inode(copy), first);  // same content: the copy is reused, not written again

  {
    // Opened for reading and writing so that the file is not truncated. Six bytes change at offset
    // 100 while the length stays the same, so only the digest can reveal it. The block closes the
    // file before the next load reads it.
    std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f.write("damage", 6);
  }
  ASSERT_TRUE(player->Load(base::ByteSpan(bytes), false, [&] { ++loaded; }));
  EXPECT_NE(Inode(copy), first);
  EXPECT_EQ(*platform::ReadAllBytes(copy), bytes);
  Frames(1);
  // The first load counted 1 in its frame. The second had no frame, so its callback came when the
  // third load released it, making 2, and this frame brings the third.
  EXPECT_EQ(loaded, 3);
  EXPECT_TRUE(player->Texture());
}

TEST_F(FrontTest, LocalFileOfAnotherExtensionIsCopiedToMp4AndPlayed) {
  const auto mkv = *platform::ReadAllBytes(ClipPath("small.mkv"));
  ASSERT_TRUE(platform::WriteAllBytesAtomic(temp / "clip.mkv", mkv));
  auto player = NewPlayer();
  int loaded = 0;
  ASSERT_TRUE(player->Load(temp / "clip.mkv", false, [&] { ++loaded; }));
  EXPECT_TRUE(platform::FileExists(CachePath(mkv)));
  EXPECT_EQ(Engine(*player)->videoPlayer()->url, CachePath(mkv));
  Frames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(player->Width(), 64);

  // A cache that cannot be written refuses the load, with the class name in the error line.
  ASSERT_TRUE(platform::WriteAllBytesAtomic(temp / "blocker", base::Bytes{1}));
  platform::SetAppFolders({temp / "data", temp / "readonly", temp / "blocker/cache"});
  EXPECT_FALSE(player->Load(temp / "clip.mkv", false, [&] { ++loaded; }));
  // The first load had already called back in its frame, so this second call comes from the
  // refused load itself.
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "NativeVideoPlayer_Engine unable to copy video"), 1);
}

TEST_F(FrontTest, LoopbackMp4AddressPlaysAndOtherAddressesAreRefused) {
  const auto clip = *platform::ReadAllBytes(ClipPath("count-1280x720.mp4"));
  testing_http::TestHttpServer server;
  // The server gives the same clip for any address under /v/, so the refusals below depend on the
  // address alone and not on what it would deliver.
  server.server().Get(R"(/v/.*)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(clip.begin(), clip.end()), "video/mp4");
  });
  ASSERT_GT(server.Start(), 0);

  auto refused = NewPlayer();
  int refusedCalls = 0;
  EXPECT_FALSE(refused->Load(server.Url("/v/clip.webm"), false, [&] { ++refusedCalls; }));
  EXPECT_FALSE(refused->Load(server.Url("/v/clip"), false, [&] { ++refusedCalls; }));
  EXPECT_EQ(refusedCalls, 2);
  EXPECT_EQ(log.Count("NativeVideoPlayer: LoadUrl is not implemented by NativeVideoPlayer_Engine, using fallback"), 2);

  auto player = NewPlayer();
  int loaded = 0;
  // The query after the path must not hide the .mp4 ending.
  ASSERT_TRUE(player->Load(server.Url("/v/clip.mp4?session=1"), false, [&] { ++loaded; }));
  player->Play();
  ASSERT_TRUE(FramesUntil([&] { return loaded > 0; }));
  ASSERT_TRUE(player->Texture());
  EXPECT_EQ(CountPictureIndex(*player->Texture()), 0);
  Frames(2, 0.1f);
  EXPECT_EQ(CountPictureIndex(*player->Texture()), 2);
}

TEST_F(FrontTest, GlobalVolumeReachesEveryLoadedBackEnd) {
  auto a = NewPlayer();
  auto b = NewPlayer();
  auto released = NewPlayer();
  ASSERT_TRUE(a->Load(ClipPath("count-1280x720.mp4"), false, {}));
  ASSERT_TRUE(b->Load(ClipPath("bars-1280x718.mp4"), false, {}));
  ASSERT_TRUE(released->Load(ClipPath("bars-1280x718.mp4"), false, {}));
  auto* releasedEngine = Engine(*released)->videoPlayer();
  released->Release();
  NativeVideoPlayer::SetVolume(0.5f);
  EXPECT_FLOAT_EQ(Engine(*a)->videoPlayer()->GetDirectAudioVolume(0), 0.5f);
  EXPECT_FLOAT_EQ(Engine(*b)->videoPlayer()->GetDirectAudioVolume(0), 0.5f);
  // This back end was released before the volume changed, so its video player keeps the starting
  // volume.
  EXPECT_FLOAT_EQ(releasedEngine->GetDirectAudioVolume(0), 1.0f);
  // A later load starts at the global volume.
  ASSERT_TRUE(released->Load(ClipPath("bars-1280x718.mp4"), false, {}));
  EXPECT_FLOAT_EQ(Engine(*released)->videoPlayer()->GetDirectAudioVolume(0), 0.5f);
}

// --- the front's rules, on a scripted back end -------------------------------------------------

TEST_F(FrontTest, PlayBeforeTheFirstPictureReachesTheBackEndInThatFrame) {
  auto s = Scripted();
  auto player = NewPlayer();
  int loaded = 0;
  // The clip is not decoded here; it only has to exist, because a missing file is refused before a
  // back end is made.
  ASSERT_TRUE(player->Load(ClipPath("bars-1280x718.mp4"), false, [&] { ++loaded; }));
  player->Pause();  // before any Play: nothing
  player->Play();
  player->Play();
  Frames(2);
  // The front remembers the wish to play and passes nothing on while there is no picture. Two Play
  // calls become one "Play#1" further down.
  EXPECT_EQ(s->calls, (std::vector<std::string>{"LoadLocal#1"}));
  EXPECT_EQ(loaded, 0);

  // Ready without a texture: the callback comes, the player keeps looking for the texture.
  s->ready = true;
  Frames(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(s->calls.size(), 1u);
  s->texture = std::make_shared<Texture>(4, 2);
  Frames(1);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"LoadLocal#1", "Play#1"}));
  EXPECT_EQ(player->Width(), 4);
  EXPECT_EQ(loaded, 1);
  player->Pause();
  player->Pause();
  EXPECT_EQ(s->calls.back(), "Pause#1");
  // Load, play and one pause: the second Pause changes nothing and is not passed on.
  EXPECT_EQ(s->calls.size(), 3u);
}

TEST_F(FrontTest, SecondLoadReleasesTheFirstAndCallsItsPendingCallbackFirst) {
  auto s = Scripted();
  auto player = NewPlayer();
  std::vector<std::string> order;
  ASSERT_TRUE(player->Load(ClipPath("bars-1280x718.mp4"), false, [&] {
    order.push_back("first ready");
    // Written into the back end's own list, so the comparison below also fixes when the callback
    // runs: after the first release and before the second back end loads.
    s->calls.push_back("(first callback)");
  }));
  player->Play();
  const auto* firstHost = static_cast<NativeVideoPlayerFront&>(*player).host();
  ASSERT_TRUE(firstHost);
  EXPECT_EQ(firstHost->name(), "VideoPlayer");
  ASSERT_TRUE(player->Load(ClipPath("bars-1280x718.mp4"), false, [&] { order.push_back("second ready"); }));
  EXPECT_EQ(s->calls, (std::vector<std::string>{"LoadLocal#1", "Stop#1", "Release#1",
                                                "(first callback)", "LoadLocal#2"}));
  EXPECT_EQ(order, (std::vector<std::string>{"first ready"}));
  EXPECT_TRUE(firstHost->IsDestroyed());
  player->Release();
  // A second Release finds nothing to do, so "second ready" must appear once only.
  player->Release();
  EXPECT_EQ(order, (std::vector<std::string>{"first ready", "second ready"}));
}

TEST_F(FrontTest, FailedLoadsCallTheCallbackAtOnceExceptForAnEmptyPathOrNoBackEnd) {
  auto s = Scripted();
  auto player = NewPlayer();
  int called = 0;
  auto count = [&] { ++called; };
  EXPECT_FALSE(player->Load(std::string(), false, count));
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(player->Load(temp / "missing.mp4", false, count));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(s->made, 0);  // a missing file never reaches a back end
  s->acceptLocal = false;
  EXPECT_FALSE(player->Load(ClipPath("bars-1280x718.mp4"), false, count));
  EXPECT_EQ(called, 2);
  EXPECT_FALSE(player->Load(base::ByteSpan(), false, count));
  // Traced so far: the empty path calls nothing, then the missing file, the refusing back end and
  // the empty bytes add one each, which makes 3.
  EXPECT_EQ(called, 3);
  EXPECT_EQ(static_cast<NativeVideoPlayerFront&>(*player).host(), nullptr);

  // A back end that takes bytes plays them without a copy.
  s->acceptData = true;
  const base::Bytes bytes{1, 2, 3};
  EXPECT_TRUE(player->Load(base::ByteSpan(bytes), false, count));
  EXPECT_FALSE(platform::FileExists(CachePath(bytes)));
  // A back end is told the global volume as part of loading, even when nobody has set one.
  EXPECT_FLOAT_EQ(s->volumes.back(), 1.0f);

  // With a null factory no back end can be made at all; the front does not return to the engine
  // one.
  NativeVideoPlayerFront::UseBackEnd(nullptr);
  EXPECT_FALSE(player->Load(ClipPath("bars-1280x718.mp4"), false, count));
  EXPECT_EQ(called, 4);  // the release of the bytes load; the path load itself calls nothing
  EXPECT_FALSE(player->Load(base::ByteSpan(bytes), false, count));
  // Bytes differ from a path here: without a back end their load calls the callback at once.
  EXPECT_EQ(called, 5);
}

TEST(NativeVideoPlayer_AppleStub, RefusesEveryLoadAndReleaseDestroysItsTexture) {
  platform::NativeVideoPlayer_Apple apple;
  EXPECT_FALSE(platform::NativeVideoPlayer_Apple::IsAvailable());
  EXPECT_FALSE(apple.LoadLocal(ClipPath("bars-1280x718.mp4"), false));
  EXPECT_FALSE(apple.LoadUrl("https://127.0.0.1/a.mp4", false));
  const base::Bytes bytes{1, 2, 3};
  EXPECT_FALSE(apple.LoadData(bytes, false));
  EXPECT_FALSE(apple.IsReady());
  auto texture = std::make_shared<Texture>(2, 2);
  // Adopting a texture is what makes this class ready, as its loads are all refused.
  apple.AdoptTexture(texture);
  EXPECT_TRUE(apple.IsReady());
  apple.Release();
  // The test keeps its own pointer to the texture, so it can see that Release destroyed the
  // texture itself and did not just drop the reference.
  EXPECT_TRUE(texture->IsDestroyed());
  EXPECT_FALSE(apple.Texture());
}
