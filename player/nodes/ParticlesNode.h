#pragma once
// The particle node type: one named emitter of a particle bundle (bundle document, atlas
// document and atlas image, loaded together by the ParticlesLoader) running as an effect under
// a layer object of its parent. Its instance advances the effect on every scene update, hides
// it (a hidden effect neither ages nor draws), places it in depth and tints it for its layer.
#include <memory>
#include <string>

#include "base/Nullable.h"
#include "player/model/nodes/ParticlesNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/RandomSource.h"
#include "player/nodes/particles/ParticleEffect.h"

namespace Corvanta::Player::Scene2DNodes {

class ParticlesNodeInstance : public Node {
 public:
  ParticlesNodeInstance(const base::NullableString& id, std::unique_ptr<Particles::ParticleEffect> effect,
                        base::NullableString layer);

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  // The effect's tint and saturation when `layer` is the node's layer.
  void SetLayerColor(const std::string& layer, const platform::Color& tint, float saturation) override;
  void Update(float dt) override;
  void Destroy() override;

  Particles::ParticleEffect& Effect() const { return *effect_; }
  const base::NullableString& Layer() const { return layer_; }

 private:
  std::unique_ptr<Particles::ParticleEffect> effect_;
  base::NullableString layer_;
};

class ParticlesNode : public NodeTypeComponent<ParticlesNodeDescription> {
 public:
  // Each effect draws its own random numbers from a seed taken from here (tests seed it).
  RandomSource random;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // [path, atlasPath] with the ParticlesLoader, for a description with a path.
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  // Null without a layer chain, without a loaded bundle, for an emitter name the bundle lacks,
  // or for another description class.
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
