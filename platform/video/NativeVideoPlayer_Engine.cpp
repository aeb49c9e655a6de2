/*
 * Plays a clip with an engine VideoPlayer on an object of its own, made by each load and destroyed
 * by Release. Load returns as soon as preparation has begun; a PrepareWatcher on the same object
 * notices the end of it and writes the texture and the prepared flag into a shared State, which
 * IsReady and Texture read. LoadLocal and LoadUrl only decide which address reaches Load.
 */
#include "platform/video/NativeVideoPlayer_Engine.h"

#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/net/HttpUrl.h"
#include "platform/video/VideoCopy.h"

namespace platform {

namespace {

// The extension of the last path segment, dot included; empty when it has none.
std::string Extension(const std::string& path) {
  // The dot must come after the last slash: "/a.b/clip" has its dot at 2 and its last slash at 4,
  // and so has no extension.
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

// --- PrepareWatcher ------------------------------------------------------------------------

void PrepareWatcher::Start() {
  player_ = gameObject().GetComponent<VideoPlayer>();
  if (VideoPlayer* p = player_.Get()) {
    errorHandler_ = p->AddErrorHandler([this](VideoPlayer& source, const std::string& message) {
      base::LogError("WaitForPrepare " + message);
      source.RemoveErrorHandler(errorHandler_);
      errorHandler_ = 0;
      Complete();
    });
  }
}

void PrepareWatcher::Update() {
  VideoPlayer* p = player_.Get();
  if (p && p->isPrepared()) {
    Complete();
    SetEnabled(false);
  }
}

void PrepareWatcher::OnDestroy() {
  // The handler captures `this`, so it must not outlive the watcher.
  if (VideoPlayer* p = player_.Get(); p && errorHandler_) p->RemoveErrorHandler(errorHandler_);
  errorHandler_ = 0;
  completion = nullptr;
}

// Empties the member before calling, so the callback runs at most once even when an error and a
// finished preparation both arrive.
void PrepareWatcher::Complete() {
  auto done = std::move(completion);
  completion = nullptr;
  if (done) done();
}

// --- NativeVideoPlayer_Engine ---------------------------------------------------------------

NativeVideoPlayer_Engine::NativeVideoPlayer_Engine() : state_(std::make_shared<State>()) {}

NativeVideoPlayer_Engine::~NativeVideoPlayer_Engine() { Release(); }

bool NativeVideoPlayer_Engine::LoadLocal(const std::string& path, bool loop) {
  // The comparison is case-sensitive, so "clip.MP4" takes the copying path below.
  if (Extension(path) == ".mp4") return Load(path, loop);
  if (!FileExists(path)) return false;
  auto content = ReadAllBytes(path);
  if (!content || content->empty()) return false;
  std::string error;
  auto copy = WriteVideoCopy(*content, &error);
  if (!copy) {
    base::LogError(std::string(TypeName()) + " unable to copy video" + error);
    return false;
  }
  return Load(*copy, loop);
}

bool NativeVideoPlayer_Engine::LoadUrl(const std::string& url, bool loop) {
  // The extension of the address's path: a query or a fragment is not part of it.
  const auto parsed = ParseHttpUrl(url);
  if (!parsed || Extension(parsed->path) != ".mp4") return false;
  return Load(url, loop);
}

bool NativeVideoPlayer_Engine::LoadData(base::ByteSpan, bool) { return false; }

bool NativeVideoPlayer_Engine::Load(const std::string& address, bool loop) {
  Release();
  // A fresh State cuts off an earlier load: its completion holds only a weak pointer to the old
  // one, which expires here.
  state_ = std::make_shared<State>();
  state_->prepared = false;
  GameObject* host = GameObject::Create("VideoPlayer").Get();
  host_ = host;
  VideoPlayer* player = host->AddComponent<VideoPlayer>().Get();
  videoPlayer_ = player;
  PrepareWatcher* watcher = host->AddComponent<PrepareWatcher>().Get();
  std::weak_ptr<State> state = state_;
  Handle<VideoPlayer> playerHandle = player;
  watcher->completion = [state, playerHandle] {
    auto s = state.lock();
    if (!s) return;
    // A preparation error also leads here, so prepared can turn true with whatever texture the
    // player has, possibly none.
    if (VideoPlayer* p = playerHandle.Get()) s->texture = p->texture();
    s->prepared = true;
  };
  player->playOnAwake = false;
  player->audioOutputMode = VideoAudioOutputMode::Direct;
  player->url = address;
  player->isLooping = loop;
  player->Prepare();
  return true;
}

void NativeVideoPlayer_Engine::SetVolume(float volume) {
  if (VideoPlayer* p = videoPlayer_.Get()) p->SetDirectAudioVolume(0, volume);
}

void NativeVideoPlayer_Engine::Play() {
  if (VideoPlayer* p = videoPlayer_.Get()) p->Play();
}

void NativeVideoPlayer_Engine::Pause() {
  if (VideoPlayer* p = videoPlayer_.Get()) p->Pause();
}

// Pauses and rewinds, so a later Play starts at the beginning; the player's own Stop is left to
// Release.
void NativeVideoPlayer_Engine::Stop() {
  if (VideoPlayer* p = videoPlayer_.Get()) {
    p->Pause();
    p->SetTime(0);
  }
}

void NativeVideoPlayer_Engine::Release() {
  if (VideoPlayer* p = videoPlayer_.Get()) p->Stop();
  videoPlayer_ = nullptr;
  if (GameObject* host = host_.Get()) {
    host->SetActive(false);
    Destroy(host);
  }
  host_ = nullptr;
  state_->texture.reset();
}

}  // namespace platform
