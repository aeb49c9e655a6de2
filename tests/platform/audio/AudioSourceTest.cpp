/*
 * Plays clips through a source and compares the rendered samples with the clip frames they should
 * come from. Many of the clips are ramps, where the value of a sample tells its frame, so one
 * comparison checks position, channel and gain together. Rendering is called directly and moves a
 * playing source on by just the frames asked for, which makes the expected positions sums of the
 * earlier renders. The tests cover a source's own clip, one-shots layered over it, and clips that
 * vanish during play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestFixture.h"
#include "platform/audio/AudioSource.h"
#include "support/AssetFixtures.h"

using platform::AudioClip;
using platform::AudioSource;
using platform::testing::ConstantClip;
using platform::testing::MakeClip;

namespace {

// Frame i holds i / 1000 (left) and -i / 1000 (right), so every output sample names the clip
// frame it came from.
std::shared_ptr<AudioClip> Ramp(int rate, std::int64_t frames, int channels = 2) {
  // The channels have opposite signs, so swapped or blended sides show up as wrong values.
  return MakeClip("ramp", channels, rate, frames, [](std::int64_t i, int c) {
    return (c == 0 ? 1.0f : -1.0f) * static_cast<float>(i) / 1000.0f;
  });
}

// Uses the same float arithmetic as Ramp, which lets tests at the output rate and full volume
// compare exactly.
float RampAt(std::int64_t i) { return static_cast<float>(i) / 1000.0f; }

}  // namespace

class AudioSource_Play : public platform::testing::AudioTest {};

// 250 frames of a 100-frame clip make two full rounds and a half. Output frame 100 must already be
// clip frame 0, and the position ends at 250 % 100 = 50.
TEST_F(AudioSource_Play, LoopSeamHasNoGapAndNoClick) {
  auto clip = Ramp(48000, 100);
  auto* source = Source(clip);
  source->SetLoop(true);
  source->Play();
  const auto mix = Render(250);
  for (std::int64_t k = 0; k < 250; ++k) {
    ASSERT_EQ(Left(mix, k), RampAt(k % 100)) << k;
    ASSERT_EQ(Right(mix, k), -RampAt(k % 100)) << k;
  }
  EXPECT_EQ(source->timeSamples(), 50);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSource_Play, ResampledLoopInterpolatesFromTheLastFrameToTheFirst) {
  // 24 kHz: every other output frame lies halfway between two clip frames.
  auto clip = Ramp(24000, 10, 1);
  auto* source = Source(clip);
  source->SetLoop(true);
  source->Play();
  const auto mix = Render(40);
  for (std::int64_t k = 0; k < 40; ++k) {
    // The clip position moves half a frame per output frame. At k = 19, i is 9 and the expected
    // value blends frame 9 with frame 0: (0.009 + 0) / 2 = 0.0045. Holding the last frame or
    // fading to zero past the end would differ at this seam or at frames next to it.
    const std::int64_t i = (k / 2) % 10;
    const float expected = k % 2 == 0 ? RampAt(i) : (RampAt(i) + RampAt((i + 1) % 10)) / 2.0f;
    ASSERT_FLOAT_EQ(Left(mix, k), expected) << k;
    ASSERT_FLOAT_EQ(Right(mix, k), expected) << k;  // mono on both sides
  }
}

TEST_F(AudioSource_Play, WithoutLoopItEndsAfterTheLastFrame) {
  auto clip = Ramp(48000, 100);
  auto* source = Source(clip);
  source->Play();
  const auto mix = Render(150);
  EXPECT_EQ(Left(mix, 99), RampAt(99));
  // The rest of the same buffer must be written as silence, since the clip runs out in the middle
  // of a render.
  for (std::int64_t k = 100; k < 150; ++k) ASSERT_EQ(Left(mix, k), 0.0f) << k;
  EXPECT_FALSE(source->isPlaying());
  // A natural end rewinds as Stop does but keeps the clip, so a later Play can start it again.
  EXPECT_EQ(source->timeSamples(), 0);
  EXPECT_EQ(source->clip(), clip);
}

TEST_F(AudioSource_Play, StopThenPlayStartsAtZeroAndPlayStartsAtTimeSamples) {
  auto clip = Ramp(48000, 1000);
  auto* source = Source(clip);
  source->SetTimeSamples(300);
  source->Play();
  EXPECT_EQ(Left(Render(10), 0), RampAt(300));
  // A second Play must not restart: the next render begins at 300 + 10 = 310.
  source->Play();  // already playing: goes on
  EXPECT_EQ(Left(Render(10), 0), RampAt(310));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), 0);
  EXPECT_EQ(Left(Render(10), 5), 0.0f);
  source->Play();
  EXPECT_EQ(Left(Render(10), 0), RampAt(0));
}

TEST_F(AudioSource_Play, AssigningAClipStopsAndRewinds) {
  auto a = Ramp(48000, 1000);
  auto b = Ramp(48000, 1000);
  auto* source = Source(a);
  source->Play();
  Render(200);
  EXPECT_EQ(source->timeSamples(), 200);
  // Assigning the clip it already has is not a no-op; it still stops and rewinds.
  source->SetClip(a);  // the same clip again
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->timeSamples(), 0);
  // Positions are held to 0..length. The length itself, 1000, is accepted although the last frame
  // is 999.
  source->SetTimeSamples(5000);  // clamped to the length
  EXPECT_EQ(source->timeSamples(), 1000);
  source->SetTimeSamples(-4);
  EXPECT_EQ(source->timeSamples(), 0);
  source->SetTimeSamples(40);
  // The position was 40 just before, so the 0 that follows comes from removing the clip.
  source->SetClip(nullptr);
  EXPECT_EQ(source->timeSamples(), 0);
  source->Play();  // no clip: nothing
  EXPECT_FALSE(source->isPlaying());
  source->SetClip(b);
  source->Play();
  EXPECT_EQ(Left(Render(1), 0), RampAt(0));
}

// Infinity falls under the ordinary clamp and gives 1. NaN compares false with everything, so it
// needs a result of its own, and that is silence.
TEST_F(AudioSource_Play, VolumeIsClampedAndNaNIsSilence) {
  struct Case {
    float set;
    float expected;
  };
  const Case cases[] = {{0.3f, 0.3f},
                        {-1.0f, 0.0f},
                        {2.0f, 1.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f}};
  auto clip = ConstantClip("dc", 48000, 48000, 0.5f);
  auto* source = Source(clip);
  source->Play();
  for (const Case& c : cases) {
    source->SetVolume(c.set);
    EXPECT_EQ(source->volume(), c.expected) << c.set;
    EXPECT_FLOAT_EQ(Left(Render(1), 0), 0.5f * c.expected) << c.set;
  }
}

TEST_F(AudioSource_Play, DisabledSourceIsSilentAndGoesOnWhereItWas) {
  auto clip = Ramp(48000, 1000);
  auto* source = Source(clip);
  source->Play();
  Render(100);
  source->SetEnabled(false);
  EXPECT_EQ(Left(Render(50), 10), 0.0f);
  source->SetEnabled(true);
  // The 50 frames rendered while disabled do not count: play resumes at 100, not 150. Silence
  // through the mixer volume behaves differently, as there the clip keeps moving.
  EXPECT_EQ(Left(Render(1), 0), RampAt(100));
}

TEST_F(AudioSource_Play, StreamedClipSeeksAndSharesItsDecoder) {
  auto clip = StreamedClip("ramp.wav", 2, 48000, 48000, [](std::int64_t i, int c) {
    // Dividing by a power of two keeps the samples, and the halved and summed values below, exact
    // in float, so the stream can be compared with ASSERT_EQ. With 48000 frames the values stay
    // under 1.
    return (c == 0 ? 1.0f : -1.0f) * static_cast<float>(i) / 65536.0f;
  });
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->IsStreamed());
  auto at = [](std::int64_t i) { return static_cast<float>(i) / 65536.0f; };
  auto* first = Source(clip);
  auto* second = Source(clip);
  second->SetVolume(0.0f);
  first->SetTimeSamples(12345);
  first->Play();
  auto mix = Render(800);
  EXPECT_EQ(Left(mix, 0), at(12345));
  EXPECT_EQ(Right(mix, 799), -at(12345 + 799));
  // Seek while playing, and a second player of the same clip elsewhere in it.
  first->SetTimeSamples(40000);
  second->SetVolume(1.0f);
  // Both sources now read one clip at places 40000 and 100 within the same render. A read position
  // held only by the shared decoder would give one of them the other's samples.
  second->SetTimeSamples(100);
  second->Play();
  first->SetVolume(0.5f);
  mix = Render(800);
  for (std::int64_t k = 0; k < 800; ++k) {
    ASSERT_EQ(Left(mix, k), 0.5f * at(40000 + k) + at(100 + k)) << k;
  }
  // Each source keeps its own position: 40000 + 800 here and 100 + 800 for the second.
  EXPECT_EQ(first->timeSamples(), 40800);
  EXPECT_EQ(second->timeSamples(), 900);
}

TEST_F(AudioSource_Play, StreamedLoopWrapsThroughTheDecoder) {
  auto clip = StreamedClip("short.wav", 1, 48000, 300,
                           [](std::int64_t i, int) { return static_cast<float>(i) / 1024.0f; });
  ASSERT_NE(clip, nullptr);
  auto* source = Source(clip);
  source->SetLoop(true);
  source->Play();
  // 256-frame blocks over a 300-frame clip put the seam somewhere else each time: at k = 44 in
  // block 1, 88 in block 2, 132 in block 3 and 176 in block 4.
  for (int block = 0; block < 5; ++block) {
    const auto mix = Render(256);
    for (std::int64_t k = 0; k < 256; ++k) {
      const std::int64_t i = (block * 256 + k) % 300;
      ASSERT_EQ(Left(mix, k), static_cast<float>(i) / 1024.0f) << block << " " << k;
    }
  }
}

class AudioSource_OneShot : public platform::testing::AudioTest {};

TEST_F(AudioSource_OneShot, OverlapEndOnTheirOwnAndFollowTheSourceVolume) {
  auto dc = ConstantClip("dc", 48000, 100, 0.25f);
  // The source has no clip of its own; one-shots bring theirs.
  auto* source = Source();
  source->SetVolume(0.5f);
  source->PlayOneShot(dc);
  auto mix = Render(40);
  EXPECT_FLOAT_EQ(Left(mix, 0), 0.125f);
  // The scale given here multiplies with the source volume: 0.25 * 0.5 * 0.5 = 0.0625.
  source->PlayOneShot(dc, 0.5f);
  mix = Render(80);
  // The first one-shot plays its frames 40..99 and is done; the second one its frames 0..79.
  EXPECT_FLOAT_EQ(Left(mix, 0), 0.125f + 0.0625f);
  EXPECT_FLOAT_EQ(Left(mix, 59), 0.125f + 0.0625f);
  EXPECT_FLOAT_EQ(Left(mix, 60), 0.0625f);
  EXPECT_FLOAT_EQ(Right(mix, 79), 0.0625f);
  // The first one-shot is over, but the second alone keeps the source playing.
  EXPECT_TRUE(source->isPlaying());
  mix = Render(30);
  // The second one-shot has 20 frames left, 80..99, so index 19 is its last sample and index 20 is
  // silent.
  EXPECT_FLOAT_EQ(Left(mix, 19), 0.0625f);
  EXPECT_EQ(Left(mix, 20), 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSource_OneShot, PlayOverTheSourceClipAndStopWithTheSource) {
  auto ramp = Ramp(48000, 1000);
  auto dc = ConstantClip("dc", 48000, 1000, 0.25f);
  auto* source = Source(ramp);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(dc);
  source->PlayOneShot(dc);
  auto mix = Render(10);
  // The two one-shots of the same clip add up, 0.25 + 0.25, on top of the ramp.
  EXPECT_FLOAT_EQ(Left(mix, 3), RampAt(3) + 0.5f);
  // One Stop must end the looping clip and both one-shots.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  mix = Render(10);
  EXPECT_EQ(Left(mix, 0), 0.0f);
  // A one-shot without a clip plays nothing.
  base::LogCapture log;
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.Contains("PlayOneShot"));
}

// A clip that goes away while it plays must never be read again: under the sanitizer build a
// read of freed samples or of a closed decoder fails the test.
class AudioSource_ClipGone : public platform::testing::AudioTest {};

TEST_F(AudioSource_ClipGone, DestroyedOrReleasedMidPlayGivesSilence) {
  struct Case {
    const char* label;
    bool streamed;
    bool oneShot;
    bool release;  // drop the last reference instead of Destroy
  };
  const Case cases[] = {
      {"full, destroyed", false, false, false},
      {"full, released", false, false, true},
      {"streamed, destroyed", true, false, false},
      {"streamed, released", true, false, true},
      {"one-shot, destroyed", false, true, false},
      {"streamed one-shot, released", true, true, true},
  };
  // Gives each streamed case its own file, so no case writes over a file that an earlier one
  // opened.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto value = [](std::int64_t, int) { return 0.5f; };
    std::shared_ptr<AudioClip> clip =
        c.streamed ? StreamedClip("gone" + std::to_string(n++) + ".wav", 1, 48000, 48000, value)
                   : MakeClip("gone", 1, 48000, 48000, value);
    ASSERT_NE(clip, nullptr);
    auto* source = Source(c.oneShot ? nullptr : clip);
    source->SetLoop(true);
    if (c.oneShot) {
      source->PlayOneShot(clip);
    } else {
      source->Play();
    }
    // Proves that the clip was audible first; otherwise the silence checked later would mean
    // nothing.
    EXPECT_EQ(Left(Render(480), 100), 0.5f);
    if (c.release) {
      // This is the last reference only as long as the source does not own the clip. A source that
      // kept it alive would go on playing and fail the next check.
      clip.reset();
    } else {
      // Here the test still holds its pointer, so the object exists but is marked destroyed.
      clip->Destroy();
    }
    // Asked before the next render, so the source must notice the loss when queried and not just
    // while mixing.
    EXPECT_FALSE(source->isPlaying());
    const auto mix = Render(480);
    for (float v : mix) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_EQ(source->timeSamples(), 0);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    platform::Destroy(&source->gameObject());
    // Destruction finishes at the end of a frame, so one is run to clear this source away before
    // the next case.
    Frames(1);
  }
}
