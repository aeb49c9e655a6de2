#pragma once
// Rewrites a state's command list before play: legacy commands get their LegacyFix, and each
// legacy line of dialogue (Commands::Content) becomes "show the text at the start of its
// block, wait for a tap at the line's own time, then continue with the next command".
#include <memory>
#include <vector>

#include "base/Nullable.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player {

class CommandListConverter {
 public:
  // A new list (the same command objects, plus new Text and WaitInput commands); null when
  // `commands` is null. Null entries stay where they are. `nextStateId` is the id of the
  // following state, null for the last state.
  static base::NullableList<std::shared_ptr<Command>> Convert(base::NullableList<std::shared_ptr<Command>> commands,
                                                              const base::NullableString& nextStateId);
};

}  // namespace Corvanta::Player
