#pragma once
// The variants node type: a plain group that expands to the one child description picked by
// the current value of a story variable. The choice is made whenever the scene expands the
// description with the object's variables.
#include "player/model/nodes/VariantsNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class VariantsNode : public NodeTypeComponent<VariantsNodeDescription> {
 public:
  // The entry of `values` for the variable's value; none when the variable is missing, null or
  // empty, or no entry matches.
  ExpandedChildren Expand(const NodeDescriptionPtr& description, const NodeVariables& variables) override;
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
