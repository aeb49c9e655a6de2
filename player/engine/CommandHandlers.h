#pragma once
// CommandHandlers: a module's table from command type to the member function that schedules
// commands of that type, so that the engine hands each command only to the modules that have
// a handler for it instead of offering it to every module in turn.
//
// A module builds its table once (usually a static in its Handlers() override) and lists its
// handlers in the order its kinds are tested: a command goes to the first handler whose type it
// has, its own or a base class (a PremiumChoice goes to the Choice handler). A handler returns
// what Apply returns: true when the module handled the command. IModule's own Apply answers
// from the table, so calling Apply on a module with a table gives the same result.
//
//   const CommandHandlers* General::Handlers() const {
//     static const CommandHandlers table = CommandHandlers()
//         .On(&General::ApplyJump)
//         .On(&General::ApplyExpression);
//     return &table;
//   }
#include <functional>
#include <memory>
#include <vector>

namespace Corvanta::Player {

class AssetCache;
class Command;
class IModule;
class Timeline;

using CommandPtr = std::shared_ptr<Command>;

class CommandHandlers {
 public:
  using Handler = std::function<bool(IModule& module, Timeline& timeline, const CommandPtr& command,
                                     const std::shared_ptr<AssetCache>& cache)>;

  // Adds the handler of commands of type T and of the types derived from it. M is the module.
  template <class M, class T>
  CommandHandlers& On(bool (M::*handler)(Timeline&, const std::shared_ptr<T>&, const std::shared_ptr<AssetCache>&)) {
    entries_.push_back({&Is<T>, [handler](IModule& module, Timeline& timeline, const CommandPtr& command,
                                          const std::shared_ptr<AssetCache>& cache) {
                          return (static_cast<M&>(module).*handler)(timeline, std::static_pointer_cast<T>(command),
                                                                    cache);
                        }});
    return *this;
  }

  // The handler for this command's type, or null when the module has none.
  const Handler* Find(const Command& command) const;

 private:
  template <class T>
  static bool Is(const Command& command) {
    return dynamic_cast<const T*>(&command) != nullptr;
  }
  struct Entry {
    bool (*matches)(const Command&);
    Handler handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace Corvanta::Player
