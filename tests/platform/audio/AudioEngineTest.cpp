/*
 * Drives the audio engine through app ticks and checks how many sample frames each time step
 * yields, what ends up in the mix, and what reaches a WAV file. The frame clock tests render into
 * an in-memory capture and count frames at 48000 per second. The WAV tests send the same mix to a
 * file sink, close it and read the file back with libsndfile as an independent reader. The engine
 * is shared state that outlives an App, so cases that need a zero frame count or a new output
 * reset it first.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AudioTestFixture.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/WavAudioSink.h"

using platform::AudioEngine;
using platform::WavAudioSink;
using platform::testing::ConstantClip;
using platform::testing::MakeClip;

class AudioEngine_FrameClock : public platform::testing::AudioTest {};

TEST_F(AudioEngine_FrameClock, EachFrameRendersItsStepWithTheFractionCarried) {
  struct Case {
    const char* label;
    std::vector<float> steps;
    std::int64_t frames;
  };
  const Case cases[] = {
      {"60 frames of 1/60 s", std::vector<float>(60, 1.0f / 60.0f), 48000},
      {"0.7 s then 0.3 s", {0.7f, 0.3f}, 48000},
      {"ten of 0.1 s", std::vector<float>(10, 0.1f), 48000},
      {"144 frames of 1/144 s", std::vector<float>(144, 1.0f / 144.0f), 48000},
      {"1000 of 1/1000 s", std::vector<float>(1000, 0.001f), 48000},
      {"30 frames of 1/30 s and a zero step",
       [] {
         std::vector<float> s(30, 1.0f / 30.0f);
         // A zero step must add no frames, so the total stays at 30 * 1600 = 48000.
         s.push_back(0.0f);
         return s;
       }(),
       48000},
      {"a 30 s hitch renders 10 s", {30.0f}, 480000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the frame count and output of the previous case, as framesRendered is compared with
    // this case alone.
    AudioEngine::ResetShared();
    auto out = std::make_shared<platform::testing::CaptureAudioOutput>();
    AudioEngine::Shared().SetOutput(out);
    for (float dt : c.steps) app().Tick(dt);
    EXPECT_EQ(out->frames(), c.frames);
    EXPECT_EQ(AudioEngine::Shared().framesRendered(), c.frames);
  }
  // Every block of a 60 fps run is 800 frames.
  AudioEngine::ResetShared();
  auto out = std::make_shared<platform::testing::CaptureAudioOutput>();
  AudioEngine::Shared().SetOutput(out);
  Frames(120);
  EXPECT_EQ(out->blockFrames, std::vector<std::int64_t>(120, 800));
}

TEST_F(AudioEngine_FrameClock, MixesEnabledSourcesOncePerFrameAfterAnAppReset) {
  auto clip = ConstantClip("dc", 48000, 48000, 0.5f);
  auto* source = Source(clip);
  source->SetLoop(true);
  source->Play();
  EXPECT_EQ(AudioEngine::Shared().sourceCount(), 1u);
  Frames(3);
  EXPECT_EQ(capture->frames(), 2400);
  EXPECT_EQ(capture->At(2399, 1), 0.5f);
  // The reset destroys the source; a new App gets the frame service again.
  platform::App::Reset();
  // Only the App was reset, so the engine keeps its output and the capture goes on from 2400 to
  // 3200 frames, now silent.
  EXPECT_EQ(AudioEngine::Shared().sourceCount(), 0u);
  Frames(1);
  EXPECT_EQ(capture->frames(), 3200);
  EXPECT_EQ(capture->At(3199, 0), 0.0f);
}

class AudioEngine_Wav : public platform::testing::AudioTest {
 protected:
  // What libsndfile reads back: interleaved floats, and the file's format.
  std::vector<float> ReadBack(const std::string& path, SF_INFO& info) {
    // libsndfile requires the format field to be zero before opening for reading.
    info = SF_INFO{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(in, nullptr) << sf_strerror(nullptr);
    if (!in) return {};
    std::vector<float> data(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_readf_float(in, data.data(), info.frames), info.frames);
    sf_close(in);
    return data;
  }
};

TEST_F(AudioEngine_Wav, SinkWritesTheMixAsPcm16OrFloat) {
  // Left and right differ, and one sample lies outside [-1, 1] to show the 16-bit clamp.
  auto clip = MakeClip("pattern", 2, 48000, 48000, [](std::int64_t i, int c) {
    // Frame 7 exceeds full scale on both sides: Pcm16 must clamp it, Float32 must keep 1.5 and
    // -1.5 exactly.
    if (i == 7) return c == 0 ? 1.5f : -1.5f;
    return (c == 0 ? 0.25f : -0.5f) * static_cast<float>(i % 100) / 100.0f;
  });
  for (auto format : {WavAudioSink::Format::Pcm16, WavAudioSink::Format::Float32}) {
    const bool isFloat = format == WavAudioSink::Format::Float32;
    SCOPED_TRACE(isFloat ? "float" : "pcm16");
    // Both resets precede the new source, so the first pass's source cannot mix into the second
    // file.
    AudioEngine::ResetShared();
    platform::App::Reset();
    const std::string path = temp / (isFloat ? "mix-float.wav" : "mix-16.wav");
    auto sink = WavAudioSink::Open(path, format);
    ASSERT_NE(sink, nullptr);
    AudioEngine::Shared().SetOutput(sink);
    auto* source = Source(clip);
    source->Play();
    Frames(60);
    EXPECT_EQ(sink->framesWritten(), 48000);
    ASSERT_TRUE(sink->Close());

    SF_INFO info;
    const auto data = ReadBack(path, info);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 48000);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | (isFloat ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16));
    // Pcm16 scales by 32767 while libsndfile divides by 32768, and rounding adds up to half a
    // step. At frame 50 the left 0.125 becomes 4095.875, is stored as 4096 and reads back as
    // 0.125, against an expected 0.124996.
    const float tolerance = isFloat ? 0.0f : 0.5f / 32767.0f;
    for (std::int64_t i = 0; i < 48000; ++i) {
      for (int c = 0; c < 2; ++c) {
        float expected = clip->Data()[static_cast<std::size_t>(2 * i + c)];
        if (!isFloat) expected = std::clamp(expected, -1.0f, 1.0f) * 32767.0f / 32768.0f;
        ASSERT_NEAR(data[static_cast<std::size_t>(2 * i + c)], expected, tolerance)
            << i << " " << c;
      }
    }
  }
}

TEST_F(AudioEngine_Wav, UnwritablePathGivesNoSinkAndNonFiniteSamplesAreZero) {
  base::LogCapture log;
  EXPECT_EQ(WavAudioSink::Open(temp / "missing/folder/mix.wav", WavAudioSink::Format::Pcm16),
            nullptr);
  EXPECT_TRUE(log.Contains("unable to create"));

  const std::string path = temp / "odd.wav";
  for (auto format : {WavAudioSink::Format::Pcm16, WavAudioSink::Format::Float32}) {
    auto sink = WavAudioSink::Open(path, format);
    ASSERT_NE(sink, nullptr);
    // Two stereo frames: NaN and infinity, then 0.5 and -0.5.
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 0.5f, -0.5f};
    sink->Write(odd);
    ASSERT_TRUE(sink->Close());
    // The count of 2 frames below shows that this write added nothing.
    sink->Write(odd);  // after Close: ignored
    SF_INFO info;
    const auto data = ReadBack(path, info);
    ASSERT_EQ(info.frames, 2);
    EXPECT_EQ(data[0], 0.0f);
    // Infinity clamps to full scale in Pcm16 but becomes zero in Float32; NaN is zero in both.
    EXPECT_EQ(data[1], format == WavAudioSink::Format::Pcm16 ? 32767.0f / 32768.0f : 0.0f);
    EXPECT_NEAR(data[2], 0.5f, 1e-4f);
  }
}

TEST(AudioEngine_Device, WithoutTheDeviceBackEndOpeningSaysSo) {
  if (platform::DeviceAudioOutputBuilt()) GTEST_SKIP() << "this build has the device back end";
  std::string error;
  EXPECT_EQ(platform::OpenDeviceAudioOutput(&error), nullptr);
  EXPECT_EQ(error, "this build has no sound device back end");
}
