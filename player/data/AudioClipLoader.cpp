/*
 * Turns a resource name into an audio clip by one of three routes: an engine request when the
 * provider's local path is a web address, an open file stream when streaming is wanted and a local
 * path exists, and otherwise the provider's bytes held in memory. Load puts the clip into value
 * and then signals completion, while a failed route ends in a null clip. The file route alone
 * fills stream_, which Unload and the destructor close. The other two routes capture no loader in
 * their completions, so a callback given to LoadClip has to guard the loader it touches, as Load
 * does.
 */
#include "player/data/AudioClipLoader.h"

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "base/Utf.h"
#include "platform/net/HttpClient.h"
#include "player/data/ResourceProvider.h"

namespace Corvanta::Player {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// A null result is the failure signal: the reason is logged here, and callers pass the null on
// without a report of their own.
std::shared_ptr<platform::AudioClip> Decode(std::shared_ptr<platform::AudioClipStream> stream,
                                            platform::AudioType type, const std::string& name,
                                            bool streaming) {
  std::string error;
  auto clip = platform::AudioClip::Create(std::move(stream), type, name, streaming, &error);
  if (!clip) {
    base::LogError("Unable to decode audio clip " + name + " as " +
                   platform::AudioTypeName(type) + ": " + error);
  }
  return clip;
}

}  // namespace

AudioClipLoader::~AudioClipLoader() {
  if (stream_) stream_->Close();
}

platform::AudioType AudioClipLoader::DetectFormat(base::ByteSpan bytes) {
  auto is = [&](const char* tag) {
    // Input of fewer than four bytes matches no tag and comes out as Mpeg, without a read past its
    // end.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
  };
  if (is("OggS")) return platform::AudioType::OggVorbis;
  if (is("RIFF")) return platform::AudioType::Wav;
  if (is("FORM")) return platform::AudioType::Aiff;
  return platform::AudioType::Mpeg;
}

void AudioClipLoader::Load(const std::vector<std::string>& keys,
                           std::function<void()> onComplete) {
  std::weak_ptr<char> alive = AliveToken();
  LoadClip(keys.empty() ? std::string() : keys[0], Streaming(),
           [this, alive, onComplete = std::move(onComplete)](
               std::shared_ptr<platform::AudioClip> clip) {
             // A request may finish after the loader is gone. The clip is then dropped, but
             // onComplete still runs, so the waiting caller is told either way.
             if (!alive.expired()) value = std::move(clip);
             if (onComplete) onComplete();
           });
}

void AudioClipLoader::Unload() {
  // The clip goes first because a streamed clip reads from stream_; closing the stream earlier
  // would take the data from under it.
  if (value) value->Destroy();
  value.reset();
  if (stream_) stream_->Close();
  stream_.reset();
}

void AudioClipLoader::LoadClip(const std::string& name, bool streaming, ClipCallback onLoaded) {
  const ResourceProvider::LocalPath local = ResourceProvider::TryGetLocalPath(name);
  if (local.path && !local.path->empty()) {
    const std::string& path = *local.path;
    // Web addresses are tested before streaming, so a streaming loader also gets them as one full
    // download.
    if (StartsWith(path, "http://") || StartsWith(path, "https://")) {
      LoadWithEngineRequest(path, onLoaded);
      return;
    }
    if (streaming) {
      std::shared_ptr<platform::AudioClip> clip;
      stream_ = platform::FileAudioClipStream::Open(path);
      std::uint8_t head[4] = {};
      if (!stream_) {
        base::LogError("Unable to open audio file " + path);
      } else if (stream_->Read(head, 4) < 4) {
        base::LogError("Audio file " + path + " is too short");
        stream_->Close();
        stream_.reset();
      } else {
        // The probe consumed the first four bytes, which belong to the file's header; the decoder
        // has to see them again.
        stream_->Seek(0, SEEK_SET);
        clip = Decode(stream_, DetectFormat(head), name, true);
        if (!clip) {
          stream_->Close();
          stream_.reset();
        }
      }
      // On this route the callback runs before LoadClip returns.
      if (onLoaded) onLoaded(std::move(clip));
      return;
    }
  }
  ResourceProvider::LoadData(
      name, ResourceProvider::BytesCallback([name, streaming, onLoaded = std::move(onLoaded)](
                                                std::optional<base::Bytes> bytes) {
        std::shared_ptr<platform::AudioClip> clip;
        if (bytes) {
          // The type is determined before the bytes move into the stream, as it is read from those
          // same bytes.
          const platform::AudioType type = DetectFormat(*bytes);
          clip = Decode(std::make_shared<platform::MemoryAudioClipStream>(std::move(*bytes)), type,
                        name, streaming);
        }
        if (onLoaded) onLoaded(std::move(clip));
      }));
}

void AudioClipLoader::LoadWithEngineRequest(const std::string& path,
                                            const ClipCallback& onLoaded) {
  std::string address = path;
  if (!StartsWith(address, "http://") && !StartsWith(address, "https://") &&
      !StartsWith(address, "file://")) {
    address = "file://" + address;
  }
  // The audio type follows the extension; without one the clip is taken for Ogg Vorbis.
  std::string extension;
  const std::size_t slash = address.find_last_of('/');
  const std::size_t dot = address.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    extension = base::AsciiLower(std::string_view(address).substr(dot));
  }
  const platform::AudioType type = extension == ".wav"    ? platform::AudioType::Wav
                                   : extension == ".aiff" ? platform::AudioType::Aiff
                                   : extension == ".mp3"  ? platform::AudioType::Mpeg
                                                          : platform::AudioType::OggVorbis;
  platform::HttpRequest request;
  request.url = address;
  platform::HttpClient::Shared().Send(
      std::move(request), [address, type, onLoaded](platform::HttpResponse response) {
        std::shared_ptr<platform::AudioClip> clip;
        if (!response.Succeeded()) {
          base::LogError("Unable to load audio clip " + address + ": " + response.ErrorText());
        } else {
          clip = Decode(std::make_shared<platform::MemoryAudioClipStream>(std::move(response.body)),
                        type, address, false);
        }
        if (onLoaded) onLoaded(std::move(clip));
      });
}

}  // namespace Corvanta::Player
