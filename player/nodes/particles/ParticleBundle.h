#pragma once
// A loaded particle effect asset: the bundle document, the atlas document and the atlas
// texture, which the bundle owns. Effects are started from it by emitter name.
#include <memory>
#include <string_view>

#include "platform/core/Transform.h"
#include "platform/media/Texture.h"
#include "player/nodes/RandomSource.h"
#include "player/nodes/particles/AtlasData.h"
#include "player/nodes/particles/BundleData.h"
#include "player/nodes/particles/ParticleEffect.h"

namespace Corvanta::Player::Particles {

class ParticleBundle {
 public:
  ParticleBundle(std::shared_ptr<const BundleData> bundle, std::shared_ptr<const AtlasData> atlas,
                 std::shared_ptr<platform::Texture> texture);

  // The first emitter whose name is `name` (exactly) as a new effect under `parent`, drawing
  // its own random numbers seeded from `random`; null when no emitter has that name.
  std::unique_ptr<ParticleEffect> Spawn(std::string_view name, platform::Transform& parent,
                                        Scene2DNodes::RandomSource& random) const;
  // Destroys the texture and forgets it (effects still running draw nothing from then on).
  void Dispose();

  const std::shared_ptr<const BundleData>& Bundle() const { return bundle_; }
  const std::shared_ptr<const AtlasData>& Atlas() const { return atlas_; }
  const std::shared_ptr<platform::Texture>& Texture() const { return texture_; }

 private:
  std::shared_ptr<const BundleData> bundle_;
  std::shared_ptr<const AtlasData> atlas_;
  std::shared_ptr<platform::Texture> texture_;
};

}  // namespace Corvanta::Player::Particles
