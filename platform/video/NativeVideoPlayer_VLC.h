#pragma once
// A back end over libvlc, looked up at run time (the library is optional and never linked):
// local files only, decoded by libvlc into a 24-bit RGB buffer that is copied into the
// texture each frame. IsAvailable is false, so the front never chooses it; it is complete
// and tested on its own.
//
// libvlc's decoding threads call the lock, unlock and format callbacks; the frame lock is held
// from lock to unlock, and the main thread's copy in Update holds the same lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/video/NativeVideoPlayerImpl.h"

namespace platform {

// The libvlc functions this back end calls, by their published signatures.
struct VlcApi {
  using LockCb = void* (*)(void* opaque, void** planes);
  using UnlockCb = void (*)(void* opaque, void* picture, void* const* planes);
  using DisplayCb = void (*)(void* opaque, void* picture);
  using FormatCb = unsigned (*)(void** opaque, char* chroma, unsigned* width, unsigned* height,
                                unsigned* pitches, unsigned* lines);
  using CleanupCb = void (*)(void* opaque);

  void* (*libvlc_new)(int argc, const char* const* argv) = nullptr;
  void (*libvlc_release)(void* instance) = nullptr;
  void* (*libvlc_media_new_path)(void* instance, const char* path) = nullptr;
  void (*libvlc_media_release)(void* media) = nullptr;
  void* (*libvlc_media_player_new_from_media)(void* media) = nullptr;
  void (*libvlc_media_player_release)(void* player) = nullptr;
  int (*libvlc_media_player_play)(void* player) = nullptr;
  void (*libvlc_media_player_pause)(void* player) = nullptr;
  void (*libvlc_media_player_stop)(void* player) = nullptr;
  int (*libvlc_audio_set_volume)(void* player, int volume) = nullptr;
  void (*libvlc_video_set_callbacks)(void* player, LockCb lock, UnlockCb unlock,
                                     DisplayCb display, void* opaque) = nullptr;
  void (*libvlc_video_set_format_callbacks)(void* player, FormatCb setup,
                                            CleanupCb cleanup) = nullptr;
};

class NativeVideoPlayer_VLC final : public NativeVideoPlayerImpl {
 public:
  static bool IsAvailable() { return false; }

  // Tests: use this table instead of the library (null: load the library again).
  static void UseApi(const VlcApi* api);
  // Tests: the library file names tried in order (empty: the defaults).
  static void SetLibraryNames(std::vector<std::string> names);

  NativeVideoPlayer_VLC();
  ~NativeVideoPlayer_VLC() override;

  const char* TypeName() const override { return "NativeVideoPlayer_VLC"; }
  std::shared_ptr<platform::Texture> Texture() const override { return texture_; }
  bool LoadLocal(const std::string& path, bool loop) override;
  bool LoadUrl(const std::string&, bool) override { return false; }
  bool LoadData(base::ByteSpan, bool) override { return false; }
  bool IsReady() const override { return texture_ != nullptr; }
  void SetVolume(float volume) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Update() override;
  void Release() override;

  // What the callbacks share with the main thread; guarded by `lock`.
  struct Frame {
    std::mutex lock;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> buffer;  // width × height × 3, RGB
    std::atomic<bool> ready{false};
  };

 private:
  const VlcApi* api_ = nullptr;
  void* instance_ = nullptr;
  void* player_ = nullptr;
  std::unique_ptr<Frame> frame_;
  std::shared_ptr<platform::Texture> texture_;
  float volume_ = 1.0f;
};

}  // namespace platform
