#pragma once
// Stands in a chapter for a command whose class this program does not know: it keeps the
// command's place, `id` and `startTime`; no module applies it, so it does nothing when played.
#include "base/TypeRegistry.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Drama {

class UnknownCommand : public Command {
 public:
  static void Describe(base::TypeBuilder<UnknownCommand>& t) {
    t.Name("Corvanta.Player.Drama.UnknownCommand").Base<Command>();
  }
};

}  // namespace Corvanta::Player::Drama
