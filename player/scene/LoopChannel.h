#pragma once
// One looping audio source with a fade level: the music and the ambience of the Audio module.
//
// The source volume is always the cube of the level. Fades are routines of the owner component,
// one step per frame by the frame clock's delta (not the story engine's dt, which is 0 during
// the hold frames after a jump); a fade routine takes its first step when it is started, so the
// level moves in the frame of the Play or Stop that started it.
//
//   Play(clip, t)  same clip name: keep it running (a new clip object of that name takes over the
//                  sample position), fade in over t unless at full level; another clip: cross-fade
//                  (t/2 out, t/2 in) while playing, from silence over t/2 otherwise; none:
//                  Stop(t/2)
//   Stop(t)        fade out over t, then stop and remove the clip
//   Begin()        at the start of every prepared state: a stop fade goes on; a held fade routine
//                  (running or finished) is stopped and forgotten, the level left as it is;
//                  otherwise a playing channel is marked to stop at the next Tick
//   Tick(dt)       stops the source when a stop is pending (the clip stays in)
// Fade times below MinFadeTime, negative or NaN act at once.
#include <memory>
#include <string>

#include "base/Nullable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioClip;
}

namespace Corvanta::Player {

class LoopChannel {
 public:
  static constexpr float MinFadeTime = 0.05f;

  // Sets the source to loop. Both are held by handle; a destroyed one makes the channel silent.
  LoopChannel(platform::Component* owner, platform::AudioSource* source);

  // `key` is the asset key the clip was fetched with (CurrentClipKey gives it back).
  void Play(const std::shared_ptr<platform::AudioClip>& clip, float fadeTime,
            const std::string& key = {});
  void Stop(float fadeTime);
  void Begin();
  void Tick(float dt);

  // The name of the source's clip, or none.
  base::NullableString CurrentClipName() const;
  // The asset key the source's clip was fetched with (its name when none was given), or none.
  base::NullableString CurrentClipKey() const;

  float level() const { return level_; }
  bool playing() const { return playing_; }
  bool stopPending() const { return stopPending_; }
  bool fadingOut() const { return fadingOut_; }
  // A fade routine is held (it may have finished).
  bool holdsRoutine() const { return holdsRoutine_; }
  platform::AudioSource* source() const { return source_.Get(); }

 private:
  platform::Routine FadeInRoutine(float fadeTime);
  platform::Routine FadeOutRoutine(float fadeTime);
  platform::Routine FadeRoutine(std::weak_ptr<platform::AudioClip> clip, std::string key,
                                float fadeTime);
  void Hold(platform::Routine routine);
  void ForgetRoutine();
  void SetLevel(float level);
  void StopAndRemoveClip();
  void PutClip(const std::shared_ptr<platform::AudioClip>& clip, const std::string& key);

  platform::Handle<platform::Component> owner_;
  platform::Handle<platform::AudioSource> source_;
  platform::RoutineHandle routine_;
  bool holdsRoutine_ = false;
  bool playing_ = false;
  bool stopPending_ = false;
  bool fadingOut_ = false;
  float level_ = 1.0f;
  std::string key_;  // of the clip put into the source
};

// A source for one-shot effects or voices.
class OneShotChannel {
 public:
  explicit OneShotChannel(platform::AudioSource* source) : source_(source) {}
  void PlayOneShot(const std::shared_ptr<platform::AudioClip>& clip) {
    if (auto* s = source_.Get()) s->PlayOneShot(clip);
  }
  void Stop() {
    if (auto* s = source_.Get()) s->Stop();
  }
  platform::AudioSource* source() const { return source_.Get(); }

 private:
  platform::Handle<platform::AudioSource> source_;
};

}  // namespace Corvanta::Player
