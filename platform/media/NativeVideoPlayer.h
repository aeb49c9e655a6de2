#pragma once
// The app's video player front as the layers above see it: one instance plays one video into
// a texture. The implementation with its back ends (platform/video, NativeVideoPlayerFront)
// installs a factory at start-up; until then Create gives null and video nodes show nothing.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/Bytes.h"
#include "platform/media/Texture.h"

namespace platform {

class NativeVideoPlayer {
 public:
  using ReadyCallback = std::function<void()>;
  using Factory = std::function<std::unique_ptr<NativeVideoPlayer>()>;
  using VolumeSetter = std::function<void(float)>;

  virtual ~NativeVideoPlayer() = default;

  // Opens a local file or an http(s) address. False at once (without onReady) for an empty
  // path or no back end; a file that cannot be opened calls onReady and gives false. On
  // success onReady is called once the first frame is there.
  virtual bool Load(const std::string& path, bool loop, ReadyCallback onReady) = 0;
  // The same for the video file's bytes.
  virtual bool Load(base::ByteSpan data, bool loop, ReadyCallback onReady) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Size of Texture(), 0 when there is none.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The current frame; null until the video is prepared.
  virtual std::shared_ptr<platform::Texture> Texture() const = 0;
  // Lets go of the video; a pending ready callback is called once.
  virtual void Release() = 0;

  // A new player from the installed factory, or null when none is installed.
  static std::unique_ptr<NativeVideoPlayer> Create() {
    return State().factory ? State().factory() : nullptr;
  }
  // Process-wide video volume, applied to every loaded player by the implementation.
  static void SetVolume(float volume) {
    State().volume = volume;
    if (State().volumeSetter) State().volumeSetter(volume);
  }
  static float Volume() { return State().volume; }

  static void Install(Factory factory, VolumeSetter volumeSetter) {
    State().factory = std::move(factory);
    State().volumeSetter = std::move(volumeSetter);
  }
  static void Reset() { State() = {}; }

 private:
  struct Installed {
    Factory factory;
    VolumeSetter volumeSetter;
    float volume = 1.0f;
  };
  static Installed& State() {
    static Installed installed;
    return installed;
  }
};

}  // namespace platform
