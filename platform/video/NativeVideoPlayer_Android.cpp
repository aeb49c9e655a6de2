/*
 * Drives a Java video player from the main thread and moves its pictures into an ordinary texture
 * on the render thread. Work for the render thread travels as a function and a number, which the
 * handlers turn back into shared state through the registry. A load registers the state; Update
 * then waits for readiness, learns the size, asks for the blit and wraps its output; Release hands
 * the Java object to the render thread if a blit exists. Where both locks are held together, the
 * registry lock is taken first, then the state's.
 */
#include "platform/video/NativeVideoPlayer_Android.h"

#include <map>
#include <vector>

#include "base/Log.h"

namespace platform {

namespace {

struct Statics {
  AndroidVideoPlatform platform;
  bool availabilityChecked = false;
  bool isAvailable = false;
  std::mutex registryLock;
  std::map<int, std::shared_ptr<NativeVideoPlayer_Android::Shared>> registry;
  int nextId = 0;
};

Statics& S() {
  static Statics statics;
  return statics;
}

// The returned pointer shares ownership, so the state outlives an Unregister that happens while an
// event is still using it.
std::shared_ptr<NativeVideoPlayer_Android::Shared> Lookup(int id) {
  Statics& s = S();
  std::lock_guard lock(s.registryLock);
  const auto it = s.registry.find(id);
  return it == s.registry.end() ? nullptr : it->second;
}

// Clears the number under the state's lock, lets go of that lock and only then takes the
// registry's; nesting them this way round would reverse the order in LoadWith and could deadlock.
// A state that was never registered has number -1, which no entry uses, so the erase does nothing.
void Unregister(NativeVideoPlayer_Android::Shared& shared) {
  Statics& s = S();
  int id;
  {
    std::lock_guard lock(shared.lock);
    id = shared.id;
    shared.id = -1;
  }
  std::lock_guard lock(s.registryLock);
  s.registry.erase(id);
}

// --- render-thread events ------------------------------------------------------------------

// The state an event is for, with the render thread attached to the runtime; null when no
// back end has that number (any more).
std::shared_ptr<NativeVideoPlayer_Android::Shared> EventTarget(int eventId) {
  auto shared = Lookup(eventId);
  // The handlers call Java methods, and a thread must be attached to the Java runtime before it
  // may do so.
  if (shared && S().platform.runtime) S().platform.runtime->AttachCurrentThread();
  return shared;
}

void OnRenderCreate(int eventId) {
  auto shared = EventTarget(eventId);
  if (!shared) return;
  Statics& s = S();
  std::lock_guard lock(shared->lock);
  // A repeated create event finds the blit and leaves it alone.
  if (shared->blit != 0 || !s.platform.blit) return;
  std::int32_t source = 0;
  try {
    if (shared->player) source = shared->player->createGLESTexture();
  } catch (const std::exception&) {
    source = 0;
  }
  shared->blit = s.platform.blit->Create();
  shared->outputTextureId = s.platform.blit->Initialize(shared->blit, shared->videoWidth,
                                                        shared->videoHeight, source);
}

void OnRenderUpdate(int eventId) {
  auto shared = EventTarget(eventId);
  if (!shared) return;
  Statics& s = S();
  std::lock_guard lock(shared->lock);
  if (shared->blit == 0 || !s.platform.blit) return;
  bool latched = false;
  try {
    latched = shared->player && shared->player->updateGLES();
  } catch (const std::exception&) {
    latched = false;
  }
  // On false or an exception the output texture keeps its previous picture.
  if (latched) s.platform.blit->Update(shared->blit);
}

void OnRenderRelease(int eventId) {
  auto shared = EventTarget(eventId);
  if (!shared) return;
  Statics& s = S();
  // This must come before the lock below, because Unregister takes the same non-recursive mutex.
  // Later events with this number find no state, while the local pointer keeps this one alive.
  Unregister(*shared);
  std::lock_guard lock(shared->lock);
  if (!shared->pendingRelease) return;
  auto released = std::move(shared->pendingRelease);
  shared->pendingRelease = nullptr;
  if (shared->blit != 0 && s.platform.blit) {
    s.platform.blit->Destroy(shared->blit);
    shared->blit = 0;
  }
  // Each call has its own try block, so an exception from releaseSurface does not keep Dispose
  // from running.
  try {
    released->releaseSurface();
  } catch (const std::exception&) {
  }
  try {
    released->Dispose();
  } catch (const std::exception&) {
  }
}

void IssueEvent(void (*event)(int), int id) {
  if (S().platform.issueRenderEvent) S().platform.issueRenderEvent(event, id);
}

}  // namespace

// --- process-wide --------------------------------------------------------------------------

bool NativeVideoPlayer_Android::IsAvailable() {
  Statics& s = S();
  if (s.availabilityChecked) return s.isAvailable;
  // Set before the checks, so a refusal or an exception is remembered just like a yes, until
  // SetPlatform or Reset.
  s.availabilityChecked = true;
  if (s.platform.graphics != GraphicsDeviceType::OpenGLES2 &&
      s.platform.graphics != GraphicsDeviceType::OpenGLES3) {
    return false;
  }
  try {
    s.isAvailable = s.platform.runtime && s.platform.runtime->IsAvailable();
  } catch (const std::exception&) {
    s.isAvailable = false;
  }
  return s.isAvailable;
}

void NativeVideoPlayer_Android::SetPlatform(AndroidVideoPlatform platform) {
  Statics& s = S();
  s.platform = std::move(platform);
  s.availabilityChecked = false;
  s.isAvailable = false;
}

void NativeVideoPlayer_Android::Reset() {
  Statics& s = S();
  s.platform = {};
  s.availabilityChecked = s.isAvailable = false;
  std::lock_guard lock(s.registryLock);
  s.registry.clear();
  s.nextId = 0;
}

std::size_t NativeVideoPlayer_Android::RegisteredCount() {
  std::lock_guard lock(S().registryLock);
  return S().registry.size();
}

// --- one back end --------------------------------------------------------------------------

NativeVideoPlayer_Android::NativeVideoPlayer_Android() : shared_(std::make_shared<Shared>()) {}

NativeVideoPlayer_Android::~NativeVideoPlayer_Android() { Release(); }

int NativeVideoPlayer_Android::id() const {
  std::lock_guard lock(shared_->lock);
  return shared_->id;
}

std::unique_ptr<AndroidVideoPlayerObject> NativeVideoPlayer_Android::CreatePlayerObject() {
  if (!IsAvailable()) return nullptr;
  try {
    auto object = S().platform.runtime->NewPlayer();
    if (!object) base::LogError("Unable to create android video class");
    return object;
  } catch (const std::exception& e) {
    base::LogError(std::string("Unable to create android video: ") + e.what());
    return nullptr;
  }
}

// Makes a Java player, lets `call` start the video on it and registers the back end only if the
// player accepts. On refusal or exception the new object is disposed of and the shared state stays
// as it was.
template <class Call>
bool NativeVideoPlayer_Android::LoadWith(Call call) {
  auto object = CreatePlayerObject();
  if (!object) return false;
  bool accepted = false;
  try {
    accepted = call(*object);
  } catch (const std::exception& e) {
    object->Dispose();
    base::LogError(std::string("unable to load android video ") + e.what());
    return false;
  }
  if (!accepted) {
    object->Dispose();
    return false;
  }
  Statics& s = S();
  std::lock_guard registryLock(s.registryLock);
  std::lock_guard lock(shared_->lock);
  shared_->player = std::move(object);
  // Numbers count up from 0 and are not reused until Reset, so a late event for back end 0 cannot
  // reach back end 1.
  shared_->id = s.nextId++;
  s.registry[shared_->id] = shared_;
  prepared_ = false;
  return true;
}

bool NativeVideoPlayer_Android::LoadLocal(const std::string& path, bool loop) {
  return LoadWith([&](AndroidVideoPlayerObject& o) { return o.videoWithPath(path, loop); });
}

bool NativeVideoPlayer_Android::LoadData(base::ByteSpan data, bool loop) {
  return LoadWith([&](AndroidVideoPlayerObject& o) {
    // Java's byte is signed, so the same memory is viewed as int8_t; nothing is copied here.
    const std::span<const std::int8_t> array(reinterpret_cast<const std::int8_t*>(data.data()),
                                             data.size());
    return o.videoWithData(array, loop);
  });
}

void NativeVideoPlayer_Android::Play() {
  if (auto p = shared_->player) p->playVideo();
}

void NativeVideoPlayer_Android::Pause() {
  if (auto p = shared_->player) p->pauseVideo();
}

void NativeVideoPlayer_Android::Stop() {
  if (auto p = shared_->player) p->stopVideo();
}

// Java calls and IssueEvent run outside the lock: the handlers need it, and an event run at once
// inside IssueEvent would lock the mutex a second time. For a 1280 by 720 clip, the first frame
// that finds it ready stores both sizes, asks for the blit and returns; a later frame sees a
// positive output texture and wraps it, which turns IsReady true.
void NativeVideoPlayer_Android::Update() {
  std::shared_ptr<AndroidVideoPlayerObject> player;
  int id;
  {
    std::lock_guard lock(shared_->lock);
    player = shared_->player;
    id = shared_->id;
  }
  if (!player) return;
  if (!prepared_) {
    try {
      prepared_ = player->isReady();
    } catch (const std::exception&) {
      prepared_ = false;
    }
    if (!prepared_) return;
  }
  int height;
  {
    std::lock_guard lock(shared_->lock);
    height = shared_->videoHeight;
  }
  // A negative size ends this frame, and a height of 0 asks for no blit; in both cases the height
  // stays below 1 and the next frame asks again.
  if (height < 1) {
    try {
      const int w = player->getVideoWidth();
      {
        std::lock_guard lock(shared_->lock);
        shared_->videoWidth = w;
      }
      if (w < 0) return;
      const int h = player->getVideoHeight();
      bool needBlit;
      {
        std::lock_guard lock(shared_->lock);
        shared_->videoHeight = h;
        needBlit = shared_->blit == 0;
      }
      if (h < 0) return;
      if (needBlit && w >= 1 && h >= 1) {
        IssueEvent(OnRenderCreate, id);
        base::LogInfo("Called to create Blit");
        return;
      }
    } catch (const std::exception& e) {
      base::LogError(std::string("NativeVideoPlayer.Update ") + e.what());
      return;
    }
  }
  if (!texture_) {
    std::int32_t output;
    int w, h;
    {
      std::lock_guard lock(shared_->lock);
      output = shared_->outputTextureId;
      w = shared_->videoWidth;
      h = shared_->videoHeight;
    }
    if (output > 0 && S().platform.wrapNativeTexture) {
      texture_ = S().platform.wrapNativeTexture(output, w, h);
    }
  }
  IssueEvent(OnRenderUpdate, id);
}

void NativeVideoPlayer_Android::Release() {
  std::shared_ptr<AndroidVideoPlayerObject> player;
  {
    std::lock_guard lock(shared_->lock);
    player = std::move(shared_->player);
    shared_->player = nullptr;
    // OnRenderRelease takes the object from here; with `player` empty, the controls and Update no
    // longer reach it.
    if (player) shared_->pendingRelease = player;
  }
  bool issued = false;
  if (player) {
    try {
      player->releaseVideo();
    } catch (const std::exception& e) {
      base::LogError(std::string("unable to release android video ") + e.what());
    }
    std::intptr_t blit;
    int id;
    {
      std::lock_guard lock(shared_->lock);
      blit = shared_->blit;
      id = shared_->id;
    }
    // The blit is destroyed on the render thread. Unregistering is left to the event, which needs
    // the registry entry to find the state.
    if (blit != 0) {
      IssueEvent(OnRenderRelease, id);
      issued = true;
    }
  }
  if (texture_) {
    texture_->Destroy();
    texture_.reset();
  }
  // A second release (the destructor after the front's) leaves a pending release event alone.
  if (player && !issued) {
    Unregister(*shared_);
    // Without a blit there is no surface to release on the render thread; the Java object's
    // reference is let go here.
    std::shared_ptr<AndroidVideoPlayerObject> pending;
    {
      std::lock_guard lock(shared_->lock);
      pending = std::move(shared_->pendingRelease);
      shared_->pendingRelease = nullptr;
    }
    try {
      if (pending) pending->Dispose();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace platform
