#pragma once
// The process-wide mixer of every enabled AudioSource, driven by the frame clock.
//
// At each frame (a frame service of the current App) it renders the frame step's worth of
// output, dt × 48000 frames of stereo float with the fraction carried to the next frame (so a
// second of frames gives exactly 48000), and hands the block to its output: the headless one
// unless another was set (a WAV sink, a sound device). A frame longer than ten seconds renders
// ten seconds (the rest of the step is dropped, not owed).
//
// Sources are mixed in the order they were enabled. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

class AudioSource;

class AudioEngine {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr std::int64_t kMaxFramesPerStep = 10 * kSampleRate;

  // The engine, made on first use; its frame service is registered with the current App then
  // and again after an App reset.
  static AudioEngine& Shared();
  // Drops the engine with its output (tests). Sources enabled before are no longer mixed.
  static void ResetShared();

  // Null restores a new headless output.
  void SetOutput(std::shared_ptr<AudioOutput> output);
  const std::shared_ptr<AudioOutput>& output() const { return output_; }

  // Renders the frames owed for a step of dt seconds and writes them to the output; returns the
  // frame count. The frame service calls it with the frame clock's delta.
  std::int64_t RenderStep(float dt);
  // Overwrites `out` (2 × frames floats) with the mix of every enabled source.
  void Render(float* out, std::int64_t frames);
  // Frames rendered by RenderStep so far.
  std::int64_t framesRendered() const { return rendered_; }

  // Sources currently mixed (for tests).
  std::size_t sourceCount() const { return sources_.size(); }

 private:
  friend class AudioSource;
  AudioEngine();
  void Add(AudioSource* source);
  // Takes the source out of the shared engine if there is one.
  static void Forget(AudioSource* source);

  std::shared_ptr<AudioOutput> output_;
  std::vector<AudioSource*> sources_;
  std::vector<float> block_;
  double owed_ = 0;  // output frames of all steps so far, fraction included
  std::int64_t rendered_ = 0;
};

}  // namespace platform
