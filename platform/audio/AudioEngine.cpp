/*
 * Mixes the registered sources into one block per frame and passes it to the output. Shared
 * creates the engine in a static slot and makes sure the frame service exists; the service looks
 * the slot up on each run, so it does nothing after ResetShared. Sources are held as raw pointers,
 * so each must leave through Forget before it dies.
 */
#include "platform/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/FrameServiceSlot.h"

namespace platform {

namespace {

std::unique_ptr<AudioEngine>& SharedSlot() {
  static std::unique_ptr<AudioEngine> engine;
  return engine;
}

// The current App runs the mix once per frame.
void EnsureFrameService() {
  static FrameServiceSlot slot;
  slot.Ensure("audio", [] {
    if (auto& engine = SharedSlot()) engine->RenderStep(App::Current().clock().deltaTime());
  });
}

}  // namespace

AudioEngine::AudioEngine() : output_(std::make_shared<HeadlessAudioOutput>()) {}

AudioEngine& AudioEngine::Shared() {
  auto& slot = SharedSlot();
  if (!slot) slot.reset(new AudioEngine());
  EnsureFrameService();
  return *slot;
}

void AudioEngine::ResetShared() { SharedSlot().reset(); }

void AudioEngine::SetOutput(std::shared_ptr<AudioOutput> output) {
  output_ = output ? std::move(output) : std::make_shared<HeadlessAudioOutput>();
}

void AudioEngine::Add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

// Checks the slot instead of calling Shared, so a source destroyed after ResetShared does not
// bring a new engine to life.
void AudioEngine::Forget(AudioSource* source) {
  if (auto& engine = SharedSlot()) std::erase(engine->sources_, source);
}

void AudioEngine::Render(float* out, std::int64_t frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * frames, 0.0f);
  for (AudioSource* source : sources_) source->MixInto(out, frames);
}

std::int64_t AudioEngine::RenderStep(float dt) {
  // The negated comparison also catches NaN.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return 0;
  owed_ += static_cast<double>(dt) * kSampleRate;
  // Rounds the running total, not the single step, so rounding errors do not add up: at 144 steps
  // a second the totals 333.33, 666.67 and 1000 give 333, 334 and 333 frames.
  auto frames = static_cast<std::int64_t>(std::llround(owed_)) - rendered_;
  if (frames > kMaxFramesPerStep) {
    // Without this the excess would be rendered in later steps. A first step of 12 s owes 576000
    // frames, renders 480000 and drops 96000.
    owed_ -= static_cast<double>(frames - kMaxFramesPerStep);
    frames = kMaxFramesPerStep;
  }
  if (frames <= 0) return 0;
  block_.resize(static_cast<std::size_t>(2 * frames));
  Render(block_.data(), frames);
  rendered_ += frames;
  output_->Write(block_);
  return frames;
}

}  // namespace platform
