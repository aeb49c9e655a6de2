/*
 * Adds the drama, scene and unknown-command classes to the global type registry, as
 * DramaDataLoader::RegisterTypes does before each read.
 */
#include "player/data/DramaData.h"

#include "player/data/Scene2DData.h"
#include "player/data/UnknownCommand.h"

namespace Corvanta::Player::Drama {

void RegisterDramaTypes() {
  auto& registry = base::TypeRegistry::Global();
  registry.Register<DramaData>();
  registry.Register<Scene2DData>();
  registry.Register<UnknownCommand>();
}

}  // namespace Corvanta::Player::Drama
