#pragma once
// The back end of last resort, always available: the engine's own VideoPlayer on a hidden
// object "VideoPlayer", rendering into a texture that the code takes. It plays ".mp4" files in
// place; a local file of another extension is first copied to "<md5>.mp4" in the temporary
// cache, and an address is accepted only when it ends in ".mp4". Bytes are refused (the front
// then writes them to such a copy itself).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/video/NativeVideoPlayerImpl.h"
#include "platform/video/VideoPlayer.h"

namespace platform {

class GameObject;

// Waits on its object's VideoPlayer for the end of preparation, successful or not, and then
// calls its completion callback once.
class PrepareWatcher final : public Component {
 public:
  std::function<void()> completion;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Complete();
  Handle<VideoPlayer> player_;
  VideoPlayer::HandlerId errorHandler_ = 0;
};

class NativeVideoPlayer_Engine final : public NativeVideoPlayerImpl {
 public:
  static bool IsAvailable() { return true; }

  NativeVideoPlayer_Engine();
  ~NativeVideoPlayer_Engine() override;

  const char* TypeName() const override { return "NativeVideoPlayer_Engine"; }
  std::shared_ptr<platform::Texture> Texture() const override { return state_->texture; }
  bool LoadLocal(const std::string& path, bool loop) override;
  bool LoadUrl(const std::string& url, bool loop) override;
  bool LoadData(base::ByteSpan data, bool loop) override;
  bool IsReady() const override { return state_->prepared; }
  void SetVolume(float volume) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Update() override {}
  void Release() override;

  // Starts preparing `address` (a path or an http(s) address).
  bool Load(const std::string& address, bool loop);
  // The engine player, or null (tests).
  VideoPlayer* videoPlayer() const { return videoPlayer_.Get(); }

 private:
  // What the watcher's completion writes; shared so that a completion after release is safe.
  struct State {
    std::shared_ptr<platform::Texture> texture;
    bool prepared = true;
  };
  Handle<GameObject> host_;
  Handle<VideoPlayer> videoPlayer_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
