#pragma once
// The skin node type: sets the skin of a skeleton node made by another description of the
// same scene each time it becomes visible (hiding restores nothing).
#include "player/model/nodes/SpineSkinNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineNodeInstance;
class TransformNodeInstance;

class SpineSkinNodeInstance : public Node {
 public:
  // Made visible at once, so the skin is set when the description is applied.
  SpineSkinNodeInstance(std::shared_ptr<const SpineSkinNodeDescription> description, TransformNodeInstance* parent);

  void SetVisible(bool visible) override;
  // The skeleton node named by spineID, looked up from the root on every call.
  SpineNodeInstance* GetTarget() const;

 private:
  std::shared_ptr<const SpineSkinNodeDescription> description_;
  TransformNodeInstance* root_ = nullptr;  // an ancestor: it owns this node
  bool visible_ = false;
};

class SpineSkinNode : public NodeTypeComponent<SpineSkinNodeDescription> {
 public:
  ExpandedChildren Expand(const NodeDescriptionPtr&, const NodeVariables&) override { return nullptr; }
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
