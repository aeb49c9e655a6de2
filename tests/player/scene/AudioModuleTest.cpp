// The Audio module with the real engine: registration, preparation, the two Begins of a state,
// clips across states, one-shots and the reader's volume.
#include <gtest/gtest.h>

#include <limits>

#include "AudioModuleFixture.h"
#include "player/data/AudioClipLoader.h"
#include "player/scene/StageBuilder.h"

namespace audiotest {
namespace {

TEST_F(AudioModule, Audio_RegistersOnEnableAndStartsAtUnityGain) {
  const auto modules = Engine::Modules();
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[1], static_cast<IModule*>(audio));  // order 0: after General
  const Audio::Stage& stage = audio->stage();
  for (const auto& source : {stage._ambientAudioSource, stage._bgmAudioSource,
                             stage._sfxAudioSource, stage._voiceAudioSource}) {
    ASSERT_TRUE(source);
    EXPECT_EQ(source->volume(), 1.0f);
    ASSERT_NE(source->outputGroup(), nullptr);
    EXPECT_EQ(source->outputGroup()->Gain(), 1.0f);
  }
  EXPECT_TRUE(audio->ambient().source()->loop());
  EXPECT_TRUE(audio->bgm().source()->loop());
  float master = -1;
  ASSERT_TRUE(stage._mixer->GetFloat(stage._mixerMaster, master));
  EXPECT_EQ(master, 0.0f);

