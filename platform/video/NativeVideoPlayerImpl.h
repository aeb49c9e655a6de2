#pragma once
// One video back end as the native video player front drives it (see NativeVideoPlayerFront):
// it opens a clip, renders its pictures into a texture and answers the controls. A new video
// always gets a new back-end object.
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "platform/media/Texture.h"

namespace platform {

class NativeVideoPlayerImpl {
 public:
  virtual ~NativeVideoPlayerImpl() = default;

  // The type's name, for log lines ("NativeVideoPlayer_Engine").
  virtual const char* TypeName() const = 0;

  // The texture the back end renders into, or null.
  virtual std::shared_ptr<platform::Texture> Texture() const = 0;
  // Each load answers whether the back end took the video.
  virtual bool LoadLocal(const std::string& path, bool loop) = 0;
  virtual bool LoadUrl(const std::string& url, bool loop) = 0;
  virtual bool LoadData(base::ByteSpan data, bool loop) = 0;
  // True when a picture can be shown (each back end says what that means).
  virtual bool IsReady() const = 0;
  // 0 to 1.
  virtual void SetVolume(float volume) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // Per-frame work, on the main thread.
  virtual void Update() = 0;
  // Frees everything the back end holds.
  virtual void Release() = 0;
};

}  // namespace platform
