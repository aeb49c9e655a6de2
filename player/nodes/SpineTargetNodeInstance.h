#pragma once
// The base of the nodes that act on a skeleton node made by another description of the same
// scene (skin and animation track nodes): each time the node becomes visible, the skeleton node
// named by the target id, looked up from the root on every call, gets the node's action.
// Becoming hidden undoes nothing.
#include "base/Nullable.h"
#include "player/nodes/Node.h"

namespace Corvanta::Player::Scene2DNodes {

class SpineNodeInstance;
class TransformNodeInstance;

class SpineTargetNodeInstance : public Node {
 public:
  // Not visible yet: the derived constructor shows it, so the action runs at creation.
  SpineTargetNodeInstance(const base::NullableString& id, base::NullableString targetID, TransformNodeInstance* parent);

  // Acts only when `visible` differs from the stored flag.
  void SetVisible(bool visible) override;
  SpineNodeInstance* GetTarget() const;

 protected:
  virtual void OnShown(SpineNodeInstance& target) = 0;

 private:
  base::NullableString targetID_;
  TransformNodeInstance* root_ = nullptr;  // an ancestor: it owns this node
  bool visible_ = false;
};

}  // namespace Corvanta::Player::Scene2DNodes
