/*
 * Resolves the description id to a runtime id once, at construction.
 */
#include "player/nodes/Node.h"

#include "player/nodes/RuntimeIds.h"

namespace Corvanta::Player::Scene2DNodes {

Node::Node(const base::NullableString& id) : rid_(RuntimeIds::Get(id, true)) {}

}  // namespace Corvanta::Player::Scene2DNodes
