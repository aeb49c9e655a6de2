// The VLC back end against a fake libvlc function table (no libvlc on this machine), and the
// real run-time lookup for a library that is not there.
#include "platform/video/NativeVideoPlayer_VLC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "base/Log.h"

using platform::NativeVideoPlayer_VLC;
using platform::VlcApi;

namespace {

// What the fake library was told, and the callbacks it was handed. The addresses of `instance`,
// `media` and `player` serve as the library's handles; their values aren't used.
struct FakeVlc {
  std::vector<std::string> options;
  std::vector<std::string> calls;
  std::string path;
  int volume = -1;
  VlcApi::LockCb lock = nullptr;
  VlcApi::UnlockCb unlock = nullptr;
  void* opaque = nullptr;
  VlcApi::FormatCb format = nullptr;
  // Makes the creation of the player return null, to reach the path that cleans up after it.
  bool failPlayer = false;
  int instance = 1, media = 2, player = 3;
};
// The functions in FakeApi capture nothing, so they find the current test's state through this
// pointer. It is set for the length of one VlcTest.
FakeVlc* fake = nullptr;

VlcApi FakeApi() {
  VlcApi a;
  a.libvlc_new = [](int argc, const char* const* argv) -> void* {
    // Copied into strings, so the options can be compared after the call has returned. Each new
    // instance replaces those of the one before.
    fake->options.assign(argv, argv + argc);
    fake->calls.push_back("new");
    return &fake->instance;
  };
  a.libvlc_release = [](void*) { fake->calls.push_back("release"); };
  // Leaves no entry in `calls`, and neither do making the player or setting the volume; the
  // expected call lists below lack them for that reason.
  a.libvlc_media_new_path = [](void*, const char* path) -> void* {
    fake->path = path;
    return &fake->media;
  };
  a.libvlc_media_release = [](void*) { fake->calls.push_back("media_release"); };
  a.libvlc_media_player_new_from_media = [](void*) -> void* {
    return fake->failPlayer ? nullptr : &fake->player;
  };
  a.libvlc_media_player_release = [](void*) { fake->calls.push_back("player_release"); };
  // The comma records the call and then returns 0, libvlc's answer for success.
  a.libvlc_media_player_play = [](void*) { return fake->calls.push_back("play"), 0; };
  a.libvlc_media_player_pause = [](void*) { fake->calls.push_back("pause"); };
  a.libvlc_media_player_stop = [](void*) { fake->calls.push_back("stop"); };
  a.libvlc_audio_set_volume = [](void*, int v) { return fake->volume = v, 0; };
  // Keeps the callbacks and their opaque pointer for Decode to call; the display callback isn't
  // used by the fake.
  a.libvlc_video_set_callbacks = [](void*, VlcApi::LockCb lock, VlcApi::UnlockCb unlock,
                                    VlcApi::DisplayCb, void* opaque) {
    fake->lock = lock;
    fake->unlock = unlock;
    fake->opaque = opaque;
  };
  a.libvlc_video_set_format_callbacks = [](void*, VlcApi::FormatCb format, VlcApi::CleanupCb) {
    fake->format = format;
  };
  return a;
}

// The back end's answer to an offered size. Zero buffers means the size was refused. `chroma` has
// a fifth byte that stays zero, so the four characters read as a C string.
struct Format {
  unsigned buffers = 0;
  char chroma[5] = {};
  unsigned pitch = 0, lines = 0;
};

class VlcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &state;
    api = FakeApi();
    // Hands over the address of a fixture member, so it has to be taken back in TearDown before
    // the fixture goes.
    NativeVideoPlayer_VLC::UseApi(&api);
  }
  void TearDown() override {
    NativeVideoPlayer_VLC::UseApi(nullptr);
    NativeVideoPlayer_VLC::SetLibraryNames({});
    // Cleared last. Back ends local to a test body are destroyed before TearDown, so their release
    // calls still find the fake.
    fake = nullptr;
  }
  // libvlc's side, on a thread of its own: offers the size, then decodes one picture whose
  // rows are the row number and whose columns are the column number.
  Format Decode(unsigned w, unsigned h, bool offerFormat = true) {
    // With `offerFormat` false the size must equal the one offered before, since the back end
    // isn't told of it again.
    Format f;
    std::thread vlc([&] {
      if (offerFormat) {
        unsigned width = w, height = h;
        // The format callback gets the address of a copy, so the registered pointer stays as it
        // was.
        void* opaque = state.opaque;
        f.buffers = state.format(&opaque, f.chroma, &width, &height, &f.pitch, &f.lines);
        // A refused format means there is no buffer to decode into, so lock isn't called.
        if (!f.buffers) return;
      }
      void* planes[1] = {nullptr};
      // The back end supplies the memory through planes[0]; it must hold w × h × 3 bytes.
      state.lock(state.opaque, planes);
      auto* rgb = static_cast<std::uint8_t*>(planes[0]);
      for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
          // Rows follow each other without padding: in a picture 5 wide, column 4 of row 2 starts
          // at byte (2 × 5 + 4) × 3 = 42. Red is the column, green the row, blue a constant 9.
          rgb[(y * w + x) * 3] = static_cast<std::uint8_t>(x);
          rgb[(y * w + x) * 3 + 1] = static_cast<std::uint8_t>(y);
          rgb[(y * w + x) * 3 + 2] = 9;
        }
      state.unlock(state.opaque, nullptr, planes);
    });
    // Joined before returning, so the picture is complete by the time the test calls Update.
    vlc.join();
    return f;
  }

  FakeVlc state;
  VlcApi api;
  base::LogCapture log;
};

}  // namespace

