/*
 * Builds a particle bundle from three resources loaded one after another: bundle text, atlas text,
 * then the image that the atlas names. Each step starts in the callback of the one before and
 * hands its result on, and value is set only once all three are there. A failure logs, leaves
 * value unset and still reports completion.
 */
#include "player/nodes/particles/ParticlesLoader.h"

#include <memory>
#include <utility>

#include "base/Log.h"
#include "player/data/ResourceProvider.h"
#include "player/data/TextureLoader.h"
#include "player/nodes/particles/ParticleJson.h"

namespace Corvanta::Player::Particles {

// An image name with a slash is taken as a full path; a bare one is looked for beside the atlas,
// so "fire.png" with "fx/fire.json" gives "fx/fire.png".
std::string ParticlesLoader::ImagePath(const std::string& image, const std::string& atlasPath) {
  if (image.find('/') != std::string::npos) return image;
  const std::size_t slash = atlasPath.find_last_of('/');
  return slash == std::string::npos ? image : atlasPath.substr(0, slash + 1) + image;
}

void ParticlesLoader::Load(const std::vector<std::string>& keys, std::function<void()> onComplete) {
  value.reset();
  auto done = [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  };
  if (keys.size() < 2 || keys[0].empty() || keys[1].empty()) {
    base::LogError("Particles: a bundle needs a bundle path and an atlas path");
    done();
    return;
  }
  const std::string bundlePath = keys[0];
  const std::string atlasPath = keys[1];
  // The callbacks hold a plain this, so each checks the token before touching the loader; once it
  // has expired the chain stops and onComplete is not called.
  std::weak_ptr<char> alive = AliveToken();
  ResourceProvider::LoadText(bundlePath, [this, alive, bundlePath, atlasPath, done](base::NullableString text) {
    if (alive.expired()) return;
    std::string error;
    auto bundle = text ? ReadBundleData(*text, &error) : std::nullopt;
    if (!bundle) {
      base::LogError("Particles: no bundle from " + bundlePath + (text ? ": " + error : std::string()));
      return done();
    }
    auto bundleData = std::make_shared<const BundleData>(std::move(*bundle));
    ResourceProvider::LoadText(atlasPath, [this, alive, atlasPath, bundleData, done](base::NullableString text) {
      if (alive.expired()) return;
      std::string error;
      auto atlas = text ? ReadAtlasData(*text, &error) : std::nullopt;
      if (!atlas) {
        base::LogError("Particles: no atlas from " + atlasPath + (text ? ": " + error : std::string()));
        return done();
      }
      if (base::IsNullOrEmpty(atlas->meta.image)) {
        base::LogError("Particles: the atlas " + atlasPath + " names no image");
        return done();
      }
      const std::string imagePath = ImagePath(*atlas->meta.image, atlasPath);
      auto atlasData = std::make_shared<const AtlasData>(std::move(*atlas));
      TextureLoader::Load(imagePath, [this, alive, imagePath, bundleData, atlasData,
                                      done](std::shared_ptr<platform::Texture> texture) {
        if (alive.expired()) {
          // No bundle will take over this texture, so it is destroyed here.
          TextureLoader::Destroy(texture);
          return;
        }
        if (!texture) {
          base::LogError("Particles: no atlas image " + imagePath);
          return done();
        }
        value = std::make_shared<ParticleBundle>(bundleData, atlasData, std::move(texture));
        done();
      });
    });
  });
}

void ParticlesLoader::Unload() {
  // Disposed explicitly because other holders of the shared pointer could keep the bundle alive
  // after the reset. A second call finds value empty and does nothing.
  if (value) value->Dispose();
  value.reset();
}

}  // namespace Corvanta::Player::Particles
