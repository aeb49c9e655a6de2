/*
 * Derives from Command directly, not from InteractiveCommand as the popups and chapter jumps do,
 * and adds no fields.
 */
#pragma once
// Hides the text box.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class HideText : public Command {
 public:
  static void Describe(base::TypeBuilder<HideText>& t) {
    t.Name("Corvanta.Player.Commands.UI.HideText").Base<Command>();
  }
};

}  // namespace Corvanta::Player::Commands::UI