TEST_F(VlcTest, OptionsRepeatOnlyWhenLooping) {
  NativeVideoPlayer_VLC once;
  ASSERT_TRUE(once.LoadLocal("/clips/a.mp4", false));
  EXPECT_EQ(state.options, (std::vector<std::string>{"--no-xlib", "--no-video-title-show",
                                                     "--video-filter=transform{type=vflip}"}));
  EXPECT_EQ(state.path, "/clips/a.mp4");
  NativeVideoPlayer_VLC looped;
  ASSERT_TRUE(looped.LoadLocal("/clips/a.mp4", true));
  ASSERT_EQ(state.options.size(), 4u);
  EXPECT_EQ(state.options[3], "--input-repeat=65545");
  EXPECT_EQ(state.volume, 100);  // the volume is applied before play
  // The media is released before playback starts, as libvlc's player keeps a reference of its own.
  // No "release" appears, because both back ends are still alive.
  EXPECT_EQ(state.calls, (std::vector<std::string>{"new", "media_release", "play", "new",
                                                   "media_release", "play"}));
  // Web addresses and clips in memory are refused; just the local path is accepted.
  EXPECT_FALSE(looped.LoadUrl("https://127.0.0.1/a.mp4", false));
  const base::Bytes bytes{1};
  EXPECT_FALSE(looped.LoadData(bytes, false));
}

