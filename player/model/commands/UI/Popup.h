/*
 * An interactive command with two nullable strings of its own; unlike PopupYesNo it declares no
 * target id, so it names no branch itself.
 */
#pragma once
// Modal message.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class Popup : public InteractiveCommand {
 public:
  base::NullableString title;
  base::NullableString text;

  static void Describe(base::TypeBuilder<Popup>& t) {
    t.Name("Corvanta.Player.Commands.UI.Popup").Base<InteractiveCommand>();
    t.Field("title", &Popup::title);
    t.Field("text", &Popup::text);
  }
};

}  // namespace Corvanta::Player::Commands::UI
