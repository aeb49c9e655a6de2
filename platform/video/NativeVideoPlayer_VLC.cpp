/*
 * Plays local files through libvlc, which is opened at run time, and copies its pictures into an
 * engine texture. libvlc writes 24-bit pictures into a Frame through the callbacks; Update picks
 * up the newest one and widens it to four bytes a pixel. The Frame's lock is held from the lock
 * callback to the unlock callback, so Update copies whole pictures. LoadLocal starts playback at
 * once, Update pauses it at the first picture, and Play, Pause and Stop do nothing before that.
 */
#include "platform/video/NativeVideoPlayer_VLC.h"

#include <dlfcn.h>

#include <cstring>

#include "base/Log.h"
#include "platform/video/VideoDecoder.h"

namespace platform {

namespace {

struct Library {
  const VlcApi* testApi = nullptr;
  std::vector<std::string> names;
  bool loaded = false;
  VlcApi api;
};

Library& TheLibrary() {
  static Library library;
  return library;
}

const std::vector<std::string>& DefaultNames() {
  static const std::vector<std::string> names = {"libvlc.so.5", "libvlc.so"};
  return names;
}

enum class LoadError { None, LibraryMissing, FunctionMissing };

// Opens libvlc once and looks every function up; the handle stays open for the process.
const VlcApi* LoadApi(LoadError* why, std::string* message) {
  Library& lib = TheLibrary();
  // A table set by UseApi wins, even over a library that is already loaded.
  if (lib.testApi) return lib.testApi;
  if (lib.loaded) return &lib.api;
  void* handle = nullptr;
  std::string errors;
  for (const std::string& name : lib.names.empty() ? DefaultNames() : lib.names) {
    handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) break;
    const char* e = ::dlerror();
    // Each failed name adds its message, so the warning lists them in the order tried, parted by
    // semicolons.
    errors += (errors.empty() ? "" : "; ") + std::string(e ? e : name);
  }
  if (!handle) {
    *why = LoadError::LibraryMissing;
    *message = errors;
    return nullptr;
  }
  VlcApi api;
  bool complete = true;
  auto find = [&](auto& fn, const char* symbol) {
    void* p = ::dlsym(handle, symbol);
    // Only the first missing function is named; the remaining lookups still run.
    if (!p && complete) {
      complete = false;
      *message = symbol;
    }
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
  find(api.libvlc_new, "libvlc_new");
  find(api.libvlc_release, "libvlc_release");
  find(api.libvlc_media_new_path, "libvlc_media_new_path");
  find(api.libvlc_media_release, "libvlc_media_release");
  find(api.libvlc_media_player_new_from_media, "libvlc_media_player_new_from_media");
  find(api.libvlc_media_player_release, "libvlc_media_player_release");
  find(api.libvlc_media_player_play, "libvlc_media_player_play");
  find(api.libvlc_media_player_pause, "libvlc_media_player_pause");
  find(api.libvlc_media_player_stop, "libvlc_media_player_stop");
  find(api.libvlc_audio_set_volume, "libvlc_audio_set_volume");
  find(api.libvlc_video_set_callbacks, "libvlc_video_set_callbacks");
  find(api.libvlc_video_set_format_callbacks, "libvlc_video_set_format_callbacks");
  if (!complete) {
    *why = LoadError::FunctionMissing;
    return nullptr;
  }
  // Stored only when complete, so after a failure the next load tries again.
  lib.api = api;
  lib.loaded = true;
  return &lib.api;
}

using Frame = NativeVideoPlayer_VLC::Frame;

// The size libvlc offers is taken as it comes, within the limits of any other picture; a
// size that cannot be held is refused (0 buffers) instead of handing out a short buffer.
unsigned FormatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height,
                        unsigned* pitches, unsigned* lines) {
  auto* f = static_cast<Frame*>(*opaque);
  std::lock_guard lock(f->lock);
  const std::int64_t w = *width;
  const std::int64_t h = *height;
  if (w <= 0 || h <= 0 || w > Texture::kMaxSize || h > Texture::kMaxSize ||
      w * h > VideoDecoder::kMaxPixels) {
    f->width = f->height = 0;
    f->buffer.clear();
    return 0;
  }
  f->width = static_cast<int>(w);
  f->height = static_cast<int>(h);
  // Three bytes a pixel without padding: 4 by 2 pixels give 24 bytes, a pitch of 12 and 2 lines.
  // Update relies on this packing.
  f->buffer.assign(static_cast<std::size_t>(w * h * 3), 0);
  std::memcpy(chroma, "RV24", 4);
  pitches[0] = static_cast<unsigned>(w * 3);
  lines[0] = static_cast<unsigned>(h);
  return 1;
}

void* LockCallback(void* opaque, void** planes) {
  auto* f = static_cast<Frame*>(opaque);
  f->lock.lock();  // held until the unlock callback
  planes[0] = f->buffer.data();
  return nullptr;
}

void UnlockCallback(void* opaque, void*, void* const*) {
  auto* f = static_cast<Frame*>(opaque);
  // Set while the lock is still held, so an Update that gets the lock next finds the flag and the
  // picture together.
  f->ready = true;
  f->lock.unlock();
}

void DisplayCallback(void*, void*) {}
void CleanupCallback(void*) {}

}  // namespace

// The pointer itself is kept, so the table must outlive its use here; null goes back to the real
// library.
void NativeVideoPlayer_VLC::UseApi(const VlcApi* api) { TheLibrary().testApi = api; }

