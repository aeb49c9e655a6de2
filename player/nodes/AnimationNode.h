#pragma once
// The animation track node type: plays one named animation on one numbered track of a
// skeleton node made by another description of the same scene, each time it becomes visible
// (hiding stops nothing). Several of them on different tracks layer animations on one skeleton.
#include "player/model/nodes/AnimationNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/SpineTargetNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class AnimationNodeInstance : public SpineTargetNodeInstance {
 public:
  // Made visible at once, so the track starts when the description is applied.
  AnimationNodeInstance(std::shared_ptr<const AnimationNodeDescription> description, TransformNodeInstance* parent);

 protected:
  void OnShown(SpineNodeInstance& target) override;

 private:
  std::shared_ptr<const AnimationNodeDescription> description_;
};

class AnimationNode : public NodeTypeComponent<AnimationNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
