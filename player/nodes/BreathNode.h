#pragma once
// The legacy breathing node type: it makes a still image node of the same object breathe. It
// swaps the target image's shader for the breathing shader and drives four oscillating 2D
// offsets, which the shader weighs by the channels of a height map.
#include <array>
#include <memory>
#include <vector>

#include "platform/media/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "player/model/nodes/LegacyNodeDescriptions.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/RandomSource.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes::Legacy {

class BreathNodeInstance : public Node {
 public:
  // `phases`: four values from 0 to 10, one per oscillator.
  BreathNodeInstance(TransformNodeInstance* parent, std::shared_ptr<const BreathNodeDescription> description,
                     std::shared_ptr<platform::Texture> heightMap, std::shared_ptr<const platform::Shader> shader,
                     std::array<float, 4> phases);

  // Showing takes the target over once (if it is an image node of the object): the breathing
  // shader, the height map. Hiding does nothing; the shader is never given back.
  void SetVisible(bool visible) override;
  // Nothing until the target is taken over; then the offsets follow the oscillators.
  void Update(float dt) override;

  bool tookOver() const { return tookOver_; }
  const std::array<float, 4>& phases() const { return phases_; }

 private:
  std::shared_ptr<const BreathNodeDescription> description_;
  TransformNodeInstance* root_;
  std::shared_ptr<platform::Texture> heightMap_;
  std::shared_ptr<const platform::Shader> shader_;
  int offsetRGId_;
  int offsetBAId_;
  platform::Vector4 weightsRG_;
  platform::Vector4 weightsBA_;
  std::array<float, 4> phases_;
  std::array<float, 4> speeds_;
  float time_ = 0;
  bool tookOver_ = false;
  std::vector<std::shared_ptr<platform::Material>> materials_;
};

class BreathNode : public NodeTypeComponent<BreathNodeDescription> {
 public:
  // The breathing shader.
  std::shared_ptr<const platform::Shader> _shader;
  // Where the oscillators' phases come from (tests seed it).
  RandomSource random;

  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  // The height map through the texture loader.
  void Preload(IAssetRegistry& registry, const NodeDescriptionPtr& description) override;
  // Null while the height map is not loaded.
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes::Legacy
