/*
 * Feeds one main clip and a list of one-shots into the engine's mix. Enabling and disabling add
 * the source to the engine and remove it; while it is there, MixInto advances one AudioVoice per
 * sound and drops a sound when its voice returns false. Clips are held weakly and looked up
 * through Live at each use, so a dead clip counts as none.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioMixer.h"
#include "platform/media/AudioClip.h"

namespace platform {

namespace {

float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The clip behind a weak reference while it can still be played, else null.
std::shared_ptr<AudioClip> Live(const std::weak_ptr<AudioClip>& clip) {
  auto c = clip.lock();
  return c && !c->IsDestroyed() ? c : nullptr;
}

}  // namespace

// The engine holds a raw pointer to this source, so it must be gone from there by now; forgetting
// it twice is harmless.
AudioSource::~AudioSource() { AudioEngine::Forget(this); }

void AudioSource::OnEnable() { AudioEngine::Shared().Add(this); }

void AudioSource::OnDisable() { AudioEngine::Forget(this); }

std::shared_ptr<AudioClip> AudioSource::clip() const { return Live(clip_); }

void AudioSource::SetClip(const std::shared_ptr<AudioClip>& clip) {
  clip_ = clip;
  playing_ = false;
  voice_.Reset();
}

void AudioSource::SetVolume(float volume) { volume_ = ClampVolume(volume); }

// Does not touch the voice, so playback goes on from the current position.
void AudioSource::Play() {
  if (!Live(clip_)) return;
  playing_ = true;
}

void AudioSource::Stop() {
  playing_ = false;
  voice_.SetFrame(0);
  oneShots_.clear();
}

// playing_ can still be true for a clip that died since the last mix, so the clip is checked as
// well.
bool AudioSource::isPlaying() const {
  if (playing_ && Live(clip_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [](const OneShot& s) { return Live(s.clip) != nullptr; });
}

std::int64_t AudioSource::timeSamples() const { return Live(clip_) ? voice_.frame() : 0; }

void AudioSource::SetTimeSamples(std::int64_t frame) {
  const auto c = Live(clip_);
  // The clip's length itself is allowed, which is the position just past the last frame.
  voice_.SetFrame(c ? std::clamp<std::int64_t>(frame, 0, c->Samples()) : 0);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip || clip->IsDestroyed()) {
    base::LogWarning("AudioSource: PlayOneShot without a clip");
    return;
  }
  oneShots_.push_back({clip, ClampVolume(volumeScale), {}});
}

void AudioSource::MixInto(float* mix, std::int64_t frames) {
  // Read once per call, so one gain holds for the whole block. Volume 0.5 through a group at -20
  // dB gives 0.05, and a one-shot scaled by 0.5 is then heard at 0.025.
  const float gain = volume_ * (output_ ? output_->Gain() : 1.0f);
  if (playing_) {
    const auto c = Live(clip_);
    if (!c || !voice_.Mix(*c, mix, frames, gain, loop_)) {
      playing_ = false;
      voice_.Reset();
    }
  }
  // The predicate does the mixing as well as the test. erase_if calls it exactly once per element,
  // so each one-shot is mixed once and removed in the same pass when it ends or its clip is gone.
  std::erase_if(oneShots_, [&](OneShot& s) {
    const auto c = Live(s.clip);
    return !c || !s.voice.Mix(*c, mix, frames, gain * s.volumeScale, false);
  });
}

}  // namespace platform
