#include "player/nodes/SpineSkinNode.h"

#include "player/nodes/SpineNode.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

SpineSkinNodeInstance::SpineSkinNodeInstance(std::shared_ptr<const SpineSkinNodeDescription> description,
                                             TransformNodeInstance* parent)
    : Node(description->id), description_(std::move(description)), root_(parent ? parent->Root() : nullptr) {
  SetVisible(true);
}

SpineNodeInstance* SpineSkinNodeInstance::GetTarget() const {
  return root_ ? dynamic_cast<SpineNodeInstance*>(root_->FindNode(description_->spineID)) : nullptr;
}

void SpineSkinNodeInstance::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) return;
  if (SpineNodeInstance* target = GetTarget()) target->SetSkin(base::OrEmpty(description_->skin));
}

std::unique_ptr<Node> SpineSkinNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                            TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const SpineSkinNodeDescription>(description);
  if (!d) return nullptr;
  return std::make_unique<SpineSkinNodeInstance>(d, parent);
}

}  // namespace Corvanta::Player::Scene2DNodes
