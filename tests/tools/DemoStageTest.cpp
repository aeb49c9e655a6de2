// The demo drama on its stage, as story-trace renders and mixes it: pictures probed at chosen
// times (the background, the characters, the page curl half-way), the mix's music, cross-fade
// and effects in RMS windows, and the same bytes from the same options.
//
// The times follow from the demo's own script at story-trace's pace (a tap as soon as a line is
// typed and the story waits): the first state until 2.0 s, the lamp-room state's page curl from
// 1.9 s to 3.1 s, the pier music cross-fading into the lamp-room music from 1.9 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/media/Texture.h"
#include "support/CaptureFiles.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using tooltest::ReadFile;
using tooltest::Result;
using capturetest::ReadPicture;
using capturetest::ReadWav;
using capturetest::Wav;

const std::string kDemo = std::string(CORVANTA_SOURCE_DIR) + "/content/demo";

struct Rgb {
  int r, g, b;
};

// The pixel at (x, y), y counted from the top as a picture viewer shows it (textures keep their
// bottom row first).
std::span<const std::uint8_t> At(const platform::Texture& t, int x, int y) {
  return t.Pixels().subspan(static_cast<std::size_t>(((t.Height() - 1 - y) * t.Width() + x) * 4), 4);
}

// Within `tolerance` per channel (the page curl's pictures are 16-bit captures).
::testing::AssertionResult Near(const platform::Texture& t, int x, int y, Rgb want, int tolerance) {
  const auto p = At(t, x, y);
  const int got[3] = {p[0], p[1], p[2]};
  const int expected[3] = {want.r, want.g, want.b};
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - expected[c]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got[0] << ", " << got[1]
                                           << ", " << got[2] << "), expected (" << want.r << ", " << want.g << ", "
                                           << want.b << ") +-" << tolerance;
  return ::testing::AssertionSuccess();
}

class DemoStage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("demo-stage-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Trace(std::vector<std::string> args) {
    args.insert(args.begin(), {"--drama", kDemo});
    return tooltest::RunTool(dir, "story-trace", args);
  }

  fs::path dir;
};

// Chapter 1 at 1.5 s: the pier at dusk, Robin in blue on the left, Mara in red faded in on the
// right; at 2.5 s the page curl is half-way: the old pier still on the left, the lamp room
// already on the right, the curled page's pale back between them.
TEST_F(DemoStage, FramesShowTheSceneAndThePageCurlHalfWay) {
  const fs::path frames = dir / "frames";
  const Result r = Trace({"--frames", frames.string(), "--at", "1.5,2.5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  const auto pier = ReadPicture(frames / "frame-000090.png");
  ASSERT_EQ(pier->Width(), 1280);
  ASSERT_EQ(pier->Height(), 720);
  EXPECT_TRUE(Near(*pier, 640, 100, {106, 85, 105}, 2));  // the sky's gradient near the top
  EXPECT_TRUE(Near(*pier, 640, 620, {30, 60, 96}, 12));   // the sea (it shimmers)
  EXPECT_TRUE(Near(*pier, 380, 570, {52, 84, 140}, 2));   // Robin's coat
  EXPECT_TRUE(Near(*pier, 860, 500, {150, 52, 48}, 2));   // Mara's coat, fully faded in
  EXPECT_TRUE(Near(*pier, 396, 350, {232, 196, 160}, 2));  // Robin's face

  const auto curl = ReadPicture(frames / "frame-000150.png");
  EXPECT_TRUE(Near(*curl, 60, 300, {176, 120, 100}, 8));   // the old pier's sky, not yet curled
  EXPECT_TRUE(Near(*curl, 1200, 100, {16, 24, 49}, 8));    // the lamp room's wall
  const auto back = At(*curl, 300, 300);
  EXPECT_GT(back[0], 150);  // the page's grey back
  EXPECT_EQ(back[0], back[1]);
  EXPECT_EQ(back[1], back[2]);
}

// The mix: the ferry bell at the start over the music's fade-in, the pier music, the cross-fade's
// dip into the lamp-room music, and the music again in chapter 2 after the cut of the chapter load.
TEST_F(DemoStage, WavHoldsMusicItsCrossFadeAndTheEffects) {
  const fs::path wav = dir / "demo.wav";
  const Result r = Trace({"--wav", wav.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const Wav mix = ReadWav(wav);
  ASSERT_EQ(mix.channels, 2);
  ASSERT_EQ(mix.rate, 48000);

  const double bell = mix.Rms(0.0, 0.2), pier = mix.Rms(1.0, 1.4), dip = mix.Rms(2.5, 3.0), lamp = mix.Rms(4.0, 4.5);
  EXPECT_GT(bell, 0.15) << "the bell rings over the music's fade-in";
  EXPECT_GT(pier, 0.1) << "the pier music plays";
  EXPECT_LT(dip, 0.03) << "half out, half in: the cross-fade passes through near silence";
  EXPECT_GT(lamp, 0.1) << "the lamp-room music has faded in";
  EXPECT_LT(mix.Rms(6.5, 6.6), 0.01) << "loading chapter 2 silences the music at once";
  EXPECT_GT(mix.Rms(7.5, 8.0), 0.1) << "chapter 2 fades its music in";
}

// Same options, same bytes: the pictures and the mix of two runs are identical.
TEST_F(DemoStage, SameOptionsGiveTheSameBytes) {
  for (const char* run : {"a", "b"}) {
    const Result r = Trace({"--frames", (dir / run).string(), "--at", "2.5,9", "--wav", (dir / run / "mix.wav").string(),
                            "--seed", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  for (const char* f : {"frame-000150.png", "frame-000540.png", "mix.wav"}) {
    const std::string a = ReadFile(dir / "a" / f);
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, ReadFile(dir / "b" / f)) << f;
  }
}

}  // namespace
