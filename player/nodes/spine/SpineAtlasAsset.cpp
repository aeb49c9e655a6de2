/*
 * Builds a drawable atlas by pairing the parsed text with textures and per-page materials. Create
 * parses first, then walks the pages in order, filling in missing page sizes before the atlas is
 * stored as const. DestroyTextures later frees the pixels but leaves the lists in place.
 */
#include "player/nodes/spine/SpineAtlasAsset.h"

#include "base/Log.h"

namespace Corvanta::Player::Spine {

namespace {

// "dir/hero.png" -> "hero"
std::string_view FileStem(std::string_view name) {
  // Either slash ends the directory part, and only the last extension goes: "a/b.c.png" gives
  // "b.c".
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

std::shared_ptr<SpineAtlasAsset> SpineAtlasAsset::Create(std::string_view text,
                                                         const std::vector<std::shared_ptr<platform::Texture>>& textures,
                                                         const std::shared_ptr<platform::Material>& templateMaterial) {
  if (!templateMaterial) {
    base::LogError("Spine atlas: no template material");
    return nullptr;
  }
  auto parsed = Atlas::Parse(text);
  if (!parsed) return nullptr;
  auto asset = std::make_shared<SpineAtlasAsset>();
  for (AtlasPage& page : parsed->pages) {
    std::shared_ptr<platform::Texture> texture;
    for (const auto& t : textures) {
      if (t && t->name == FileStem(page.name)) {
        texture = t;
        break;
      }
    }
    if (!texture) {
      base::LogWarning("Spine atlas: no texture for page " + page.name);
      texture = std::make_shared<platform::Texture>(2, 2, std::string(FileStem(page.name)));
    }
    // Texture coordinates need the page size; the text may leave it to the image.
    if (page.width <= 0 || page.height <= 0) {
      // Both sides are replaced even if only one is missing; with a placeholder the page becomes 2
      // × 2.
      page.width = texture->Width();
      page.height = texture->Height();
    }
    // A copy per page keeps SetMainTexture from changing the template or another page's material.
    auto material = std::make_shared<platform::Material>(*templateMaterial);
    material->SetMainTexture(texture);
    material->name = page.name;
    asset->textures_.push_back(std::move(texture));
    asset->materials_.push_back(std::move(material));
  }
  asset->atlas_ = std::move(parsed);
  return asset;
}

void SpineAtlasAsset::DestroyTextures() {
  for (const auto& t : textures_) {
    if (t && !t->IsBuiltIn()) t->Destroy();
  }
}

}  // namespace Corvanta::Player::Spine
