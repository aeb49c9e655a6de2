// What the Audio module sounds like: the mix of cross-fades (rendered to a WAV file and read back),
// instant switches, fades to silence, late effects and the reader's volume, measured in RMS over
// windows of 2400 frames (a whole number of periods of both music tones).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>

#include "AudioModuleFixture.h"
#include "platform/audio/WavAudioSink.h"
#include "player/engine/ReaderTextSettings.h"
#include "support/CaseName.h"

namespace audiotest {
namespace {

constexpr std::int64_t kBlock = 800;  // one frame of output at 60 fps
constexpr std::int64_t kWindow = 2400;

// The bgm channel after each frame, to tell what the next frame's mix must hold.
struct FrameState {
  float level;
  std::string clip;
};

class AudioMix : public AudioModule {
 protected:
  // Runs `frames` frames, recording the bgm channel after each one.
  void Record(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      states.push_back({audio->bgm().level(), audio->bgm().CurrentClipName().value_or("")});
    }
  }
  // The first recorded frame at or after `from` for which `test` holds; -1 if none.
  int FirstFrame(int from, const std::function<bool(const FrameState&)>& test) const {
    for (int i = from; i < static_cast<int>(states.size()); ++i) {
      if (test(states[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
  }
  // The RMS that output frames [first, first + count) must have: the mix of frame k + 1 plays
  // at the volume (level cubed) and clip that frame k left.
  double ExpectedRms(std::int64_t first, std::int64_t count) const {
    double sum = 0;
    for (std::int64_t i = first; i < first + count; ++i) {
      const std::int64_t block = i / kBlock;  // block b is rendered by frame b + 1
      if (block == 0) continue;
      const FrameState& s = states[static_cast<std::size_t>(block - 1)];
      const float level = std::clamp(s.level, 0.0f, 1.0f);
      const double amplitude = s.clip == "music-a.wav"   ? kAmplitudeA
                               : s.clip == "music-b.wav" ? kAmplitudeB
                                                         : 0.0;
      const double v = amplitude * level * level * level;
      sum += v * v / 2.0;
    }
    return std::sqrt(sum / static_cast<double>(count));
  }

  std::vector<FrameState> states;
};

TEST_F(AudioMix, CrossFade_RenderedWavHalfOutHalfIn) {
  const std::string path = folder / "crossfade.wav";
  auto sink = platform::WavAudioSink::Open(path, platform::WavAudioSink::Format::Float32);
  ASSERT_NE(sink, nullptr);
  platform::AudioEngine::Shared().SetOutput(sink);
  Start({{"s1",
          {Play<A::PlayBGM>("a", 0, "music-a.wav"),
           Play<A::PlayBGM>("b", 1.0f, "music-b.wav", 2.0f), Make<Label>("end", 6.0f)}}});
  Record(300);
  ASSERT_TRUE(sink->Close());

  SF_INFO info{};
  SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(info.frames, 300 * kBlock);
  ASSERT_EQ(info.samplerate, 48000);
  std::vector<float> mix(static_cast<std::size_t>(info.frames * info.channels));
  ASSERT_EQ(sf_readf_float(in, mix.data(), info.frames), info.frames);
  sf_close(in);
  auto rms = [&](std::int64_t first) { return platform::testing::Rms(mix, 0, first, kWindow); };

  // The frame of the PlayBGM: the level moves in it. One second (60 frames) later the old music
  // is gone and the new one starts from silence; one second after that it is at full level.
  const int play = FirstFrame(0, [](const FrameState& s) { return s.level < 1.0f; });
  ASSERT_GT(play, 0);
  const int switched =
      FirstFrame(play, [](const FrameState& s) { return s.clip == "music-b.wav"; });
  const int full = FirstFrame(switched, [](const FrameState& s) { return s.level >= 1.0f; });
  EXPECT_NEAR(switched - play, 60, 1);
  EXPECT_NEAR(full - switched, 60, 1);

  // Before: the first music at its own level. After: the second at its own level.
  const std::int64_t before = (play - 3) * kBlock - kWindow;
  EXPECT_NEAR(platform::testing::Decibels(rms(before) / FullRms(kAmplitudeA)), 0.0, 0.1);
  const std::int64_t after = (full + 2) * kBlock;
  EXPECT_NEAR(platform::testing::Decibels(rms(after) / FullRms(kAmplitudeB)), 0.0, 0.1);
  // Throughout the fade, every window follows the level cubed: down over the first second, up
  // over the second, and near silence at the switch.
  double previous = rms((play + 1) * kBlock - kWindow);
  for (std::int64_t at = (play + 1) * kBlock; at + kWindow <= (full + 1) * kBlock; at += kWindow) {
    const double expected = ExpectedRms(at, kWindow);
    EXPECT_NEAR(rms(at), expected, 0.02 * expected + 2e-4) << "at frame " << at;
    const bool fadingIn = at >= (switched + 1) * kBlock;
    if (fadingIn) {
      EXPECT_GE(rms(at), previous * 0.98);
    } else {
      EXPECT_LE(rms(at), previous * 1.02);
    }
    previous = rms(at);
  }
  EXPECT_LT(rms((switched - 2) * kBlock), 0.01 * FullRms(kAmplitudeA));
  // Halfway through each half: level 0.5, volume 0.125.
  EXPECT_NEAR(rms((play + 29) * kBlock) / FullRms(kAmplitudeA), 0.125, 0.03);
  EXPECT_NEAR(rms((switched + 29) * kBlock) / FullRms(kAmplitudeB), 0.125, 0.03);
}

TEST_F(AudioMix, CrossFade_BelowTheMinimumSwitchesAtOnce) {
  Start({{"s1",
          {Play<A::PlayBGM>("a", 0, "music-a.wav"),
           Play<A::PlayBGM>("b", 1.0f, "music-b.wav", 0.04f), Make<Label>("end", 6.0f)}}});
  Record(120);
  const int switched = FirstFrame(0, [](const FrameState& s) { return s.clip == "music-b.wav"; });
  ASSERT_GT(switched, 3);
  EXPECT_EQ(states[static_cast<std::size_t>(switched)].level, 1.0f);
  // The last window before the switch is all the first music, the first one after all the second.
  const double a = Rms((switched + 1) * kBlock - kWindow, kWindow);
  const double b = Rms((switched + 1) * kBlock, kWindow);
  EXPECT_NEAR(platform::testing::Decibels(a / FullRms(kAmplitudeA)), 0.0, 0.1);
  EXPECT_NEAR(platform::testing::Decibels(b / FullRms(kAmplitudeB)), 0.0, 0.1);
}

TEST_F(AudioMix, CrossFade_ToAnUnknownClipFadesOutOverHalfTheTime) {
  Start({{"s1",
          {Play<A::PlayBGM>("a", 0, "music-a.wav"),
           Play<A::PlayBGM>("gone", 1.0f, "no-such-clip.wav", 2.0f), Make<Label>("end", 6.0f)}}});
  Record(200);
  const int play = FirstFrame(0, [](const FrameState& s) { return s.level < 1.0f; });
  const int silent = FirstFrame(play, [](const FrameState& s) { return s.clip.empty(); });
  ASSERT_GT(play, 0);
  EXPECT_NEAR(silent - play, 60, 1);
  EXPECT_FALSE(audio->bgm().playing());
  EXPECT_NEAR(Rms((play + 29) * kBlock, kWindow) / FullRms(kAmplitudeA), 0.125, 0.03);
  EXPECT_EQ(Rms((silent + 1) * kBlock, Now() - (silent + 1) * kBlock), 0.0);
}

// The frame loop starts the state; a long frame then makes the timeline fire the effect late.
class AudioMix_LateEffect : public AudioMix {
 protected:
  void FireLate(float lateFrameSeconds) {
    Start({{"s1", {Play<A::PlaySFX>("fx", 0.5f, "fx.wav"), Make<Label>("end", 10.0f)}}});
    Frames(3);  // two held frames, then 1/60 s
    Frame(lateFrameSeconds);
    from = Now();
    Frame();
  }
  std::int64_t from = 0;
};

TEST_F(AudioMix_LateEffect, ThreeSecondsLateForATwoSecondClipIsSilent) {
  FireLate(3.5f);  // fires at 0.5 s with about 3 s passed
  EXPECT_FALSE(audio->stage()._sfxAudioSource->isPlaying());
  EXPECT_EQ(Rms(from, Now() - from), 0.0);
}

TEST_F(AudioMix_LateEffect, OneSecondLatePlaysFromTheClipsStart) {
  FireLate(1.5f);  // about 1 s late
  ASSERT_TRUE(audio->stage()._sfxAudioSource->isPlaying());
  // At unity gain the mix is the clip itself, from its first sample (not seeked by the delay).
  auto clip = engine().Resources()->Get<platform::AudioClip>("fx.wav");
  ASSERT_NE(clip, nullptr);
  for (std::int64_t i = 0; i < kBlock; ++i) {
    ASSERT_EQ(capture->At(from + i, 0), clip->Data()[static_cast<std::size_t>(i)]) << i;
  }
}

// An effect replayed by a jump back within its state plays once only.
TEST_F(AudioMix, Effect_ReplayedInTheSameStatePlaysOnce) {
  Start({{"s1",
          {Make<Label>("back", 0.1f), JumpCmd("j0", 0.2f, "go"), Make<Label>("go", 0.3f),
           Play<A::PlaySFX>("fx", 0.5f, "fx.wav"), JumpCmd("j", 2.8f, "back")}}});
  ASSERT_GE(FramesUntil([&] { return audio->stage()._sfxAudioSource->isPlaying(); }), 1);
  const auto timeline = engine().CurrentTimeline();
  ASSERT_GE(FramesUntil([&] { return timeline->time() >= 2700; }, 400), 1);
  EXPECT_FALSE(audio->stage()._sfxAudioSource->isPlaying());  // its 2 s are over
  ASSERT_GE(FramesUntil([&] { return timeline->time() < 2000; }, 400), 1);
  ASSERT_GE(FramesUntil([&] { return timeline->time() >= 1000; }, 400), 1);
  EXPECT_FALSE(audio->stage()._sfxAudioSource->isPlaying());
  const std::int64_t at = Now();
  Frames(10);
  EXPECT_EQ(Rms(at, Now() - at), 0.0);
}

struct VolumeCase {
  const char* label;
  float volume;
  float masterDb;     // what the mixer's master parameter holds
  float videoVolume;  // what the video players get
};

[[maybe_unused]] void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.label; }

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kSmallestDb = 20.0f * std::log10(std::numeric_limits<float>::denorm_min());

const VolumeCase kVolumeCases[] = {
    {"full", 1.0f, 0.0f, 1.0f},        {"half", 0.5f, -6.0206f, 0.5f},
    {"none", 0.0f, kSmallestDb, 0.0f}, {"negative", -1.0f, kSmallestDb, -1.0f},
    {"above one", 2.0f, 0.0f, 2.0f},   {"not a number", kNaN, 0.0f, 1.0f},
    {"infinite", kInf, 0.0f, 1.0f},
};

class AudioMix_ReaderVolume : public AudioMix, public testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioMix_ReaderVolume, SetsTheMasterAndTheVideoVolume) {
  const VolumeCase& c = GetParam();
  Start({{"s1", {Play<A::PlayBGM>("a", 0, "music-a.wav"), Make<Label>("end", 6.0f)}}});
  Frames(10);
  const std::int64_t before = Now();
  Frames(3);
  const double unity = Rms(before, kWindow);
  ASSERT_NEAR(unity, FullRms(kAmplitudeA), 1e-3);

  ReaderTextSettings settings;
  settings.volume = c.volume;
  Engine::ApplyReaderSettings(&settings);
  float master = 1234;
  ASSERT_TRUE(audio->stage()._mixer->GetFloat(audio->stage()._mixerMaster, master));
  EXPECT_NEAR(master, c.masterDb, 1e-3f);
  EXPECT_EQ(platform::NativeVideoPlayer::Volume(), c.videoVolume);
  const std::int64_t after = Now();
  Frames(3);  // the change is heard from the next frame's mix on
  const double level = Rms(after, kWindow);
  if (c.masterDb < -80) {
    EXPECT_EQ(level, 0.0);
  } else {
    EXPECT_NEAR(platform::testing::Decibels(level / unity), c.masterDb, 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, AudioMix_ReaderVolume, testing::ValuesIn(kVolumeCases),
                         testing::CaseNameOf(&VolumeCase::label));

}  // namespace
}  // namespace audiotest
