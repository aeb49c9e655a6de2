#include "player/nodes/AnimationNode.h"

#include "player/nodes/SpineNode.h"

namespace Corvanta::Player::Scene2DNodes {

AnimationNodeInstance::AnimationNodeInstance(std::shared_ptr<const AnimationNodeDescription> description,
                                             TransformNodeInstance* parent)
    : SpineTargetNodeInstance(description->id, description->targetID, parent), description_(std::move(description)) {
  SetVisible(true);
}

void AnimationNodeInstance::OnShown(SpineNodeInstance& target) {
  const AnimationNodeDescription& d = *description_;
  target.PlayTrack(d.animation, d.track, d.weight, d.speed, d.mix, d.loop);
}

std::unique_ptr<Node> AnimationNode::Create(IAssetSource*, const NodeDescriptionPtr& description,
                                            TransformNodeInstance* parent) {
  auto d = std::dynamic_pointer_cast<const AnimationNodeDescription>(description);
  if (!d) return nullptr;
  return std::make_unique<AnimationNodeInstance>(d, parent);
}

}  // namespace Corvanta::Player::Scene2DNodes
