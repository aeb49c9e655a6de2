#pragma once
// Waits for a tap, then continues at nextID.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class WaitInput : public InteractiveCommand {
 public:
  base::NullableString nextID;

  static void Describe(base::TypeBuilder<WaitInput>& t) {
    t.Name("Corvanta.Player.Commands.UI.WaitInput").Base<InteractiveCommand>();
    t.Field("nextID", &WaitInput::nextID);
  }
};

}  // namespace Corvanta::Player::Commands::UI
