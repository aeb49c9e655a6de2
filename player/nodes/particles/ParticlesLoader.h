#pragma once
// Asset loader of particle effects: keys[0] the bundle document, keys[1] the atlas document;
// the atlas image is the atlas's "meta.image", taken relative to the atlas document's folder
// when it holds no "/". The value is a ParticleBundle, or null (with a log line) when fewer
// than two keys are given, either key is empty, a document is missing, is not valid JSON or
// reads as nothing, the atlas names no image, or the image cannot be loaded. Unload destroys
// the atlas texture.
#include <functional>
#include <string>
#include <vector>

#include "player/data/AssetLoader.h"
#include "player/nodes/particles/ParticleBundle.h"

namespace Corvanta::Player::Particles {

class ParticlesLoader : public TypedAssetLoader<ParticleBundle> {
 public:
  // The path of the atlas image named `image` in the atlas document at `atlasPath`.
  static std::string ImagePath(const std::string& image, const std::string& atlasPath);

  void Load(const std::vector<std::string>& keys, std::function<void()> onComplete) override;
  void Unload() override;
};

}  // namespace Corvanta::Player::Particles