TEST_F(VlcTest, FirstPictureMakesTheTexturePausedUntilPlay) {
  NativeVideoPlayer_VLC b;
  ASSERT_TRUE(b.LoadLocal("/clips/a.mp4", false));
  // Drops the calls made by loading, so the lists below begin with the controls.
  state.calls.clear();
  b.Play();  // controls before the first picture do nothing
  b.Pause();
  b.Stop();
  b.Update();
  EXPECT_TRUE(state.calls.empty());
  EXPECT_FALSE(b.IsReady());

  const Format f = Decode(5, 3);
  EXPECT_EQ(f.buffers, 1u);
  EXPECT_STREQ(f.chroma, "RV24");
  EXPECT_EQ(f.pitch, 15u);  // width × 3
  EXPECT_EQ(f.lines, 3u);
  // The picture arrived on the decoding thread; it is Update that turns it into a texture, and the
  // player counts as ready from then on.
  b.Update();
  ASSERT_TRUE(b.IsReady());
  // Loading started playback in order to get a picture; once that is there, the player is held
  // until Play.
  EXPECT_EQ(state.calls, (std::vector<std::string>{"pause"}));
  const auto& t = *b.Texture();
  EXPECT_EQ(t.Width(), 5);
  EXPECT_EQ(t.Height(), 3);
  // The flipped picture's first row is the texture's row 0; alpha is opaque.
  EXPECT_EQ(t.GetPixel(4, 0), (platform::Color32{4, 0, 9, 255}));
  EXPECT_EQ(t.GetPixel(2, 2), (platform::Color32{2, 2, 9, 255}));

  b.Play();
  b.SetVolume(0.5f);
  // The volume runs from 0 to 1 here and in percent in libvlc.
  EXPECT_EQ(state.volume, 50);
  Decode(5, 3, false);
  b.Update();  // later pictures are copied without pausing
  b.Stop();
  EXPECT_EQ(state.calls, (std::vector<std::string>{"pause", "play", "stop"}));

  // A reference of the test's own, so the texture can still be asked after Release whether it was
  // destroyed.
  auto texture = b.Texture();
  b.Release();
  EXPECT_TRUE(texture->IsDestroyed());
  EXPECT_FALSE(b.IsReady());
  EXPECT_EQ(state.calls.back(), "release");
}

TEST_F(VlcTest, SizesThatCannotBeHeldAreRefused) {
  NativeVideoPlayer_VLC b;
  ASSERT_TRUE(b.LoadLocal("/clips/a.mp4", false));
  EXPECT_EQ(Decode(0, 10).buffers, 0u);
  // 100000 × 100000 × 3 is 30 billion bytes, more than a 32-bit size can express.
  EXPECT_EQ(Decode(100000, 100000).buffers, 0u);
  b.Update();
  EXPECT_FALSE(b.IsReady());
}

TEST_F(VlcTest, PlayerThatCannotBeMadeReleasesTheInstance) {
  state.failPlayer = true;
  NativeVideoPlayer_VLC b;
  EXPECT_FALSE(b.LoadLocal("/clips/a.mp4", false));
  // What had been made is released once each, the instance last; there was no player, so no
  // "player_release".
  EXPECT_EQ(state.calls, (std::vector<std::string>{"new", "media_release", "release"}));
}

// A plain TEST without the fixture: no fake table is installed, so the lookup goes to the system's
// loader.
TEST(Vlc_Library, MissingLibraryRefusesTheLoadWithAWarning) {
  base::LogCapture log;
  NativeVideoPlayer_VLC::SetLibraryNames({"libvlc-not-installed.so.5"});
  NativeVideoPlayer_VLC b;
  EXPECT_FALSE(NativeVideoPlayer_VLC::IsAvailable());
  EXPECT_FALSE(b.LoadLocal("/clips/a.mp4", false));
  // Exactly one warning, though both IsAvailable and LoadLocal asked for the library.
  EXPECT_EQ(log.Count(base::LogLevel::Warning, "NativeVideoPlayer_VLC Library not found: "), 1)
      << log.All();
  EXPECT_EQ(log.Count("libvlc-not-installed.so.5"), 1);

  // A library without the functions: the C library is there but has no libvlc_new.
  NativeVideoPlayer_VLC::SetLibraryNames({"libc.so.6"});
  EXPECT_FALSE(b.LoadLocal("/clips/a.mp4", false));
  EXPECT_EQ(log.Count(base::LogLevel::Warning,
                      "NativeVideoPlayer_VLC: required function not found in NativeVideoPlayer "
                      "library: libvlc_new"),
            1)
      << log.All();
  // The names are shared by all back ends, so they are put back for the tests that follow.
  NativeVideoPlayer_VLC::SetLibraryNames({});
}
