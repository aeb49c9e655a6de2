#pragma once
// The group node type: a TransformNodeInstance placed at the description's x, y and scale,
// whose children are the description's own child list.
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/nodes/NodeTypeComponent.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

class TransformNode : public NodeTypeComponent<TransformNodeDescription> {
 public:
  // The very list the description holds, or null.
  ExpandedChildren Expand(const NodeDescriptionPtr& description, const NodeVariables& variables) override;
  void Preload(IAssetRegistry&, const NodeDescriptionPtr&) override {}
  std::unique_ptr<Node> Create(IAssetSource* assets, const NodeDescriptionPtr& description,
                               TransformNodeInstance* parent) override;
};

}  // namespace Corvanta::Player::Scene2DNodes
