/*
 * Applies a skin to another node's skeleton whenever this node turns visible, the base class
 * finding the target and calling OnShown.
 */
#include "player/nodes/SpineSkinNode.h"

#include "player/nodes/SpineNode.h"

namespace Corvanta::Player::Scene2DNodes {

SpineSkinNodeInstance::SpineSkinNodeInstance(std::shared_ptr<const SpineSkinNodeDescription> description,
                                             TransformNodeInstance* parent)
    : SpineTargetNodeInstance(description->id, description->spineID, parent), description_(std::move(description)) {
  // Has to run here and not in the base constructor, where OnShown is still pure virtual and the
  // description is not yet stored.
  SetVisible(true);
}

void SpineSkinNodeInstance::OnShown(SpineNodeInstance& target) { target.SetSkin(base::OrEmpty(description_->skin)); }

std::unique_ptr<Node> SpineSkinNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                            TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const SpineSkinNodeDescription>(description);
  if (!d) return nullptr;
  return std::make_unique<SpineSkinNodeInstance>(d, parent);
}

}  // namespace Corvanta::Player::Scene2DNodes
