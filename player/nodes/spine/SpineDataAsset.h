#pragma once
// Loaded skeleton data with the atlases it draws from: what the skeleton loader delivers and
// every display of the same files shares (so their materials are shared too).
#include <memory>
#include <string_view>
#include <vector>

#include "player/nodes/spine/SkeletonData.h"
#include "player/nodes/spine/SpineAtlasAsset.h"

namespace Corvanta::Player::Spine {

class SpineDataAsset {
 public:
  // Skeleton JSON read against the atlases at scale 1; null and a log line when it is damaged.
  static std::shared_ptr<SpineDataAsset> Create(std::string_view skeletonText,
                                                std::vector<std::shared_ptr<SpineAtlasAsset>> atlases);

  const std::shared_ptr<const SkeletonData>& Data() const { return data_; }
  const std::vector<std::shared_ptr<SpineAtlasAsset>>& Atlases() const { return atlases_; }

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<SpineAtlasAsset>> atlases_;
};

}  // namespace Corvanta::Player::Spine
