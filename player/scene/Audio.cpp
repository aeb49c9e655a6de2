/*
 * Turns audio commands into timeline events that drive two looping channels and two one-shot
 * channels. Prepare requests the clips from a cache, Apply schedules the events, and when an event
 * fires it looks its clip up in that cache by name. Begin and UpdateModule pass on to the loop
 * channels alone. The set of commands already played is shared by the one-shot events and emptied
 * by Prepare and OnReset.
 */
#include "player/scene/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/media/NativeVideoPlayer.h"
#include "player/data/AssetCache.h"
#include "player/data/AudioClipLoader.h"
#include "player/engine/Engine.h"
#include "player/engine/ReaderTextSettings.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Audio/PlayAmbient.h"
#include "player/model/commands/Audio/PlayBGM.h"
#include "player/model/commands/Audio/PlayCommand.h"
#include "player/model/commands/Audio/PlaySFX.h"
#include "player/model/commands/Audio/PlayVoice.h"
#include "player/model/commands/Audio/StopAllSFX.h"
#include "player/model/commands/Audio/StopAllVoices.h"
#include "player/model/commands/Audio/StopAmbient.h"
#include "player/model/commands/Audio/StopBGM.h"

namespace Corvanta::Player {

namespace AudioCommands = Commands::Audio;

platform::Handle<Audio> Audio::AddTo(platform::GameObject& object) {
  Stage stage;
  stage._mixer = platform::AudioMixer::Create("Stage");
  stage._mixer->ExposeVolume("MasterVolume", stage._mixer->master());
  stage._mixerMaster = "MasterVolume";
  // Makes one child object, its audio source and a mixer group under the same name. It uses the
  // stage's mixer, so that has to exist before the first call.
  auto source = [&](const char* name) {
    platform::GameObject* child = platform::GameObject::Create(name, &object).Get();
    platform::AudioSource* s = child->AddComponent<platform::AudioSource>().Get();
    s->SetOutputGroup(stage._mixer->AddGroup(name));
    return s;
  };
  stage._ambientAudioSource = source("Ambience");
  stage._bgmAudioSource = source("Music");
  stage._sfxAudioSource = source("SFX");
  stage._voiceAudioSource = source("Voice");
  return object.AddComponent<Audio>(std::move(stage));
}

// The channels take their sources from stage_, not from the moved-from parameter. This relies on
// stage_ being declared before them, since members are initialised in declaration order.
Audio::Audio(Stage stage)
    : stage_(std::move(stage)),
      ambient_(this, stage_._ambientAudioSource.Get()),
      bgm_(this, stage_._bgmAudioSource.Get()),
      sfx_(stage_._sfxAudioSource.Get()),
      voice_(stage_._voiceAudioSource.Get()) {}

void Audio::OnEnable() { Engine::RegisterModule(this, false, 0); }

void Audio::OnDisable() { Engine::UnregisterModule(this); }

void Audio::SetActive(bool active) { gameObject().SetActive(active); }

void Audio::Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) {
  // Cleared before the cache check, so one-shots can run again even when there is no cache to
  // fill.
  playedOnce_.clear();
  if (!cache) return;
  for (const auto& command : commands) {
    auto play = std::dynamic_pointer_cast<AudioCommands::PlayCommand>(command);
    if (!play) continue;
    const std::string name = base::OrEmpty(play->name);
    if (std::dynamic_pointer_cast<AudioCommands::PlayBGM>(command) ||
        std::dynamic_pointer_cast<AudioCommands::PlayAmbient>(command)) {
      cache->Request<StreamingAudioClipLoader>(name);
    } else {
      cache->Request<AudioClipLoader>(name);
    }
  }
  // The clips still playing, under the keys they came with, so that the next cache takes them
  // over and a fade-out across the state change is not cut.
  for (const LoopChannel* channel : {&ambient_, &bgm_}) {
    // Uses the key the clip was fetched under, since the new state's commands need not name it.
    if (const auto key = channel->CurrentClipKey()) cache->Request<StreamingAudioClipLoader>(*key);
  }
}

template <class F>
void Audio::Once(const CommandPtr& command, F&& action) {
  // The command is recorded before the action runs, so a sound skipped for being late or for
  // lacking a clip still counts as played and is not tried again in this state.
  if (!playedOnce_.emplace(command.get(), command).second) return;
  action();
}

