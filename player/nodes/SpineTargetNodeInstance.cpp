/*
 * Finds a skeleton node by id from the root and hands it to the derived class's action on each
 * change from hidden to visible.
 */
#include "player/nodes/SpineTargetNodeInstance.h"

#include "player/nodes/SpineNode.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2DNodes {

SpineTargetNodeInstance::SpineTargetNodeInstance(const base::NullableString& id, base::NullableString targetID,
                                                 TransformNodeInstance* parent)
    : Node(id), targetID_(std::move(targetID)), root_(parent ? parent->Root() : nullptr) {}

SpineNodeInstance* SpineTargetNodeInstance::GetTarget() const {
  return root_ ? dynamic_cast<SpineNodeInstance*>(root_->FindNode(targetID_)) : nullptr;
}

void SpineTargetNodeInstance::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Stored even when no target is found, so the action is tried again only after hiding and
  // showing.
  visible_ = visible;
  if (!visible) return;
  if (SpineNodeInstance* target = GetTarget()) OnShown(*target);
}

}  // namespace Corvanta::Player::Scene2DNodes
