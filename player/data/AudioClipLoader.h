#pragma once
// Audio clips from resource files. AudioClipLoader decodes the whole file;
// StreamingAudioClipLoader decodes while the clip plays, straight from the local file when
// the provider has one (the loader then holds the open file until Unload).
#include <functional>
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipStream.h"
#include "player/data/AssetLoader.h"

namespace Corvanta::Player {

class AudioClipLoader : public TypedAssetLoader<platform::AudioClip> {
 public:
  using ClipCallback = std::function<void(std::shared_ptr<platform::AudioClip>)>;

  ~AudioClipLoader() override;

  // "OggS" → Ogg Vorbis, "RIFF" → WAV, "FORM" → AIFF, anything else → MP3.
  static platform::AudioType DetectFormat(base::ByteSpan bytes);

  // keys = [name].
  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
  // Destroys the clip and closes the stream it was read from.
  void Unload() override;

  // Loads `name` through the current provider (see the file comment); onLoaded always runs.
  void LoadClip(const std::string& name, bool streaming, ClipCallback onLoaded);

  // The file stream a streamed clip reads, while one is held.
  const std::shared_ptr<platform::AudioClipStream>& Stream() const { return stream_; }

 protected:
  virtual bool Streaming() const { return false; }

 private:
  void LoadWithEngineRequest(const std::string& path, const ClipCallback& onLoaded);

  std::shared_ptr<platform::AudioClipStream> stream_;
};

class StreamingAudioClipLoader : public AudioClipLoader {
 protected:
  bool Streaming() const override { return true; }
};

}  // namespace Corvanta::Player
