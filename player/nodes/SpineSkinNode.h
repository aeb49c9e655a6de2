#pragma once
// The skin node type: sets the skin of a skeleton node made by another description of the
// same scene each time it becomes visible (hiding restores nothing).
#include "player/model/nodes/SpineSkinNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/SpineTargetNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineSkinNodeInstance : public SpineTargetNodeInstance {
 public:
  // Made visible at once, so the skin is set when the description is applied.
  SpineSkinNodeInstance(std::shared_ptr<const SpineSkinNodeDescription> description, TransformNodeInstance* parent);

 protected:
  void OnShown(SpineNodeInstance& target) override;

 private:
  std::shared_ptr<const SpineSkinNodeDescription> description_;
};

class SpineSkinNode : public NodeTypeComponent<SpineSkinNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
