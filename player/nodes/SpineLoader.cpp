/*
 * Turns a skeleton text and an atlas text into one skeleton data asset through a chain of
 * callbacks: skeleton text, then atlas text, then the page images side by side, then Build. The
 * first failure in the text steps ends the chain early, yet the completion callback still runs,
 * with the value left null. Texts, page paths and textures wait in members between the steps, and
 * each callback checks the alive token before it touches them. The material shader lives in one
 * slot that every loader shares and is read only when Build runs.
 */
#include "player/nodes/SpineLoader.h"

#include <exception>

#include "base/Log.h"
#include "player/data/ResourceProvider.h"
#include "player/data/TextureLoader.h"

namespace Corvanta::Player::Scene2DNodes {

namespace {

// A function-local static is built on first use, so the slot is ready whichever caller comes
// first.
std::shared_ptr<const platform::Shader>& ShaderSlot() {
  static std::shared_ptr<const platform::Shader> shader;
  return shader;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\f\v");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\f\v");
  return s.substr(b, e - b + 1);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Cuts at the last dot only: "art/hero.png" gives "hero", and "art/hero.v2.png" gives "hero.v2".
std::string FileStem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void SpineLoader::SetShader(std::shared_ptr<const platform::Shader> shader) { ShaderSlot() = std::move(shader); }

const std::shared_ptr<const platform::Shader>& SpineLoader::GetShader() { return ShaderSlot(); }

void SpineLoader::ResetShader() { ShaderSlot().reset(); }

// Carriage returns are dropped first, or a line of a CRLF file would end in "\r" and miss the
// ".png" test. For an atlas at "art/hero.atlas", the line "hero.png" gives "art/hero.png".
// Repeated lines give repeated paths.
std::vector<std::string> SpineLoader::PagePaths(const std::string& atlasText, const std::string& atlasPath) {
  std::string text;
  text.reserve(atlasText.size());
  for (char c : atlasText) {
    if (c != '\r') text.push_back(c);
  }
  std::string directory = DirectoryOf(atlasPath);
  std::vector<std::string> pages;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    // After the last line the position goes one past the size, which is what ends the loop; a
    // position equal to the size still reads one empty line.
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    if (line.size() < 4 || line.compare(line.size() - 4, 4, ".png") != 0) continue;
    std::string name = Trim(line);
    pages.push_back(directory.empty() ? name : directory + "/" + name);
  }
  return pages;
}

void SpineLoader::Load(const std::vector<std::string>& keys, std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  value.reset();
  textures_.clear();
  const std::string skeletonPath = keys.empty() ? std::string() : keys[0];
  const std::string atlasPath = keys.size() > 1 ? keys[1] : std::string();
  // The callback is moved to a local before it runs, so it may start another Load without its new
  // callback being wiped on return.
  auto finish = [this] {
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
  };
  if (skeletonPath.empty()) {
    finish();
    return;
  }
  std::weak_ptr<char> alive = AliveToken();
  ResourceProvider::LoadText(skeletonPath, [this, alive, atlasPath, finish](base::NullableString skeleton) {
    if (alive.expired()) return;
    if (!skeleton || skeleton->empty()) {
      base::LogError("Spine: no skeleton text");
      finish();
      return;
    }
    skeletonText_ = std::move(*skeleton);
    ResourceProvider::LoadText(atlasPath, [this, alive, atlasPath, finish](base::NullableString atlas) {
      if (alive.expired()) return;
      if (!atlas || atlas->empty()) {
        base::LogError("Spine: no atlas text at " + atlasPath);
        finish();
        return;
      }
      atlasText_ = std::move(*atlas);
      pages_ = PagePaths(atlasText_, atlasPath);
      // With no pages no texture callback would ever come, so Build is called directly.
      if (pages_.empty()) {
        Build();
        return;
      }
      // Copied: a load that completes at once must not see the list grow under it.
      const std::vector<std::string> pages = pages_;
      for (const std::string& page : pages) {
        TextureLoader::Load(page, [this, alive, page](std::shared_ptr<platform::Texture> texture) {
          if (alive.expired()) return;
          // A failed page still needs an entry: Build starts only when the counts match, so a gap
          // would leave the load unfinished.
          if (!texture) texture = std::make_shared<platform::Texture>(2, 2);
          texture->name = FileStem(page);
          // Textures are stored in order of completion, not page order, so the name set above is
          // what tells them apart.
          textures_.push_back(std::move(texture));
          if (textures_.size() == pages_.size()) Build();
        });
      }
    });
  });
}

void SpineLoader::Build() {
  try {
    std::shared_ptr<const platform::Shader> shader = ShaderSlot();
    if (!shader) shader = platform::Shader::Find(platform::kUnlitTextureShader);
    auto templateMaterial = std::make_shared<platform::Material>(shader);
    auto atlas = Spine::SpineAtlasAsset::Create(atlasText_, textures_, templateMaterial);
    if (atlas) value = Spine::SpineDataAsset::Create(skeletonText_, {atlas});
  } catch (const std::exception& e) {
    base::LogError(std::string("Spine: unable to build the skeleton data: ") + e.what());
    value.reset();
  }
  // Unload reaches textures only through the value, so after a failed build they have to be
  // destroyed here.
  if (!value) {
    for (const auto& t : textures_) TextureLoader::Destroy(t);
  }
  skeletonText_.clear();
  atlasText_.clear();
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

void SpineLoader::Unload() {
  if (value) {
    for (const auto& atlas : value->Atlases()) {
      if (!atlas) continue;
      atlas->DestroyMaterials();
      atlas->DestroyTextures();
    }
  }
  value.reset();
  textures_.clear();
}

}  // namespace Corvanta::Player::Scene2DNodes
