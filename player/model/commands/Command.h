#pragma once
// Base classes of the chapter script: Command (every script command), MetaCommand (commands
// that describe content and are rewritten before play), InteractiveCommand (commands that wait
// for the reader) and LegacyCommand (commands that stand in for an older form during play).
//
// Commands are plain records of public members; the module that recognises a command's class
// schedules its effect on the state's timeline, tagged with `id`, at `startTime`.
#include <memory>

#include "base/Guid.h"
#include "base/Nullable.h"
#include "base/TypeRegistry.h"

namespace Corvanta::Player {

class Command : public std::enable_shared_from_this<Command> {
 public:
  Command() : id(base::NewGuid()) {}
  Command(const Command&) = default;
  Command& operator=(const Command&) = default;
  virtual ~Command() = default;

  // Identifies the command inside its chapter; the tag of the timeline events scheduled for
  // it, so jump targets name it.
  base::NullableString id;
  // Seconds from the start of the state's timeline.
  float startTime = 0;

  static void Describe(base::TypeBuilder<Command>& t) {
    t.Name("Corvanta.Player.Command");
    t.Field("id", &Command::id).Field("startTime", &Command::startTime);
  }
};

class MetaCommand : public Command {
 public:
  static void Describe(base::TypeBuilder<MetaCommand>& t) {
    t.Name("Corvanta.Player.MetaCommand").Base<Command>().Abstract();
  }
};

class InteractiveCommand : public Command {
 public:
  static void Describe(base::TypeBuilder<InteractiveCommand>& t) {
    t.Name("Corvanta.Player.InteractiveCommand").Base<Command>().Abstract();
  }
};

// A command that has a newer form: LegacyFix returns the command that plays in its place
// (it may change the object itself and return it).
class LegacyCommand {
 public:
  virtual ~LegacyCommand() = default;
  virtual std::shared_ptr<Command> LegacyFix() = 0;
};

}  // namespace Corvanta::Player
