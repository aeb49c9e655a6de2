/*
 * Turns a group description into a placed TransformNodeInstance and offers the description's child
 * list for expansion.
 */
#include "player/nodes/TransformNode.h"

namespace Corvanta::Player::Scene2DNodes {

ExpandedChildren TransformNode::Expand(const NodeDescriptionPtr& description, const NodeVariables&) {
  auto* d = dynamic_cast<const TransformNodeDescription*>(description.get());
  if (!d) return nullptr;
  return SharedList(description, d->children);
}

std::unique_ptr<Node> TransformNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                            TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const TransformNodeDescription*>(description.get());
  if (!d) return nullptr;
  auto node = std::make_unique<TransformNodeInstance>(d->id, parent);
  // No layer object exists yet, so these calls only store the values; GetOrAdd copies them to each
  // object it creates later.
  node->SetX(d->x);
  node->SetY(d->y);
  node->SetScale(d->scale);
  return node;
}

}  // namespace Corvanta::Player::Scene2DNodes
