#pragma once
// The contract between the engine and its modules.
//
// A module schedules the effect of the commands it recognises on a state's timeline; the engine
// calls it while a state is prepared (Prepare, Apply), when the prepared timeline starts (Begin)
// and once per frame (UpdateModule). The other interfaces are optional capabilities that the
// engine discovers by dynamic_cast on a registered IModule.
//
// Which commands a module handles: a module either gives a table of handlers by command type
// (Handlers, see CommandHandlers.h), and then the engine hands it only the commands its table
// has a handler for, or overrides Apply, and then the engine offers it every command.
//
// Lifetime: the registry is process-wide and outlives scenes, so it must never hold a module that
// no longer exists. Every IModule carries a liveness token; the engine checks it before each call
// and a module's destructor takes it out of the registry.
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "player/engine/CommandHandlers.h"

namespace Corvanta::Player {

struct ReaderTextSettings;

using CommandArray = std::vector<CommandPtr>;
using VariableDictionary = base::OrderedMap<std::string, std::string>;

class IModule {
 public:
  IModule() : alive_(std::make_shared<char>(0)) {}
  // A copy is a different module with its own token; it is not registered.
  IModule(const IModule&) : IModule() {}
  IModule& operator=(const IModule&) { return *this; }
  virtual ~IModule();

  // Shows or hides the module's scene object.
  virtual void SetActive(bool active) = 0;
  // Requests from the state's asset cache whatever the commands will need.
  virtual void Prepare(const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) = 0;
  // Schedules the command's effect on the timeline, tagged with the command's id at its
  // startTime; true when this module handled the command. By default: the handler that
  // Handlers() gives for the command's type, false when there is none. A module with a table
  // does not override it (the engine calls the table's handlers directly).
  virtual bool Apply(Timeline& timeline, const CommandPtr& command, const std::shared_ptr<AssetCache>& cache);
  // The module's handlers by command type, built once; null (the default) when Apply decides.
  virtual const CommandHandlers* Handlers() const { return nullptr; }
  // Runs when the prepared timeline starts (its first event); resets the per-state state.
  virtual void Begin(Timeline& timeline, const CommandArray& commands, const std::shared_ptr<AssetCache>& cache) = 0;
  // Once per frame, with the engine's time step (0 during held frames, running while paused).
  virtual void UpdateModule(Timeline& timeline, float dt) = 0;

  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

class IReaderSettingsModule {
 public:
  virtual ~IReaderSettingsModule() = default;
  virtual void ApplyReaderSettings(const ReaderTextSettings& settings) = 0;
};

class IVariablesModule {
 public:
  virtual ~IVariablesModule() = default;
  virtual void OnVariablesChanged(const VariableDictionary& variables) = 0;
};

class IInputModule {
 public:
  virtual ~IInputModule() = default;
  // While any input module blocks, taps reach no module.
  virtual bool BlocksInput() = 0;
  // True when the tap was consumed.
  virtual bool OnInput(int x, int y, int screenWidth, int screenHeight) = 0;
};

class IResettableModule {
 public:
  virtual ~IResettableModule() = default;
  virtual void OnReset() = 0;
};

// Implemented by the text module, whose auto-advance mode the engine's SetAutoMode switches.
class IAutoModeModule {
 public:
  virtual ~IAutoModeModule() = default;
  virtual void SetAutoMode(bool autoMode, bool tapStops, bool questionStops) = 0;
};

}  // namespace Corvanta::Player
