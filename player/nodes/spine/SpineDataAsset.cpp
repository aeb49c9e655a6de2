/*
 * Reads skeleton text against the parsed part of each atlas and keeps the result together with the
 * full atlases.
 */
#include "player/nodes/spine/SpineDataAsset.h"

#include "player/nodes/spine/SkeletonJson.h"

namespace Corvanta::Player::Spine {

std::shared_ptr<SpineDataAsset> SpineDataAsset::Create(std::string_view skeletonText,
                                                       std::vector<std::shared_ptr<SpineAtlasAsset>> atlases) {
  std::vector<std::shared_ptr<const Atlas>> parsed;
  // A null atlas keeps its place as a null entry, so positions match those in the given list.
  for (const auto& a : atlases) parsed.push_back(a ? a->GetAtlas() : nullptr);
  auto data = SkeletonJson::Read(skeletonText, std::move(parsed));
  if (!data) return nullptr;
  auto asset = std::make_shared<SpineDataAsset>();
  asset->data_ = std::move(data);
  asset->atlases_ = std::move(atlases);
  return asset;
}

}  // namespace Corvanta::Player::Spine
