/*
 * Fetches video files through the resource provider and stores the result in value, as bytes or as
 * a local path. A load without bytes still reports completion, so callers have to look at value.
 */
#include "player/nodes/VideoLoader.h"

#include <utility>

#include "player/data/ResourceProvider.h"

namespace Corvanta::Player::Scene2DNodes {

void VideoLoader::Load(const std::vector<std::string>& keys, std::function<void()> onComplete) {
  LoadBytes(keys.empty() ? std::string() : keys[0], std::move(onComplete));
}

void VideoLoader::LoadBytes(const std::string& name, std::function<void()> onComplete) {
  std::weak_ptr<char> alive = AliveToken();
  ResourceProvider::LoadData(
      name, ResourceProvider::BytesCallback([this, alive, onComplete = std::move(onComplete)](
                                                std::optional<base::Bytes> bytes) {
        // The loader may be gone when the bytes arrive, so value is touched only while the token
        // lives; onComplete runs either way.
        if (bytes && !alive.expired()) {
          auto video = std::make_shared<VideoData>();
          video->data = std::move(*bytes);
          value = std::move(video);
        }
        if (onComplete) onComplete();
      }));
}

void VideoFileLoader::Load(const std::vector<std::string>& keys, std::function<void()> onComplete) {
  const std::string name = keys.empty() ? std::string() : keys[0];
  const ResourceProvider::LocalPath local = ResourceProvider::TryGetLocalPath(name);
  if (local.path && !local.path->empty()) {
    // Only the path is filled in, and onComplete runs before Load returns.
    auto video = std::make_shared<VideoData>();
    video->path = *local.path;
    value = std::move(video);
    if (onComplete) onComplete();
    return;
  }
  LoadBytes(name, std::move(onComplete));
}

}  // namespace Corvanta::Player::Scene2DNodes
