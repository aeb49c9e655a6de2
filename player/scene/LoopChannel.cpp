/*
 * Drives the source's volume from one fade level that coroutines move a little each frame. Play
 * and Stop cancel the held routine and clear the pending flags, then either act at once or pass a
 * new fade to Hold. Begin and Tick work as a pair: Begin may mark a playing channel, and Tick
 * stops it unless a Play or Stop in between cleared the mark.
 */
#include "player/scene/LoopChannel.h"

#include "platform/core/App.h"
#include "platform/media/AudioClip.h"

namespace Corvanta::Player {

namespace {

// NaN and negative times count as below the minimum.
bool Instant(float fadeTime) { return !(fadeTime >= LoopChannel::MinFadeTime); }

float FrameTime() { return platform::App::Current().clock().deltaTime(); }

}  // namespace

LoopChannel::LoopChannel(platform::Component* owner, platform::AudioSource* source)
    : owner_(owner), source_(source) {
  if (source) source->SetLoop(true);
}

// Level 0.5 gives volume 0.125. The level is not clamped here: a fade's last step may pass its
// end, and the fade's next step sets the exact end value.
void LoopChannel::SetLevel(float level) {
  level_ = level;
  if (auto* s = source_.Get()) s->SetVolume(level * level * level);
}

void LoopChannel::PutClip(const std::shared_ptr<platform::AudioClip>& clip,
                          const std::string& key) {
  if (auto* s = source_.Get()) s->SetClip(clip);
  // Without a key the clip's name stands in, so the key is empty only when there is no clip or the
  // clip has no name.
  key_ = key.empty() && clip ? clip->name : key;
}

void LoopChannel::StopAndRemoveClip() {
  if (auto* s = source_.Get()) {
    s->Stop();
    s->SetClip(nullptr);
  }
  key_.clear();
  playing_ = false;
}

// The flag is set even if the routine finished inside StartRoutine or the owner is gone; only
// ForgetRoutine clears it.
void LoopChannel::Hold(platform::Routine routine) {
  platform::Component* owner = owner_.Get();
  routine_ = owner ? owner->StartRoutine(std::move(routine)) : platform::RoutineHandle{};
  holdsRoutine_ = true;
}

void LoopChannel::ForgetRoutine() {
  if (!holdsRoutine_) return;
  if (platform::Component* owner = owner_.Get()) owner->StopRoutine(routine_);
  routine_ = {};
  holdsRoutine_ = false;
}

void LoopChannel::Play(const std::shared_ptr<platform::AudioClip>& clip, float fadeTime,
                       const std::string& key) {
  stopPending_ = false;
  fadingOut_ = false;
  // This has to come before any new fade: an old fade-out left running would later remove the clip
  // that is being played now.
  ForgetRoutine();
  if (!clip) {
    // The halved time is tested again in Stop: 0.08 becomes 0.04, below MinFadeTime, so the clip
    // goes at once.
    Stop(fadeTime * 0.5f);
    return;
  }
  platform::AudioSource* source = source_.Get();
  if (!source) return;
  const auto current = source->clip();
  if (current && current->name == clip->name) {
    if (current != clip) {
      // A new object of the same clip (loaded again): it takes over where the old one was.
      const std::int64_t position = source->timeSamples();
      // The position was read before the stop and the swap. Clearing playing_ makes the block
      // below start the source again with the new clip.
      source->Stop();
      playing_ = false;
      PutClip(clip, key);
      source->SetTimeSamples(position);
    }
    if (!playing_) {
      source->Play();
      playing_ = true;
    }
    // A fade-in goes on from the current level, so a Play during a fade-out turns it round: from
    // 0.4 with a fade time of 1 it takes about 0.6 seconds.
    if (level_ >= 1.0f) return;
    if (Instant(fadeTime)) {
      SetLevel(1.0f);
      return;
    }
    Hold(FadeInRoutine(fadeTime));
    return;
  }
  if (Instant(fadeTime)) {
    source->Stop();
    PutClip(clip, key);
    source->Play();
    SetLevel(1.0f);
    playing_ = true;
    return;
  }
  if (playing_) {
    Hold(FadeRoutine(clip, key, fadeTime));
    return;
  }
  PutClip(clip, key);
  // Silenced before Play so that the new clip is not heard at the old level.
  SetLevel(0.0f);
  source->Play();
  playing_ = true;
  Hold(FadeInRoutine(fadeTime * 0.5f));
}

void LoopChannel::Stop(float fadeTime) {
  stopPending_ = false;
  fadingOut_ = false;
  ForgetRoutine();
  if (Instant(fadeTime)) {
    StopAndRemoveClip();
    return;
  }
  fadingOut_ = true;
  Hold(FadeOutRoutine(fadeTime));
}

void LoopChannel::Begin() {
  if (fadingOut_ && holdsRoutine_) return;
  // A channel with a held fade-in or cross-fade is spared by this Begin; the next one marks it if
  // no new fade was started meanwhile.
  if (holdsRoutine_) {
    ForgetRoutine();
    return;
  }
  if (playing_) stopPending_ = true;
}

void LoopChannel::Tick(float) {
  if (!stopPending_) return;
  if (auto* s = source_.Get()) s->Stop();
  // The clip, key and level stay, so a later Play of the same clip name starts the source again at
  // that level.
  playing_ = false;
  stopPending_ = false;
}

base::NullableString LoopChannel::CurrentClipName() const {
  const platform::AudioSource* s = source_.Get();
  const auto clip = s ? s->clip() : nullptr;
  if (!clip) return std::nullopt;
  return clip->name;
}

base::NullableString LoopChannel::CurrentClipKey() const {
  const platform::AudioSource* s = source_.Get();
  if (!s || !s->clip()) return std::nullopt;
  return key_;
}

platform::Routine LoopChannel::FadeInRoutine(float fadeTime) {
  for (;;) {
    if (level_ >= 1.0f) {
      SetLevel(1.0f);
      co_return;
    }
    // fadeTime is the time for the whole range 0 to 1: with 0.5 and a frame of 0.1 seconds the
    // level rises by 0.2.
    SetLevel(level_ + FrameTime() / fadeTime);
    co_await platform::NextFrame();
  }
}

platform::Routine LoopChannel::FadeOutRoutine(float fadeTime) {
  for (;;) {
    if (level_ > 0.0f) {
      SetLevel(level_ - FrameTime() / fadeTime);
      co_await platform::NextFrame();
      continue;
    }
    SetLevel(0.0f);
    StopAndRemoveClip();
    co_return;
  }
}

// The clip handle and the key are taken by value because the coroutine outlives the Play call that
// started it.
platform::Routine LoopChannel::FadeRoutine(std::weak_ptr<platform::AudioClip> clip, std::string key,
                                           float fadeTime) {
  // With a fade time of 2 this takes up to 1 second. It ends by clearing the clip, key_ and
  // playing_, which is why they are set again below.
  co_await FadeOutRoutine(fadeTime * 0.5f);
  // The next clip is held weakly while the old one fades: if its state's assets were unloaded
  // meanwhile, nothing plays.
  PutClip(clip.lock(), key);
  if (auto* s = source_.Get()) s->Play();
  SetLevel(0.0f);
  playing_ = true;
  co_await FadeInRoutine(fadeTime * 0.5f);
}

}  // namespace Corvanta::Player
