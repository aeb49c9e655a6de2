#pragma once
// Asset loader of skeleton data: keys[0] the skeleton text file, keys[1] its atlas text file.
// The atlas's page images are the atlas lines ending in ".png", looked up next to the atlas
// file; all are loaded at once, a missing one standing in as a 2 × 2 transparent texture, each
// named by its file name without extension. The value is null when either text is missing or
// empty, or the data cannot be built. Unload destroys the atlas materials and also the page
// textures, which this loader loaded and nothing else frees.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Texture.h"
#include "platform/render/Shader.h"
#include "player/data/AssetLoader.h"
#include "player/nodes/spine/SpineDataAsset.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineLoader : public TypedAssetLoader<Spine::SpineDataAsset> {
 public:
  // The shader of the atlas materials, set by the skeleton node type when it preloads (null:
  // the unlit texture shader).
  static void SetShader(std::shared_ptr<const platform::Shader> shader);
  static const std::shared_ptr<const platform::Shader>& GetShader();
  static void ResetShader();

  // The page image paths of an atlas text at `atlasPath`.
  static std::vector<std::string> PagePaths(const std::string& atlasText, const std::string& atlasPath);

  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
  void Unload() override;

 private:
  void Build();

  std::string skeletonText_, atlasText_;
  std::vector<std::string> pages_;
  std::vector<std::shared_ptr<platform::Texture>> textures_;
  std::function<void()> onComplete_;
};

}  // namespace Corvanta::Player::Scene2DNodes
