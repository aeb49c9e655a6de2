#pragma once
// The engine module that plays a chapter's sound: looping music and ambience with fades and
// cross-fades that carry across states, one-shot effects and voices, and the reader's master
// volume.
//
// A scene component with four audio sources and a mixer that come with the stage (AddTo makes
// the stage's set-up). It registers with the engine (no replace, order 0) when enabled and
// unregisters when disabled.
//
//   Prepare  music and ambience through the streaming clip loader, effects, voices and the
//            stop-all commands through the full one; then the clips both loop channels still
//            play, under the keys they were fetched with, so that they stay loaded
//   Apply    one timeline event per audio command (see Apply)
//   Begin    Begin on both loop channels; UpdateModule: Tick on both
//   ApplyReaderSettings  master = 20·log10(clamp(volume, smallest float, 1)) dB and the video
//            volume; a non-finite volume counts as 1
//   OnReset  everything silent at once
//
// Effects and voices play at most once per prepared state (by command object), and not at all
// when the timeline fires them later than the clip lasts.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "player/engine/IModule.h"
#include "player/scene/LoopChannel.h"

namespace Corvanta::Player {

class Audio : public platform::Component,
              public IModule,
              public IReaderSettingsModule,
              public IResettableModule {
 public:
  // What the stage gives the component.
  struct Stage {
    platform::Handle<platform::AudioSource> _ambientAudioSource;
    platform::Handle<platform::AudioSource> _bgmAudioSource;
    platform::Handle<platform::AudioSource> _sfxAudioSource;
    platform::Handle<platform::AudioSource> _voiceAudioSource;
    std::shared_ptr<platform::AudioMixer> _mixer;
    std::string _mixerMaster;
  };

  // The stage's audio on `object`: four sources on child objects "Ambience", "Music", "SFX" and
  // "Voice", each routed to the group of that name of a mixer "Stage" whose master volume is
  // exposed as "MasterVolume"; every source at volume 1, every group at 0 dB.
  static platform::Handle<Audio> AddTo(platform::GameObject& object);

  explicit Audio(Stage stage);

  void SetActive(bool active) override;
  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) override;
  bool Apply(Timeline& timeline, const CommandPtr& command,
             const std::shared_ptr<AssetCache>& cache) override;
  void Begin(Timeline& timeline, const CommandArray& commands,
             const std::shared_ptr<AssetCache>& cache) override;
  void UpdateModule(Timeline& timeline, float dt) override;
  void ApplyReaderSettings(const ReaderTextSettings& settings) override;
  void OnReset() override;

  LoopChannel& ambient() { return ambient_; }
  LoopChannel& bgm() { return bgm_; }
  OneShotChannel& sfx() { return sfx_; }
  OneShotChannel& voice() { return voice_; }
  const Stage& stage() const { return stage_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlayAudioLoop(const std::string& name, LoopChannel& channel, float fadeTime,
                     const std::weak_ptr<AssetCache>& cache);
  void PlayAudio(const std::string& name, OneShotChannel& channel, float timeSinceEvent,
                 const std::weak_ptr<AssetCache>& cache);
  // Runs the action unless the command already ran it in this prepared state.
  template <class F>
  void Once(const CommandPtr& command, F&& action);

  Stage stage_;
  LoopChannel ambient_;
  LoopChannel bgm_;
  OneShotChannel sfx_;
  OneShotChannel voice_;
  // Commands whose one-shot ran in this prepared state, by object identity (held, so that an
  // address is never reused while it is a key).
  std::unordered_map<const Command*, CommandPtr> playedOnce_;
};

}  // namespace Corvanta::Player
