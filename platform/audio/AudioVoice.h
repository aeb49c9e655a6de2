#pragma once
// One playing sound inside a source: a position in the clip's frames (in 1/48000ths of a
// frame, so that resampling steps are exact and never drift) and, for a streamed clip, the
// window of frames decoded for it. Mix adds its frames to a 48 kHz stereo block with linear
// resampling from the clip's rate; a mono clip goes to both sides at full level, a clip of more
// channels plays its first two.
//
// Full clips are read straight from their shared PCM. A streamed clip is decoded on demand, only
// the frames this block needs; voices sharing one streamed clip each seek the clip's decoder
// to their own position before they read. Internal to platform/audio.
#include <cstdint>
#include <vector>

namespace platform {

class AudioClip;

class AudioVoice {
 public:
  static constexpr int kOutputRate = 48000;

  // The frame the next block starts at (rounded down).
  std::int64_t frame() const;
  void SetFrame(std::int64_t frame);
  // Back to frame 0 with nothing decoded (a new clip).
  void Reset() {
    pos_ = 0;
    windowFrames_ = 0;
  }

  // Adds `frames` output frames times `gain` to `mix` (interleaved L, R). False once the voice
  // has played past the clip's end (never while looping); the position is then 0.
  bool Mix(AudioClip& clip, float* mix, std::int64_t frames, float gain, bool loop);

 private:
  // Interleaved frames [first, first + count) of a streamed clip, decoded as needed (frames past
  // what the decoder gives are silence). Null for a full clip: read its Data().
  const float* Window(AudioClip& clip, std::int64_t first, std::int64_t count);
  // Moves the position on without producing sound; false past the end without loop.
  bool Skip(std::int64_t samples, std::int64_t frames, std::int64_t rate, bool loop);

  std::int64_t pos_ = 0;
  std::vector<float> window_;
  std::int64_t windowStart_ = 0;
  std::int64_t windowFrames_ = 0;
};

}  // namespace platform
