#pragma once
// Asset loaders of video files, keys[0] the file. VideoLoader holds the file's bytes in memory
// (for looping videos); VideoFileLoader hands over the provider's local file path when it has
// one, so that the bytes of a video played once are never held, and otherwise loads the bytes
// as VideoLoader does. When no bytes arrive the value stays as it was. Unload does nothing:
// the value goes with the loader.
#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "player/data/AssetLoader.h"

namespace Corvanta::Player::Scene2DNodes {

struct VideoData {
  base::Bytes data;
  std::string path;

  bool HasPath() const { return !path.empty(); }
};

class VideoLoader : public TypedAssetLoader<VideoData> {
 public:
  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
  void Unload() override {}

 protected:
  void LoadBytes(const std::string& name, std::function<void()> onComplete);
};

class VideoFileLoader : public VideoLoader {
 public:
  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
