/*
 * Enters the drama manifest, the scene data, UnknownCommand and the node descriptions into the one
 * global type registry, all through a single call.
 */
#include "player/model/DramaData.h"

#include "player/model/Scene2DData.h"
#include "player/model/commands/UnknownCommand.h"
#include "player/model/nodes/NodeDescriptionTypes.h"

namespace Corvanta::Player::Drama {

void RegisterDramaTypes() {
  auto& registry = base::TypeRegistry::Global();
  registry.Register<DramaData>();
  registry.Register<Scene2DData>();
  registry.Register<UnknownCommand>();
  Scene2DNodes::RegisterNodeDescriptionTypes();
}

}  // namespace Corvanta::Player::Drama