  audio->SetEnabled(false);
  EXPECT_EQ(Engine::Modules().size(), 1u);
  audio->SetEnabled(true);
  audio->SetActive(false);
  EXPECT_FALSE(audio->gameObject().activeSelf());
  audio->SetActive(true);
  EXPECT_EQ(Engine::Modules().size(), 2u);
}

TEST_F(AudioModule, Audio_TheStageBuilderPutsItOnTheStage) {
  const auto stage = Scene2D::StageBuilder::Build();
  ASSERT_TRUE(stage.audio);
  EXPECT_EQ(stage.audio->gameObject().name(), "Audio");
  EXPECT_EQ(stage.audio->gameObject().parent(), stage.object.Get());
  EXPECT_NE(stage.audio->gameObject().FindChild("Music"), nullptr);
  EXPECT_EQ(stage.audio->stage()._mixerMaster, "MasterVolume");
  EXPECT_EQ(stage.audio->stage()._bgmAudioSource->outputGroup(),
            stage.audio->stage()._mixer->FindGroup("Music"));
}

TEST_F(AudioModule, Prepare_RequestsMusicStreamedAndEffectsFull) {
  auto cache = std::make_shared<AssetCache>();
  audio->Prepare({Play<A::PlayBGM>("m", 0, "music-a.wav"), Play<A::PlayAmbient>("am", 0, "amb.ogg"),
                  Play<A::PlaySFX>("s", 0, "fx.wav"), Play<A::PlayVoice>("v", 0, "line.ogg"),
                  Play<A::StopAllSFX>("x", 0, "stop-fx"), Play<A::StopAllVoices>("y", 0, ""),
                  StopBgm("sb", 0, 1)},
                 cache);
  auto kind = [&](const std::string& key) {
    const auto* e = cache->Entry(key);
    return e ? e->kind : std::type_index(typeid(void));
  };
  EXPECT_EQ(kind("music-a.wav"), std::type_index(typeid(StreamingAudioClipLoader)));
  EXPECT_EQ(kind("amb.ogg"), std::type_index(typeid(StreamingAudioClipLoader)));
  EXPECT_EQ(kind("fx.wav"), std::type_index(typeid(AudioClipLoader)));
  EXPECT_EQ(kind("line.ogg"), std::type_index(typeid(AudioClipLoader)));
  EXPECT_EQ(kind("stop-fx"), std::type_index(typeid(AudioClipLoader)));
  EXPECT_EQ(cache->Count(), 5u);  // the empty name registers nothing
}

// A clip fetched from the web is named by its address, not by the key it was requested with; the
// next state must ask for the key, or the cache would not hand the clip over.
TEST_F(AudioModule, Prepare_AsksForThePlayingClipsByTheKeysTheyCameWith) {
  auto music =
      platform::testing::ConstantClip("https://cdn.invalid/m/music-a.wav", 48000, 48000, 0.1f);
  auto ambience = platform::testing::ConstantClip("file:///data/amb.ogg", 48000, 48000, 0.1f);
  audio->bgm().Play(music, 0, "music-a.wav");
  audio->ambient().Play(ambience, 0, "amb.ogg");
  EXPECT_EQ(audio->bgm().CurrentClipName(), "https://cdn.invalid/m/music-a.wav");
  auto cache = std::make_shared<AssetCache>();
  audio->Prepare({}, cache);
  EXPECT_EQ(cache->Count(), 2u);
  for (const char* key : {"music-a.wav", "amb.ogg"}) {
    const auto* entry = cache->Entry(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(entry->kind, std::type_index(typeid(StreamingAudioClipLoader)));
  }
  // A stopped channel keeps nothing loaded.
  audio->bgm().Stop(0);
  auto next = std::make_shared<AssetCache>();
  audio->Prepare({}, next);
  EXPECT_EQ(next->Count(), 1u);
}

// The engine calls Begin twice when a state is prepared: once when the timeline is positioned
// at its start and again when its first step fires time 0. Built literally, music started with a
// fade is forgotten by the first call (its routine) and marked to stop by the second, so it stops
// on the first frame of the next state that does not play it.
TEST_F(AudioModule, Begin_FadedMusicStopsOnTheFirstFrameOfAStateThatDoesNotPlayIt) {
  Start({{"s1", {Play<A::PlayBGM>("m", 0, "music-a.wav", 1.0f), JumpCmd("j", 2.0f, "s2")}},
         {"s2", {Make<Label>("l2", 0), JumpCmd("j2", 5.0f, "s3")}},
         {"s3", {Make<Label>("l3", 0)}}});
  ASSERT_GE(FramesUntil([&] { return audio->bgm().playing() && audio->bgm().level() >= 1.0f; }), 1);
  EXPECT_TRUE(audio->bgm().source()->isPlaying());
  const int frames = FramesUntil([&] { return engine().CurrentTimeline()->HasEvent("l2"); });
  ASSERT_GE(frames, 1);
  // The frame of the jump prepared s2, ran both Begins and the Tick: the music has stopped.
  EXPECT_FALSE(audio->bgm().playing());
  EXPECT_FALSE(audio->bgm().source()->isPlaying());
  EXPECT_EQ(audio->bgm().CurrentClipName(), "music-a.wav");  // the clip stays in
  const std::int64_t at = Now();
  Frames(2);
  EXPECT_EQ(Rms(at, Now() - at), 0.0);
}

TEST_F(AudioModule, Begin_TheSamePlayAtTheNextStateStartKeepsTheMusicRunning) {
  Start({{"s1", {Play<A::PlayBGM>("m", 0, "music-a.wav", 1.0f), JumpCmd("j", 2.0f, "s2")}},
         {"s2", {Play<A::PlayBGM>("m2", 0, "music-a.wav", 1.0f), Make<Label>("l2", 0)}}});
  ASSERT_GE(FramesUntil([&] { return engine().CurrentTimeline()->HasEvent("l2"); }), 1);
  const std::int64_t at = Now();
  const std::int64_t position = audio->bgm().source()->timeSamples();
  Frames(30);
  EXPECT_TRUE(audio->bgm().playing());
  EXPECT_EQ(audio->bgm().source()->timeSamples(), position + 30 * 800);  // no restart
  // No gap: every 800-frame block has the music at full level.
  for (int block = 0; block < 30; ++block) {
    EXPECT_NEAR(Rms(at + block * 800, 800), FullRms(kAmplitudeA), 0.01) << block;
  }
}

// A jump back into an earlier segment of the state replays it from its start, and with it the
// Begin event (once: the timeline is not prepared again). The first such jump after a faded
// start only forgets the finished fade, so the music plays on; the next one finds no fade held
// and marks it to stop: it stops in the frame of the jump and starts again from its beginning,
// at full level, when the replay passes its PlayBGM.
TEST_F(AudioModule, Begin_InStateBackwardJumpsForgetTheFadeThenStopTheMusic) {
  // The jump at 0.2 s ends the first segment, so that "back" lies in an earlier one.
  Start({{"s1",
          {Make<Label>("back", 0.1f), JumpCmd("j0", 0.2f, "go"), Make<Label>("go", 0.3f),
           Play<A::PlayBGM>("m", 1.0f, "music-a.wav", 1.0f), JumpCmd("j", 3.0f, "back")}}});
  const auto timeline = engine().CurrentTimeline();
  auto jumpedBack = [&] {
    EXPECT_GE(FramesUntil([&] { return timeline->time() >= 2900; }, 400), 1);
    return FramesUntil([&] { return timeline->time() < 2000; }, 400) >= 1;
  };
  ASSERT_TRUE(jumpedBack());
  EXPECT_TRUE(audio->bgm().playing());
  EXPECT_FALSE(audio->bgm().holdsRoutine());
  EXPECT_FALSE(audio->bgm().stopPending());
  const std::int64_t position = audio->bgm().source()->timeSamples();
  EXPECT_GT(position, 90000);  // about two seconds in, not restarted
  ASSERT_GE(FramesUntil([&] { return timeline->time() >= 1100; }, 200), 1);
  EXPECT_GT(audio->bgm().source()->timeSamples(), position);  // its PlayBGM changed nothing

  ASSERT_TRUE(jumpedBack());
  EXPECT_FALSE(audio->bgm().playing());
  EXPECT_FALSE(audio->bgm().source()->isPlaying());
  EXPECT_EQ(audio->bgm().source()->timeSamples(), 0);
  EXPECT_EQ(audio->bgm().CurrentClipName(), "music-a.wav");
  ASSERT_GE(FramesUntil([&] { return audio->bgm().playing(); }, 200), 1);
  EXPECT_GE(timeline->time(), 1000);
  EXPECT_EQ(audio->bgm().level(), 1.0f);
  EXPECT_FALSE(audio->bgm().holdsRoutine());
  const std::int64_t at = Now();
  Frame();
  EXPECT_NEAR(Rms(at, 800), FullRms(kAmplitudeA), 0.01);
  EXPECT_EQ(audio->bgm().source()->timeSamples(), 800);  // from its start
}

// A stop fade that runs across two state changes keeps its clip: each new state asks for the
// clip still playing under the key it was fetched with, so the cache hands it over.
TEST_F(AudioModule, Prepare_KeepsAFadingClipLoadedAcrossStates) {
  Start({{"s1", {Play<A::PlayBGM>("m", 0, "music-a.wav"), JumpCmd("j", 0.5f, "s2")}},
         {"s2", {StopBgm("stop", 0, 2.0f), JumpCmd("j2", 0.5f, "s3")}},
         {"s3", {Make<Label>("l3", 0)}}});
  ASSERT_GE(FramesUntil([&] { return audio->bgm().fadingOut(); }), 1);
  const auto clip = audio->bgm().source()->clip();
  ASSERT_NE(clip, nullptr);
  const std::int64_t at = Now();
  ASSERT_GE(FramesUntil([&] { return engine().CurrentTimeline()->HasEvent("l3"); }), 1);
  EXPECT_EQ(audio->bgm().source()->clip(), clip);  // the same object, not unloaded
  EXPECT_FALSE(clip->IsDestroyed());
  ASSERT_GE(FramesUntil([&] { return !audio->bgm().playing(); }, 200), 1);
  // The fade sounded throughout: every block until near its end has the music in it.
  const std::int64_t fadeFrames = Now() - at;
  EXPECT_NEAR(static_cast<double>(fadeFrames), 2.0 * kRate, 3 * 800.0);
  for (std::int64_t block = 0; block + 1 < (fadeFrames - 8000) / 800; ++block) {
    ASSERT_GT(Rms(at + block * 800, 800), 1e-4) << block;
  }
}

// A provider change unloads the old state's clips once the new state has loaded: the music that
// was playing goes silent cleanly, and the new state's PlayBGM plays the clip loaded anew.
TEST_F(AudioModule, Clip_UnloadedWhilePlayingStopsCleanly) {
  Start({{"s1", {Play<A::PlayBGM>("m", 0, "music-a.wav"), JumpCmd("j", 0.5f, "s2")}},
         {"s2", {Play<A::PlayBGM>("m2", 1.0f, "music-a.wav"), Make<Label>("l2", 0)}}});
  ASSERT_GE(FramesUntil([&] { return audio->bgm().source()->isPlaying(); }), 1);
  auto old = audio->bgm().source()->clip();
  ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(folder.path()));
  ASSERT_GE(FramesUntil([&] { return engine().CurrentTimeline()->HasEvent("l2"); }), 1);
  EXPECT_TRUE(old->IsDestroyed());
  old.reset();
  const std::int64_t at = Now();
  Frames(30);
  EXPECT_EQ(Rms(at, Now() - at), 0.0);
  EXPECT_EQ(audio->bgm().source()->clip(), nullptr);
  ASSERT_GE(FramesUntil([&] { return audio->bgm().source()->isPlaying(); }, 120), 1);
  const std::int64_t again = Now();
  Frame();
  EXPECT_NEAR(Rms(again, 800), FullRms(kAmplitudeA), 0.01);
}

TEST_F(AudioModule, OnReset_SilencesEverythingAtOnce) {
  Start(
      {{"s1",
        {Play<A::PlayBGM>("m", 0, "music-a.wav", 1.0f), Play<A::PlayAmbient>("a", 0, "music-b.wav"),
         Play<A::PlaySFX>("s", 0, "fx.wav"), Play<A::PlayVoice>("v", 0, "fx.wav")}}});
  Frames(20);
  const Audio::Stage& stage = audio->stage();
  EXPECT_TRUE(stage._sfxAudioSource->isPlaying());
  EXPECT_TRUE(stage._voiceAudioSource->isPlaying());
  Engine::Reset();
  for (const auto& s : {stage._ambientAudioSource, stage._bgmAudioSource, stage._sfxAudioSource,
                        stage._voiceAudioSource}) {
    EXPECT_FALSE(s->isPlaying());
  }
  EXPECT_FALSE(audio->bgm().holdsRoutine());
  EXPECT_EQ(audio->bgm().CurrentClipName(), std::nullopt);
  const std::int64_t at = Now();
  Frame();
  EXPECT_EQ(Rms(at, 800), 0.0);
}

}  // namespace
}  // namespace audiotest
