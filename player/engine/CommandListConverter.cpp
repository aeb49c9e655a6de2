#include "player/engine/CommandListConverter.h"

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "player/model/commands/Content.h"
#include "player/model/commands/UI/Text.h"
#include "player/model/commands/UI/WaitInput.h"

namespace Corvanta::Player {

namespace {

// What the converter needs to know of a command's class, worked out once per class in a list.
struct Kinds {
  enum : std::uint8_t { Legacy = 1, Interactive = 2, Content = 4 };
  std::vector<std::pair<const std::type_info*, std::uint8_t>> seen;

  std::uint8_t Of(const Command& command) {
    const std::type_info* type = &typeid(command);
    for (const auto& [t, kinds] : seen)
      if (t == type) return kinds;
    std::uint8_t kinds = 0;
    if (dynamic_cast<const LegacyCommand*>(&command)) kinds |= Legacy;
    if (dynamic_cast<const InteractiveCommand*>(&command)) kinds |= Interactive;
    if (dynamic_cast<const Commands::Content*>(&command)) kinds |= Content;
    seen.emplace_back(type, kinds);
    return kinds;
  }
};

}  // namespace

base::NullableList<std::shared_ptr<Command>> CommandListConverter::Convert(
    base::NullableList<std::shared_ptr<Command>> commands, const base::NullableString& nextStateId) {
  if (!commands) return std::nullopt;
  std::vector<std::shared_ptr<Command>> list = std::move(*commands);
  Kinds kinds;
  // Just after the last interactive command seen: where the current block of script begins.
  std::size_t blockStart = 0;
  std::size_t i = 0;
  while (i < list.size()) {
    std::shared_ptr<Command> command = list[i];
    if (!command) {
      ++i;
      continue;
    }
    if (kinds.Of(*command) & Kinds::Legacy) {
      // The list keeps the object; the fixed command is what gets examined.
      command = dynamic_cast<LegacyCommand*>(command.get())->LegacyFix();  // a mixin: a cross cast
      if (!command) {
        ++i;
        continue;
      }
    }
    const std::uint8_t kind = kinds.Of(*command);
    if (kind & Kinds::Interactive) {
      blockStart = i + 1;
      ++i;
      continue;
    }
    if (kind & Kinds::Content) {
      auto* content = static_cast<Commands::Content*>(command.get());
      auto text = std::make_shared<Commands::UI::Text>();
      text->speaker = content->speaker;
      text->text = content->text;
      // Null entries are passed over: the block's first command is its first real one (at
      // the latest the content itself).
      std::size_t first = blockStart;
      while (!list[first]) ++first;
      text->startTime = list[first]->startTime;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(blockStart), std::move(text));

      // The content has moved to i + 1; a WaitInput with its id and time takes its place.
      auto wait = std::make_shared<Commands::UI::WaitInput>();
      wait->id = content->id;
      wait->startTime = content->startTime;
      // Continue with the next real command, else with the next state.
      std::size_t next = i + 2;
      while (next < list.size() && !list[next]) ++next;
      wait->nextID = next < list.size() ? list[next]->id : nextStateId;
      list[i + 1] = std::move(wait);
      blockStart = i + 2;
      i += 2;
      continue;
    }
    ++i;
  }
  return list;
}

}  // namespace Corvanta::Player
