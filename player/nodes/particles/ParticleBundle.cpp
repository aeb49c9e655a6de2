#include "player/nodes/particles/ParticleBundle.h"

#include <utility>

#include "player/data/TextureLoader.h"

namespace Corvanta::Player::Particles {

ParticleBundle::ParticleBundle(std::shared_ptr<const BundleData> bundle, std::shared_ptr<const AtlasData> atlas,
                               std::shared_ptr<platform::Texture> texture)
    : bundle_(std::move(bundle)), atlas_(std::move(atlas)), texture_(std::move(texture)) {}

std::unique_ptr<ParticleEffect> ParticleBundle::Spawn(std::string_view name, platform::Transform& parent,
                                                      Scene2DNodes::RandomSource& random) const {
  for (const Emitter& emitter : bundle_->emitters) {
    if (!emitter.name || *emitter.name != name) continue;
    return std::make_unique<ParticleEffect>(emitter.id, bundle_, atlas_, texture_, parent,
                                            Scene2DNodes::RandomSource(random.NextSeed()));
  }
  return nullptr;
}

void ParticleBundle::Dispose() {
  TextureLoader::Destroy(texture_);
  texture_.reset();
}

}  // namespace Corvanta::Player::Particles
