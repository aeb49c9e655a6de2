#include "player/nodes/AnimationNode.h"

#include "player/nodes/SpineNode.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

AnimationNodeInstance::AnimationNodeInstance(std::shared_ptr<const AnimationNodeDescription> description,
                                             TransformNodeInstance* parent)
    : Node(description->id), description_(std::move(description)), root_(parent ? parent->Root() : nullptr) {
  SetVisible(true);
}

SpineNodeInstance* AnimationNodeInstance::GetTarget() const {
  return root_ ? dynamic_cast<SpineNodeInstance*>(root_->FindNode(description_->targetID)) : nullptr;
}

void AnimationNodeInstance::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) return;
  if (SpineNodeInstance* target = GetTarget()) {
    const AnimationNodeDescription& d = *description_;
    target->PlayTrack(d.animation, d.track, d.weight, d.speed, d.mix, d.loop);
  }
}

std::unique_ptr<Node> AnimationNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                            TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const AnimationNodeDescription>(description);
  if (!d) return nullptr;
  return std::make_unique<AnimationNodeInstance>(d, parent);
}

}  // namespace Corvanta::Player::Scene2DNodes
