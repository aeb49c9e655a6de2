/*
 * An interactive command that carries a title and text together with one target id for each of the
 * two answers.
 */
#pragma once
// Modal question with two targets.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class PopupYesNo : public InteractiveCommand {
 public:
  base::NullableString title;
  base::NullableString text;
  // The two targets are independent and start null, so one can be set while the other is not.
  base::NullableString nextYesID;
  base::NullableString nextNoID;

  static void Describe(base::TypeBuilder<PopupYesNo>& t) {
    t.Name("Corvanta.Player.Commands.UI.PopupYesNo").Base<InteractiveCommand>();
    t.Field("title", &PopupYesNo::title);
    t.Field("text", &PopupYesNo::text);
    t.Field("nextYesID", &PopupYesNo::nextYesID);
    t.Field("nextNoID", &PopupYesNo::nextNoID);
  }
};

}  // namespace Corvanta::Player::Commands::UI
