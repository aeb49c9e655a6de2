#pragma once
// Where the mix goes: the frame's block of 48 kHz stereo float frames, interleaved (L, R).
// The headless output (the default) takes the blocks and drops them; a WAV sink writes them to
// a file; a sound device, when the build has one, plays them.
#include <cstdint>
#include <span>

namespace platform {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // One block: frames() = samples.size() / 2. Called once per frame from the frame loop.
  virtual void Write(std::span<const float> samples) = 0;
};

class HeadlessAudioOutput final : public AudioOutput {
 public:
  void Write(std::span<const float> samples) override {
    framesWritten_ += static_cast<std::int64_t>(samples.size() / 2);
  }
  std::int64_t framesWritten() const { return framesWritten_; }

 private:
  std::int64_t framesWritten_ = 0;
};

// A sample as 16-bit PCM: clamped to [-1, 1], scaled by 32767 and rounded; NaN gives 0.
std::int16_t ToPcm16(float sample);

}  // namespace platform
