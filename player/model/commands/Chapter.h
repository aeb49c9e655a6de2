#pragma once
// One chapter of a drama: its states in script order, each a label and its commands.
#include <memory>

#include "base/Guid.h"
#include "base/Nullable.h"
#include "base/TypeRegistry.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player {

class Chapter {
 public:
  // One state: a label (a jump target) and its commands in script order.
  class CommandState {
   public:
    base::NullableString id = base::NewGuid();
    base::NullableList<std::shared_ptr<Command>> commands;

    static void Describe(base::TypeBuilder<CommandState>& t) {
      t.Name("Corvanta.Player.Chapter+CommandState");
      t.Field("id", &CommandState::id).Field("commands", &CommandState::commands);
    }
  };

  base::NullableString id = base::NewGuid();
  base::NullableList<std::shared_ptr<CommandState>> states;

  static void Describe(base::TypeBuilder<Chapter>& t) {
    t.Name("Corvanta.Player.Chapter");
    t.Field("id", &Chapter::id).Field("states", &Chapter::states);
  }
};

}  // namespace Corvanta::Player
