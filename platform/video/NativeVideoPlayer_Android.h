#pragma once
// The back end for Android devices that render with OpenGL ES: the app's Java player decodes
// into an external texture, and the blit plug-in copies that into an ordinary texture on the
// engine's render thread. Everything device-specific is reached through AndroidVideoPlatform.
//
// Render-thread events name their back end by a number; a process-wide registry, guarded by
// one lock, maps numbers to the back end's shared state, so an event for a back end that is
// gone does nothing, and the state an event works on lives until the event is done.
//
// Life of one back end: created (id -1) -> loaded (registered, waiting for isReady) -> sized
// (width and height known, blit asked for) -> showing (output texture wrapped, one update event
// per frame) -> released (the surface is released on the render thread when a blit existed).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/video/AndroidVideoBridge.h"
#include "platform/video/NativeVideoPlayerImpl.h"

namespace platform {

class NativeVideoPlayer_Android final : public NativeVideoPlayerImpl {
 public:
  static constexpr const char* kJavaClass = "com.quenloft.nativevideoplayer.NativeVideoPlayer";
  static constexpr const char* kBlitLibrary = "nativevideoplayerblit";

  // OpenGL ES 2 or 3 and the Java class says so; asked once, then remembered.
  static bool IsAvailable();
  // The device's side (tests: fakes). Forgets the remembered availability.
  static void SetPlatform(AndroidVideoPlatform platform);
  // Back to no device, an empty registry and fresh numbers (tests).
  static void Reset();
  // Back ends registered now (tests).
  static std::size_t RegisteredCount();

  NativeVideoPlayer_Android();
  ~NativeVideoPlayer_Android() override;

  const char* TypeName() const override { return "NativeVideoPlayer_Android"; }
  std::shared_ptr<platform::Texture> Texture() const override { return texture_; }
  bool LoadLocal(const std::string& path, bool loop) override;
  bool LoadUrl(const std::string&, bool) override { return false; }
  bool LoadData(base::ByteSpan data, bool loop) override;
  bool IsReady() const override { return texture_ != nullptr; }
  void SetVolume(float) override {}
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Update() override;
  void Release() override;

  int id() const;

  // What the render-thread events share with the main thread, under `lock`.
  struct Shared {
    std::mutex lock;
    int id = -1;
    std::shared_ptr<AndroidVideoPlayerObject> player;
    std::shared_ptr<AndroidVideoPlayerObject> pendingRelease;
    std::intptr_t blit = 0;
    std::int32_t outputTextureId = -1;
    int videoWidth = -1;
    int videoHeight = -1;
  };

 private:
  template <class Call>
  bool LoadWith(Call call);
  std::unique_ptr<AndroidVideoPlayerObject> CreatePlayerObject();

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<platform::Texture> texture_;
  bool prepared_ = true;
};

}  // namespace platform
