#pragma once
// ExtraCommandModule<T>: the module RegisterExtraCommand builds, so that a caller can give a
// command class of its own an effect without writing a module. Included by Engine.h.
#include <set>
#include <string>

#include "base/Log.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Command.h"

namespace Corvanta::Player {

template <class T>
class Engine::ExtraCommandModule final : public IModule {
 public:
  using Handler = std::function<void(const std::shared_ptr<T>&)>;

  ExtraCommandModule(Handler load, Handler execute) : onLoad(std::move(load)), onExecute(std::move(execute)) {}

  void SetActive(bool) override {}

  void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>&) override {
    if (!onLoad) return;
    for (const auto& command : commands) {
      if (auto typed = std::dynamic_pointer_cast<T>(command)) onLoad(typed);
    }
  }

  const CommandHandlers* Handlers() const override {
    static const CommandHandlers table = CommandHandlers().On(&ExtraCommandModule::ApplyTyped);
    return &table;
  }

  bool ApplyTyped(Timeline& timeline, const std::shared_ptr<T>& typed, const std::shared_ptr<AssetCache>&) {
    if (!onExecute) return true;
    // The event holds the module weakly: the registry may replace it while the timeline lives.
    std::weak_ptr<void> alive = AliveToken();
    ExtraCommandModule* self = this;
    timeline.AddEvent(typed->id, typed->startTime, [alive, self, typed](float) {
      if (alive.expired()) return;
      if (typed->id && self->executedIds.count(*typed->id)) return;
      self->onExecute(typed);
      if (typed->id) self->executedIds.insert(*typed->id);
    });
    return true;
  }

  void Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) override { executedIds.clear(); }
  void UpdateModule(Timeline&, float) override {}

  Handler onLoad;
  Handler onExecute;
  std::set<std::string> executedIds;
};

template <class T>
void Engine::RegisterExtraCommand(std::function<void(const std::shared_ptr<T>&)> onLoad,
                                  std::function<void(const std::shared_ptr<T>&)> onExecute) {
  const std::type_index type(typeid(ExtraCommandModule<T>));
  RemoveExtraCommandModule(type);
  AddExtraCommandModule(std::make_shared<ExtraCommandModule<T>>(std::move(onLoad), std::move(onExecute)), type);
}

}  // namespace Corvanta::Player
