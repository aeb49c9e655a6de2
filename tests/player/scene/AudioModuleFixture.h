#pragma once
// The Audio module on a stage with the real engine (an EngineComponent with the General module)
// at 60 frames per second through the platform's frame loop, clips written as WAV files into a
// private folder served by a directory provider, and the mix captured block by block.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/media/NativeVideoPlayer.h"
#include "player/data/AssetCache.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/data/ResourceProvider.h"
#include "player/engine/EngineComponent.h"
#include "player/engine/General.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Audio/PlayAmbient.h"
#include "player/model/commands/Audio/PlayBGM.h"
#include "player/model/commands/Audio/PlaySFX.h"
#include "player/model/commands/Audio/PlayVoice.h"
#include "player/model/commands/Audio/StopAllSFX.h"
#include "player/model/commands/Audio/StopAllVoices.h"
#include "player/model/commands/Audio/StopAmbient.h"
#include "player/model/commands/Audio/StopBGM.h"
#include "player/model/commands/Jump.h"
#include "player/scene/Audio.h"
#include "support/AudioMix.h"
#include "support/ChapterBuilder.h"
#include "support/TempFolder.h"

namespace audiotest {

using namespace Corvanta::Player;
namespace A = Corvanta::Player::Commands::Audio;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRate = 48000;

// Music A: a 440 Hz sine of amplitude 0.5; music B: 660 Hz of 0.25; both 8 s. Effect: 1 kHz of
// 0.5 for 2 s.
constexpr float kAmplitudeA = 0.5f;
constexpr float kAmplitudeB = 0.25f;

using chaptertest::Make;
template <class T>
std::shared_ptr<T> Play(const std::string& id, float at, const std::string& name,
                        float fadeTime = 0) {
  auto c = Make<T>(id, at);
  c->name = name;
  if constexpr (requires { c->fadeTime; }) c->fadeTime = fadeTime;
  return c;
}
inline std::shared_ptr<A::StopBGM> StopBgm(const std::string& id, float at, float fadeTime) {
  auto c = Make<A::StopBGM>(id, at);
  c->fadeTime = fadeTime;
  return c;
}
inline std::shared_ptr<Commands::Jump> JumpCmd(const std::string& id, float at,
                                               const std::string& next) {
  auto c = Make<Commands::Jump>(id, at);
  c->nextID = next;
  return c;
}
// A command no module handles: it stays a jump target.
class Label : public Command {};

class AudioModule : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetStatics();
    platform::App::Reset();
    platform::AudioEngine::ResetShared();
    platform::NativeVideoPlayer::Reset();
    ResourceProvider::ResetProvider();
    WriteSine("music-a.wav", 440.0, kAmplitudeA, 8.0);
    WriteSine("music-b.wav", 660.0, kAmplitudeB, 8.0);
    WriteSine("fx.wav", 1000.0, 0.5f, 2.0);
    ResourceProvider::SetProvider(std::make_shared<DirectoryResourceProvider>(folder.path()));
    capture = std::make_shared<platform::testing::CaptureAudioOutput>();
    platform::AudioEngine::Shared().SetOutput(capture);
    platform::GameObject* stage = platform::GameObject::Create("Stage").Get();
    engineComponent = stage->AddComponent<EngineComponent>().Get();
    stage->AddComponent<General>();
    audio = Audio::AddTo(*stage).Get();
  }
  void TearDown() override {
    platform::App::Reset();
    platform::AudioEngine::ResetShared();
    ResourceProvider::ResetProvider();
    platform::NativeVideoPlayer::Reset();
    Engine::ResetStatics();
  }

  void WriteSine(const std::string& file, double frequency, float amplitude, double seconds) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open((folder / file).c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr);
    const auto frames = static_cast<std::int64_t>(seconds * kRate);
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i) {
      data[static_cast<std::size_t>(i)] =
          amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
    }
    sf_writef_float(out, data.data(), frames);
    sf_close(out);
  }

  void Start(std::vector<chaptertest::StateCommands> states) {
    Engine::SetChapter(chaptertest::MakeChapter("ch", std::move(states)), nullptr);
    Engine::Load(std::nullopt, nullptr);
  }
  void Frame(float dt = kFrame) { platform::App::Current().Tick(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` holds after one; the frames run, or -1 after `max`.
  int FramesUntil(const std::function<bool()>& done, int max = 1000) {
    for (int i = 1; i <= max; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }
  Engine& engine() { return engineComponent->engine(); }
  // Output frames captured so far.
  std::int64_t Now() const { return capture->frames(); }
  // RMS of the left channel over [first, first + count) output frames.
  double Rms(std::int64_t first, std::int64_t count) const {
    return platform::testing::Rms(capture->samples, 0, first, count);
  }
  static double FullRms(float amplitude) { return amplitude / std::sqrt(2.0); }

  platform::testing::TempFolder folder;
  std::shared_ptr<platform::testing::CaptureAudioOutput> capture;
  EngineComponent* engineComponent = nullptr;
  Audio* audio = nullptr;
};

}  // namespace audiotest
