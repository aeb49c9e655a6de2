#pragma once
// Helpers for tests that listen to the audio engine's mix: an output that keeps every block,
// made-up clips, and level measurements in RMS and decibels.
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/media/AudioClip.h"

namespace platform::testing {

// Keeps every block written, interleaved L, R.
class CaptureAudioOutput final : public AudioOutput {
 public:
  void Write(std::span<const float> block) override {
    samples.insert(samples.end(), block.begin(), block.end());
    blockFrames.push_back(static_cast<std::int64_t>(block.size() / 2));
  }
  std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
  float At(std::int64_t frame, int channel) const {
    return samples[static_cast<std::size_t>(2 * frame + channel)];
  }

  std::vector<float> samples;
  std::vector<std::int64_t> blockFrames;
};

// Root mean square of one channel (0 left, 1 right) of interleaved stereo frames
// [first, first + count).
inline double Rms(std::span<const float> stereo, int channel, std::int64_t first,
                  std::int64_t count) {
  double sum = 0;
  for (std::int64_t i = first; i < first + count; ++i) {
    const double v = stereo[static_cast<std::size_t>(2 * i + channel)];
    sum += v * v;
  }
  return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

inline double Decibels(double ratio) { return 20.0 * std::log10(ratio); }

// Interleaved frames: sample(frame, channel).
template <class F>
std::shared_ptr<AudioClip> MakeClip(const std::string& name, int channels, int rate,
                                    std::int64_t frames, F sample) {
  std::vector<float> data(static_cast<std::size_t>(frames * channels));
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      data[static_cast<std::size_t>(i * channels + c)] = sample(i, c);
    }
  }
  return AudioClip::FromSamples(name, channels, rate, std::move(data));
}

// A mono sine of `amplitude` at `frequency` Hz, `seconds` long.
inline std::shared_ptr<AudioClip> SineClip(const std::string& name, int rate, double frequency,
                                           float amplitude, double seconds) {
  return MakeClip(
      name, 1, rate, static_cast<std::int64_t>(seconds * rate), [&](std::int64_t i, int) {
        return amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
      });
}

// A mono clip holding one value throughout.
inline std::shared_ptr<AudioClip> ConstantClip(const std::string& name, int rate,
                                               std::int64_t frames, float value) {
  return MakeClip(name, 1, rate, frames, [&](std::int64_t, int) { return value; });
}

}  // namespace platform::testing
