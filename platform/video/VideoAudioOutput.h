#pragma once
// Where a playing video's sound goes. The video player's decoding thread pushes blocks of
// interleaved stereo floats at 48 kHz in playing order; the main thread starts, pauses and
// clears the output and sets its volume. Implementations must take Push from another thread.
//
// The process has one factory for these outputs; by default a video's sound goes to the audio
// engine (VideoSoundOutput).
#include <functional>
#include <memory>
#include <span>

namespace platform {

class VideoAudioOutput {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;

  virtual ~VideoAudioOutput() = default;
  // Decoding thread: the next block of sound.
  virtual void Push(std::span<const float> samples) = 0;
  // Main thread: drops everything queued (a seek or a stop).
  virtual void Clear() = 0;
  virtual void SetPlaying(bool playing) = 0;
  // 0 to 1.
  virtual void SetVolume(float volume) = 0;

  using Factory = std::function<std::unique_ptr<VideoAudioOutput>()>;
  // Replaces the factory; one that gives null means no sound.
  static void SetFactory(Factory factory);
  // A new output from the factory (main thread), or null.
  static std::unique_ptr<VideoAudioOutput> Create();
  // Back to the audio engine.
  static void ResetFactory();
};

}  // namespace platform
