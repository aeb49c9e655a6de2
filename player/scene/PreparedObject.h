#pragma once
// What a state's commands will do with one object id, worked out before the state plays: the
// description of its last AddObject (or a MissingDescription), the variables its SetObjectVars
// merge to, every runtime id the object can expand to, and those variable commands in order.
#include <cstdint>
#include <memory>
#include <vector>

#include "player/model/NodeDescription.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/nodes/Node.h"
#include "player/nodes/TransformNodeInstance.h"

namespace Corvanta::Player::Scene2D {

struct PreparedObject {
  std::shared_ptr<NodeDescription> description;
  Scene2DNodes::NodeVariables variables;
  Scene2DNodes::RuntimeIdSet wantedIds;
  std::vector<std::shared_ptr<Commands::Scene2D::SetObjectVars>> pendingVars;
};

}  // namespace Corvanta::Player::Scene2D