// Has no effect once the library is loaded; an empty list means the default names.
void NativeVideoPlayer_VLC::SetLibraryNames(std::vector<std::string> names) {
  TheLibrary().names = std::move(names);
}

NativeVideoPlayer_VLC::NativeVideoPlayer_VLC() = default;

NativeVideoPlayer_VLC::~NativeVideoPlayer_VLC() { Release(); }

bool NativeVideoPlayer_VLC::LoadLocal(const std::string& path, bool loop) {
  static const char* const kOptions[] = {"--no-xlib", "--no-video-title-show",
                                         "--video-filter=transform{type=vflip}",
                                         "--input-repeat=65545"};
  LoadError why = LoadError::None;
  std::string message;
  api_ = LoadApi(&why, &message);
  if (!api_) {
    if (why == LoadError::LibraryMissing) {
      base::LogWarning("NativeVideoPlayer_VLC Library not found: " + message);
    } else {
      base::LogWarning(
          "NativeVideoPlayer_VLC: required function not found in NativeVideoPlayer library: " +
          message);
    }
    return false;
  }
  // The count decides about looping: 4 passes the whole list, 3 leaves off the last entry, the
  // repeat option.
  instance_ = api_->libvlc_new(loop ? 4 : 3, kOptions);
  if (!instance_) return false;
  void* media = api_->libvlc_media_new_path(instance_, path.c_str());
  if (!media) return false;
  player_ = api_->libvlc_media_player_new_from_media(media);
  // The player keeps its own reference to the media, so this one is dropped whether or not the
  // player was made.
  api_->libvlc_media_release(media);
  if (!player_) {
    api_->libvlc_release(instance_);
    instance_ = nullptr;
    return false;
  }
  // libvlc gets a raw pointer to the Frame, so it must exist before playback starts and stay in
  // place until the player is released.
  frame_ = std::make_unique<Frame>();
  api_->libvlc_video_set_callbacks(player_, LockCallback, UnlockCallback, DisplayCallback,
                                   frame_.get());
  api_->libvlc_video_set_format_callbacks(player_, FormatCallback, CleanupCallback);
  SetVolume(volume_);
  api_->libvlc_media_player_play(player_);
  return true;
}

// The value is remembered even without a player, and LoadLocal applies it once there is one.
// libvlc counts in percent: 0.5 becomes 50.
void NativeVideoPlayer_VLC::SetVolume(float volume) {
  volume_ = volume;
  if (player_) api_->libvlc_audio_set_volume(player_, static_cast<int>(volume * 100));
}

void NativeVideoPlayer_VLC::Play() {
  if (player_ && texture_) api_->libvlc_media_player_play(player_);
}

void NativeVideoPlayer_VLC::Pause() {
  if (player_ && texture_) api_->libvlc_media_player_pause(player_);
}

void NativeVideoPlayer_VLC::Stop() {
  if (player_ && texture_) api_->libvlc_media_player_stop(player_);
}

void NativeVideoPlayer_VLC::Update() {
  if (!frame_ || !frame_->ready) return;
  std::unique_lock lock(frame_->lock);
  frame_->ready = false;
  const int w = frame_->width;
  const int h = frame_->height;
  // FormatCallback stores 0 by 0 for a refused size; an existing texture then keeps its last
  // picture.
  if (w <= 0 || h <= 0) return;
  const bool first = !texture_;
  if (first) texture_ = std::make_shared<platform::Texture>(w, h, "VideoTexture");
  // A new size gets new pixels in the same texture object, so pointers handed out earlier still
  // refer to the current texture.
  if (texture_->Width() != w || texture_->Height() != h) {
    texture_->Adopt(w, h, std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(w) * h * 4));
  }
  // The picture comes flipped (the vflip filter), so its first row is the texture's bottom row.
  const std::uint8_t* src = frame_->buffer.data();
  std::uint8_t* dst = texture_->Pixels().data();
  const std::size_t count = static_cast<std::size_t>(w) * h;
  // Pixel 2, for example, is read from bytes 6 to 8 and written to bytes 8 to 10, with byte 11 set
  // to opaque.
  for (std::size_t i = 0; i < count; ++i) {
    dst[i * 4] = src[i * 3];
    dst[i * 4 + 1] = src[i * 3 + 1];
    dst[i * 4 + 2] = src[i * 3 + 2];
    dst[i * 4 + 3] = 255;
  }
  // Let go before calling libvlc, whose thread may be waiting in the lock callback.
  lock.unlock();
  // The first picture is shown paused until the owner's Play.
  if (first) api_->libvlc_media_player_pause(player_);
}

void NativeVideoPlayer_VLC::Release() {
  // Releasing the player stops libvlc's threads, so no callback runs after this.
  if (player_) {
    api_->libvlc_media_player_release(player_);
    player_ = nullptr;
  }
  // The instance goes after the player made from it. This also frees an instance that LoadLocal
  // kept when the media could not be created.
  if (instance_) {
    api_->libvlc_release(instance_);
    instance_ = nullptr;
  }
  if (frame_) {
    {
      std::lock_guard lock(frame_->lock);
      frame_->width = frame_->height = 0;
      frame_->ready = false;
      frame_->buffer = {};
    }
    frame_.reset();
  }
  if (texture_) {
    texture_->Destroy();
    texture_.reset();
  }
}

}  // namespace platform
