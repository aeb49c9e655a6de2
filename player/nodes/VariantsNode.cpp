/*
 * Picks at most one child by looking up a story variable's current value, and makes the plain
 * group that holds it. Create does not look at the variable, so a changed value takes effect only
 * through another Expand.
 */
#include "player/nodes/VariantsNode.h"

namespace Corvanta::Player::Scene2DNodes {

ExpandedChildren VariantsNode::Expand(const NodeDescriptionPtr& description, const NodeVariables& variables) {
  // A null description fails the cast too and ends here.
  auto* d = dynamic_cast<const VariantsNodeDescription*>(description.get());
  if (!d || !d->name || !d->values) return nullptr;
  const base::NullableString* value = variables.Find(*d->name);
  if (!value || base::IsNullOrEmpty(*value)) return nullptr;
  const NodeDescriptionPtr* chosen = d->values->Find(**value);
  if (!chosen) return nullptr;
  return std::make_shared<NodeDescriptionList>(NodeDescriptionList{*chosen});
}

std::unique_ptr<Node> VariantsNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                           TransformNodeInstance* parent) {
  if (!dynamic_cast<const VariantsNodeDescription*>(description.get())) return nullptr;
  return std::make_unique<TransformNodeInstance>(description->id, parent);
}

}  // namespace Corvanta::Player::Scene2DNodes
