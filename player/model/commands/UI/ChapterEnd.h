/*
 * Adds no data of its own, so the registered type name is what tells it from other interactive
 * commands.
 */
#pragma once
// End of the chapter.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class ChapterEnd : public InteractiveCommand {
 public:
  static void Describe(base::TypeBuilder<ChapterEnd>& t) {
    t.Name("Corvanta.Player.Commands.UI.ChapterEnd").Base<InteractiveCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::UI
