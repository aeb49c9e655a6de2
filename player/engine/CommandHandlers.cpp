/*
 * Picks a command's handler by a linear scan in registration order, so a derived type must be
 * registered before its base.
 */
#include "player/engine/CommandHandlers.h"

#include "player/engine/IModule.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player {

const CommandHandlers::Handler* CommandHandlers::Find(const Command& command) const {
  for (const auto& entry : entries_) {
    if (entry.matches(command)) return &entry.handler;
  }
  return nullptr;
}

bool IModule::Apply(Timeline& timeline, const CommandPtr& command, const std::shared_ptr<AssetCache>& cache) {
  const CommandHandlers* handlers = Handlers();
  // The null check must precede Find, which takes a reference; false means the command was not
  // handled.
  if (!handlers || !command) return false;
  const CommandHandlers::Handler* handler = handlers->Find(*command);
  return handler && (*handler)(*this, timeline, command, cache);
}

}  // namespace Corvanta::Player
