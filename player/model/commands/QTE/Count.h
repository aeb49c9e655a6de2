#pragma once
// Tap quick-time event: count taps within time seconds lead to nextID, else failID.
#include "player/model/commands/Command.h"

namespace Corvanta::Player::Commands::QTE {

class Count : public InteractiveCommand {
 public:
  std::int32_t count = 0;
  float time = 0;
  base::NullableString nextID;
  base::NullableString failID;

  static void Describe(base::TypeBuilder<Count>& t) {
    t.Name("Corvanta.Player.Commands.QTE.Count").Base<InteractiveCommand>();
    t.Field("count", &Count::count);
    t.Field("time", &Count::time);
    t.Field("nextID", &Count::nextID);
    t.Field("failID", &Count::failID);
  }
};

}  // namespace Corvanta::Player::Commands::QTE
