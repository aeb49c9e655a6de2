#pragma once
// The app's video player: the implementation of platform::NativeVideoPlayer. One object plays
// one video through a back end (NativeVideoPlayerImpl) chosen once per process, the first
// available of Apple, Android and VLC, else the engine's own player; each load makes a new
// back-end object, driven once per frame by a "VideoPlayer" object that the load creates.
//
// Install() makes it the factory of platform::NativeVideoPlayer; NativeVideoPlayer::SetVolume
// then sets the process-wide volume, applied at once to every loaded player (its own volume
// times the global one).
//
// A load's ready callback is called exactly once: at once when the load fails, with the first
// picture when it succeeds, or at release if that comes first. A load with an empty path or
// without any back end returns false without calling it.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/media/NativeVideoPlayer.h"
#include "platform/video/NativeVideoPlayerImpl.h"

namespace platform {

class GameObject;
class NativeVideoPlayerFront;

// The per-frame driver on the "VideoPlayer" object of a load.
class NativeVideoPlayerBehaviour final : public Component {
 public:
  NativeVideoPlayerFront* player = nullptr;

 protected:
  void Update() override;
};

class NativeVideoPlayerFront final : public NativeVideoPlayer {
 public:
  using BackEndFactory = std::function<std::unique_ptr<NativeVideoPlayerImpl>()>;

  // Makes this class the factory of platform::NativeVideoPlayer.
  static void Install();
  // Runs the back-end choice once; whether a back end is available.
  static bool StaticInit();
  // Tests: use this back end from now on instead of the choice (null: none available).
  static void UseBackEnd(BackEndFactory factory);
  // Forgets the choice and the loaded players (tests).
  static void Reset();
  static bool UsingEngineBackEnd();

  NativeVideoPlayerFront() = default;
  ~NativeVideoPlayerFront() override;

  bool Load(const std::string& path, bool loop, ReadyCallback onLoaded) override;
  bool Load(base::ByteSpan data, bool loop, ReadyCallback onLoaded) override;
  void Play() override;
  void Pause() override;
  int Width() const override;
  int Height() const override;
  std::shared_ptr<platform::Texture> Texture() const override { return texture_; }
  void Release() override;
  // The per-frame step.
  void Update();

  bool playing() const { return playing_; }
  bool prepared() const { return prepared_; }
  // The back end of the current video, or null (tests).
  NativeVideoPlayerImpl* backEnd() const { return impl_.get(); }
  GameObject* host() const;

 private:
  bool LoadPath(const std::string& path, bool loop, ReadyCallback& onLoaded);
  void Finish(ReadyCallback onLoaded);
  static void CallOnce(ReadyCallback& callback);
  // The installed volume setter: the global volume reaches every loaded player.
  static void ApplyGlobalVolume(float volume);

  std::unique_ptr<NativeVideoPlayerImpl> impl_;
  Handle<GameObject> host_;
  std::shared_ptr<platform::Texture> texture_;
  bool playing_ = false;
  bool prepared_ = true;
  ReadyCallback onLoaded_;
  float volume_ = 1.0f;
};

}  // namespace platform
