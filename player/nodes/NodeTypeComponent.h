#pragma once
// The usual shape of a node type: a component of the stage that registers itself for its
// Description class while it is enabled. Node types derive from NodeTypeComponent<Self, D>
// and implement the three INodeType operations.
#include "platform/core/Component.h"
#include "player/nodes/INodeType.h"
#include "player/nodes/NodeTypeRegistry.h"

namespace Corvanta::Player::Scene2DNodes {

template <class D>
class NodeTypeComponent : public platform::Component, public INodeType {
 public:
  using Description = D;

 protected:
  void OnEnable() override { NodeTypeRegistry::RegisterNodeType<D>(this); }
  void OnDisable() override { NodeTypeRegistry::UnregisterNodeType<D>(this); }
};

}  // namespace Corvanta::Player::Scene2DNodes
