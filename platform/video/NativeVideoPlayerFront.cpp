/*
 * Picks one playback back end for the whole process and runs each player on its own instance of
 * it. A load makes the instance, and Finish lists the player and creates a game object whose
 * component passes its Update on. Update polls until the back end is ready, then takes the texture
 * and starts playback if Play came earlier. The list and the component hold bare pointers to the
 * player, so Release has to take both away before the player dies.
 */
#include "platform/video/NativeVideoPlayerFront.h"

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/video/NativeVideoPlayer_Android.h"
#include "platform/video/NativeVideoPlayer_Apple.h"
#include "platform/video/NativeVideoPlayer_Engine.h"
#include "platform/video/NativeVideoPlayer_VLC.h"
#include "platform/video/VideoCopy.h"

namespace platform {

namespace {

struct Choice {
  NativeVideoPlayerFront::BackEndFactory factory;
  bool initialised = false;
  bool available = false;
  bool usingEngineBackEnd = false;
  // Loaded players (added at a successful load, removed at release).
  std::vector<NativeVideoPlayerFront*> players;
};

Choice& TheChoice() {
  static Choice choice;
  return choice;
}

template <class T>
NativeVideoPlayerFront::BackEndFactory FactoryOf() {
  return [] { return std::make_unique<T>(); };
}

bool IsWebAddress(const std::string& path) {
  return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

}  // namespace

void NativeVideoPlayerBehaviour::Update() {
  if (player) player->Update();
}

// --- process-wide choice -------------------------------------------------------------------

void NativeVideoPlayerFront::Install() {
  NativeVideoPlayer::Install([] { return std::make_unique<NativeVideoPlayerFront>(); },
                             ApplyGlobalVolume);
}

bool NativeVideoPlayerFront::StaticInit() {
  Choice& c = TheChoice();
  // A search that found nothing is remembered too, so later loads fail without asking the back
  // ends again.
  if (c.initialised) return c.available;
  c.initialised = true;
  // The first available back end wins, so the order of these tests is the order of preference.
  if (NativeVideoPlayer_Apple::IsAvailable()) {
    c.factory = FactoryOf<NativeVideoPlayer_Apple>();
    base::LogInfo("NativeVideoPlayer: using Apple implementation");
  } else if (NativeVideoPlayer_Android::IsAvailable()) {
    c.factory = FactoryOf<NativeVideoPlayer_Android>();
    base::LogInfo("NativeVideoPlayer: using Android implementation");
  } else if (NativeVideoPlayer_VLC::IsAvailable()) {
    c.factory = FactoryOf<NativeVideoPlayer_VLC>();
    base::LogInfo("NativeVideoPlayer: using VLC implementation");
  } else if (NativeVideoPlayer_Engine::IsAvailable()) {
    c.factory = FactoryOf<NativeVideoPlayer_Engine>();
    c.usingEngineBackEnd = true;
    base::LogInfo("NativeVideoPlayer: using Engine implementation");
  }
  c.available = static_cast<bool>(c.factory);
  return c.available;
}

void NativeVideoPlayerFront::UseBackEnd(BackEndFactory factory) {
  Choice& c = TheChoice();
  // Marks the choice as made, so StaticInit keeps this factory instead of searching. An empty
  // factory makes every load fail.
  c.initialised = true;
  c.factory = std::move(factory);
  c.available = static_cast<bool>(c.factory);
  c.usingEngineBackEnd = false;
}

void NativeVideoPlayerFront::Reset() {
  Choice& c = TheChoice();
  c.factory = nullptr;
  c.initialised = c.available = c.usingEngineBackEnd = false;
  // Only empties the list: players still loaded keep their back end but no longer follow changes
  // of the global volume.
  c.players.clear();
}

bool NativeVideoPlayerFront::UsingEngineBackEnd() { return TheChoice().usingEngineBackEnd; }

void NativeVideoPlayerFront::ApplyGlobalVolume(float volume) {
  for (NativeVideoPlayerFront* p : TheChoice().players) {
    // The player's own volume scales the global one: 0.5 under a global 0.4 plays at 0.2.
    if (p->impl_) p->impl_->SetVolume(p->volume_ * volume);
  }
}

// --- one player ----------------------------------------------------------------------------

NativeVideoPlayerFront::~NativeVideoPlayerFront() {
  Release();
}

GameObject* NativeVideoPlayerFront::host() const { return host_.Get(); }

void NativeVideoPlayerFront::CallOnce(ReadyCallback& callback) {
  // Cleared before the call: the callback may load again or release this player.
  auto call = std::move(callback);
  callback = nullptr;
  if (call) call();
}

bool NativeVideoPlayerFront::Load(const std::string& path, bool loop, ReadyCallback onLoaded) {
  Release();
  if (path.empty() || !StaticInit()) return false;
  return LoadPath(path, loop, onLoaded);
}

// The back end stays in a local until it has accepted the path, so a failed attempt is gone before
// onLoaded runs and may start another load. Failures here call onLoaded as well, so the callback
// marks the end of an attempt, not its success.
bool NativeVideoPlayerFront::LoadPath(const std::string& path, bool loop, ReadyCallback& onLoaded) {
  std::unique_ptr<NativeVideoPlayerImpl> impl;
  if (IsWebAddress(path)) {
    impl = TheChoice().factory();
    if (!impl->LoadUrl(path, loop)) {
      base::LogWarning(std::string("NativeVideoPlayer: LoadUrl is not implemented by ") +
                       impl->TypeName() + ", using fallback");
      impl.reset();
      CallOnce(onLoaded);
      return false;
    }
  } else {
    if (!FileExists(path)) {
      CallOnce(onLoaded);
      return false;
    }
    impl = TheChoice().factory();
    if (!impl->LoadLocal(path, loop)) {
      impl.reset();
      CallOnce(onLoaded);
      return false;
    }
  }
  impl_ = std::move(impl);
  Finish(std::move(onLoaded));
  return true;
}

bool NativeVideoPlayerFront::Load(base::ByteSpan data, bool loop, ReadyCallback onLoaded) {
  Release();
  if (data.empty() || !StaticInit()) {
    CallOnce(onLoaded);
    return false;
  }
  auto impl = TheChoice().factory();
  if (impl->LoadData(data, loop)) {
    impl_ = std::move(impl);
    Finish(std::move(onLoaded));
    return true;
  }
  base::LogWarning(std::string("NativeVideoPlayer: LoadData is not implemented by ") +
                   impl->TypeName() + ", using fallback");
  impl.reset();
  std::string error;
  // A back end that refuses raw bytes gets them as a file instead, through a fresh instance made
  // in LoadPath.
  const auto copy = WriteVideoCopy(data, &error);
  if (!copy) {
    base::LogError("NativeVideoPlayer: unable to write video: " + error);
    prepared_ = true;
    CallOnce(onLoaded);
    return false;
  }
  LoadPath(*copy, loop, onLoaded);
  return impl_ != nullptr;
}

void NativeVideoPlayerFront::Finish(ReadyCallback onLoaded) {
  impl_->SetVolume(volume_ * NativeVideoPlayer::Volume());
  // Until Update sets this again, Play and Pause only record the wish in playing_.
  prepared_ = false;
  TheChoice().players.push_back(this);
  // Kept until the back end reports ready, or until Release if that comes first.
  onLoaded_ = std::move(onLoaded);
  GameObject* host = GameObject::Create("VideoPlayer").Get();
  host_ = host;
  host->AddComponent<NativeVideoPlayerBehaviour>()->player = this;
}

void NativeVideoPlayerFront::Play() {
  if (playing_ || !impl_) return;
  playing_ = true;
  // Before the texture has arrived nothing starts here; Update makes the call once it has. A Pause
  // in between clears playing_, and the video then stays still.
  if (prepared_) impl_->Play();
}

void NativeVideoPlayerFront::Pause() {
  if (!playing_ || !impl_) return;
  playing_ = false;
  if (prepared_) impl_->Pause();
}

// Zero until a load has delivered a texture.
int NativeVideoPlayerFront::Width() const { return texture_ ? texture_->Width() : 0; }
int NativeVideoPlayerFront::Height() const { return texture_ ? texture_->Height() : 0; }

void NativeVideoPlayerFront::Update() {
  if (!impl_) return;
  impl_->Update();
  if (prepared_ || !impl_->IsReady()) return;
  texture_ = impl_->Texture();
  // Ready without a texture leaves prepared_ false, so the next Update asks again. onLoaded_ still
  // runs at the first ready, and being emptied by that call it does not run twice.
  if (texture_) {
    prepared_ = true;
    if (playing_) impl_->Play();
  }
  // Comes last because the callback may release this player or load another video.
  CallOnce(onLoaded_);
}

void NativeVideoPlayerFront::Release() {
  // Without a back end there is nothing to undo, so a second Release, or the destructor after one,
  // does nothing.
  if (!impl_) return;
  std::erase(TheChoice().players, this);
  if (playing_) impl_->Stop();
  impl_->Release();
  impl_.reset();
  playing_ = false;
  prepared_ = true;
  if (GameObject* host = host_.Get()) {
    // Cuts the link first, so a later Update of the component finds null and does not reach a
    // player that may be gone.
    if (auto* driver = host->GetComponent<NativeVideoPlayerBehaviour>()) driver->player = nullptr;
    host->SetActive(false);
    Destroy(host);
  }
  host_ = nullptr;
  // A load cut short before it was ready still gets its callback, after the state is reset so that
  // it can load again.
  CallOnce(onLoaded_);
}

}  // namespace platform