bool Audio::Apply(Timeline& timeline, const CommandPtr& command,
                  const std::shared_ptr<AssetCache>& cache) {
  // The events outlive neither this component nor the cache they read from.
  const std::weak_ptr<void> alive = AliveToken();
  // Held weakly so that a scheduled event does not keep the cache alive; PlayAudioLoop and
  // PlayAudio lock it when the event fires.
  const std::weak_ptr<AssetCache> weakCache = cache;
  auto add = [&](auto effect) {
    // Each effect captures a raw this, so the alive token is tested before the effect touches the
    // component. The always-true result lets each branch below report its command as handled.
    timeline.AddEvent(command->id, command->startTime, [alive, effect](float timeSinceEvent) {
      if (!alive.expired()) effect(timeSinceEvent);
    });
    return true;
  };
  if (auto c = std::dynamic_pointer_cast<AudioCommands::PlayAmbient>(command)) {
    // Loop events ignore how late they are and do not go through Once, so every firing reaches the
    // channel, which gets the name along with the clip.
    return add([this, c, weakCache](float) {
      PlayAudioLoop(base::OrEmpty(c->name), ambient_, c->fadeTime, weakCache);
    });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::StopAmbient>(command)) {
    return add([this, c](float) { ambient_.Stop(c->fadeTime); });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::PlayBGM>(command)) {
    return add([this, c, weakCache](float) {
      PlayAudioLoop(base::OrEmpty(c->name), bgm_, c->fadeTime, weakCache);
    });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::StopBGM>(command)) {
    return add([this, c](float) { bgm_.Stop(c->fadeTime); });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::PlaySFX>(command)) {
    // The lateness is passed on so that PlayAudio can compare it with the clip's length.
    return add([this, c, weakCache](float late) {
      Once(c, [&] { PlayAudio(base::OrEmpty(c->name), sfx_, late, weakCache); });
    });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::StopAllSFX>(command)) {
    return add([this, c](float) { Once(c, [&] { sfx_.Stop(); }); });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::PlayVoice>(command)) {
    return add([this, c, weakCache](float late) {
      Once(c, [&] { PlayAudio(base::OrEmpty(c->name), voice_, late, weakCache); });
    });
  }
  if (auto c = std::dynamic_pointer_cast<AudioCommands::StopAllVoices>(command)) {
    return add([this, c](float) { Once(c, [&] { voice_.Stop(); }); });
  }
  // Not one of the commands handled here: no event was added.
  return false;
}

void Audio::PlayAudioLoop(const std::string& name, LoopChannel& channel, float fadeTime,
                          const std::weak_ptr<AssetCache>& cache) {
  // The locked pointer keeps the cache alive during the lookup. If the cache is gone, the channel
  // is still called, with a null clip and the requested name.
  const auto c = cache.lock();
  channel.Play(c ? c->Get<platform::AudioClip>(name) : nullptr, fadeTime, name);
}

void Audio::PlayAudio(const std::string& name, OneShotChannel& channel, float timeSinceEvent,
                      const std::weak_ptr<AssetCache>& cache) {
  // With a 2 second clip, an event 1.5 seconds late still plays it in full, while one exactly 2
  // seconds late is dropped. A missing cache or clip means silence.
  const auto c = cache.lock();
  const auto clip = c ? c->Get<platform::AudioClip>(name) : nullptr;
  // Played from its start even when late; skipped once its whole length has passed.
  if (clip && timeSinceEvent < clip->Length()) channel.PlayOneShot(clip);
}

void Audio::Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) {
  ambient_.Begin();
  bgm_.Begin();
}

void Audio::UpdateModule(Timeline&, float dt) {
  ambient_.Tick(dt);
  bgm_.Tick(dt);
}

void Audio::ApplyReaderSettings(const ReaderTextSettings& settings) {
  // A damaged settings file can hold anything: what is not a number is the default volume.
  const float volume = std::isfinite(settings.volume) ? settings.volume : 1.0f;
  // The lower bound keeps log10 finite at volume 0, which becomes roughly -897 dB instead of minus
  // infinity. Volume 1 gives 0 dB and 0.5 about -6 dB.
  const float clamped = std::clamp(volume, std::numeric_limits<float>::denorm_min(), 1.0f);
  if (stage_._mixer && !stage_._mixer->SetFloat(stage_._mixerMaster, 20.0f * std::log10(clamped))) {
    base::LogError("Audio: the mixer has no parameter " + stage_._mixerMaster);
  }
  // The video player receives the volume before clamping, so 0 arrives as exactly 0.
  platform::NativeVideoPlayer::SetVolume(volume);
}

void Audio::OnReset() {
  // Forgetting the played commands lets the same command objects sound again after a reset without
  // a new Prepare.
  playedOnce_.clear();
  ambient_.Stop(0.0f);
  bgm_.Stop(0.0f);
  sfx_.Stop();
  voice_.Stop();
}

}  // namespace Corvanta::Player
