/*
 * Has the same shape as ChapterEnd, with no fields of its own; the type and its registered name
 * set it apart.
 */
#pragma once
// End of the episode.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::UI {

class EpisodeEnd : public InteractiveCommand {
 public:
  static void Describe(base::TypeBuilder<EpisodeEnd>& t) {
    t.Name("Corvanta.Player.Commands.UI.EpisodeEnd").Base<InteractiveCommand>();
  }
};

}  // namespace Corvanta::Player::Commands::UI
