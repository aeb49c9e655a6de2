/*
 * Gives an audio test a clean engine whose output is captured, plus helpers to make sources and
 * clips and to render samples directly. SetUp resets the shared engine before attaching the
 * capture, and TearDown resets it again before the base fixture goes down, so no source or output
 * carries over between tests. A test can read sound in two ways: from the capture as the frame
 * loop runs, or from the buffer that Render returns.
 */
#pragma once
// A fresh App and audio engine per test, sources on new objects, and direct rendering.
#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipStream.h"
#include "support/AudioMix.h"
#include "support/PlatformTestSupport.h"

namespace platform::testing {

class AudioTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    AudioEngine::ResetShared();
    capture = std::make_shared<CaptureAudioOutput>();
    AudioEngine::Shared().SetOutput(capture);
  }
  void TearDown() override {
    AudioEngine::ResetShared();
    PlatformTest::TearDown();
  }
  // The returned pointer is not the caller's to delete, since the source belongs to its new
  // object. Without a clip the source can still play one-shots.
  AudioSource* Source(const std::shared_ptr<AudioClip>& clip = nullptr) {
    auto* source = GameObject::Create("source")->AddComponent<AudioSource>().Get();
    source->SetClip(clip);
    return source;
  }
  // `frames` frames of the mix, rendered at once (outside the frame loop).
  std::vector<float> Render(std::int64_t frames) {
    // The mix is interleaved stereo, so frame f lies at 2f (left) and 2f + 1 (right).
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    AudioEngine::Shared().Render(out.data(), frames);
    return out;
  }
  static float Left(const std::vector<float>& mix, std::int64_t frame) {
    return mix[static_cast<std::size_t>(2 * frame)];
  }
  static float Right(const std::vector<float>& mix, std::int64_t frame) {
    return mix[static_cast<std::size_t>(2 * frame + 1)];
  }

  // A float WAV written by libsndfile, opened as a streamed clip; sample(frame, channel).
  template <class F>
  std::shared_ptr<AudioClip> StreamedClip(const std::string& file, int channels, int rate,
                                          std::int64_t frames, F sample) {
    const std::string path = temp / file;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    // An ASSERT would not compile here because it returns void. The failure is recorded, and the
    // null result lets the caller stop.
    EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
    if (!out) return nullptr;
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    for (std::int64_t i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c)
        data[static_cast<std::size_t>(i * channels + c)] = sample(i, c);
    }
    // Counts frames, not samples; the buffer holds frames * channels values.
    sf_writef_float(out, data.data(), frames);
    // Closing completes the WAV header and flushes the data, so it has to come before the file is
    // opened for reading.
    sf_close(out);
    return AudioClip::Create(FileAudioClipStream::Open(path), AudioType::Wav, file, true);
  }

  std::shared_ptr<CaptureAudioOutput> capture;
};

}  // namespace platform::testing
