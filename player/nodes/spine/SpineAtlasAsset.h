#pragma once
// An atlas ready to draw: the parsed atlas text, one texture and one material per page. Pages
// are matched to textures by name: a page "hero.png" takes the texture named "hero" (a 2 × 2
// placeholder when none is given). Each page's material is a copy of the template material with
// the page's texture as its main texture.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/media/Texture.h"
#include "platform/render/Material.h"
#include "player/nodes/spine/SpineAtlas.h"

namespace Corvanta::Player::Spine {

class SpineAtlasAsset {
 public:
  // Null and a log line for damaged text or a null template.
  static std::shared_ptr<SpineAtlasAsset> Create(std::string_view text,
                                                 const std::vector<std::shared_ptr<platform::Texture>>& textures,
                                                 const std::shared_ptr<platform::Material>& templateMaterial);

  const std::shared_ptr<const Atlas>& GetAtlas() const { return atlas_; }
  // One per page, in page order (empty after DestroyMaterials).
  const std::vector<std::shared_ptr<platform::Material>>& Materials() const { return materials_; }
  const std::vector<std::shared_ptr<platform::Texture>>& Textures() const { return textures_; }

  void DestroyMaterials() { materials_.clear(); }
  // Frees the pixels of every page texture (built-in textures are left alone).
  void DestroyTextures();

 private:
  std::shared_ptr<const Atlas> atlas_;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  std::vector<std::shared_ptr<platform::Texture>> textures_;
};

}  // namespace Corvanta::Player::Spine
