#include "player/engine/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "base/Log.h"
#include "platform/core/App.h"
#include "platform/core/Input.h"
#include "player/data/AssetCache.h"
#include "player/data/ResourceProvider.h"
#include "player/engine/CommandListConverter.h"
#include "player/engine/ExpressionEvaluator.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Command.h"
#include "player/model/commands/UI/Choice.h"

// Sections: statics and registry; switches; preparation; the frame; re-entrancy guard.

namespace Corvanta::Player {

namespace {

// A chain of jumps that never returns to the frame loop (states jumping to each other at time 0)
// would otherwise hang the frame; beyond this many the rest is dropped with an error.
constexpr int kMaxJumpChain = 256;

std::string DescribeException(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown exception";
}

std::string ModuleName(const IModule& module) {
  const char* mangled = typeid(module).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : mangled;
  std::free(readable);
  return name;
}

const std::string& IdText(const base::NullableString& id) { return base::OrEmpty(id); }

template <class T>
const std::vector<T>& Items(const base::NullableList<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

VariableDictionary& FallbackVariables() {
  static VariableDictionary variables;
  return variables;
}

}  // namespace

Engine* Engine::instance_ = nullptr;
std::uint64_t Engine::registryGeneration_ = 0;
bool Engine::registryLocked_ = false;
bool Engine::active_ = true;

// ---- Statics and registry ----------------------------------------------------------------------

IModule::~IModule() { Engine::ForgetModule(this); }

Engine::Engine()
    : alive_(std::make_shared<char>(0)),
      currentTimeline_(std::make_shared<Timeline>()),
      nextTimeline_(std::make_shared<Timeline>()),
      evaluator_(std::make_unique<ExpressionEvaluator>()) {
  if (!instance_) instance_ = this;
  // Conditional timeline events test their condition through the current engine.
  Timeline::SetConditionTest([](const std::string& condition) { return EvaluateCondition(condition); });
}

Engine::~Engine() {
  if (instance_ == this) instance_ = nullptr;
  alive_.reset();
  // A pending preparation completes later into nothing; the caches it holds are its own.
  if (resources_) resources_->UnloadAll();
}

Engine* Engine::instance() { return instance_; }

std::vector<Engine::ModuleEntry>& Engine::Registry() {
  // Never destroyed: a module that outlives main (a static) still leaves it safely.
  static auto* modules = new std::vector<ModuleEntry>();
  return *modules;
}

void Engine::ResetStatics() {
  auto& modules = Registry();
  std::vector<ModuleEntry> old;
  old.swap(modules);  // owned modules die after the registry is already empty
  ++registryGeneration_;
  old.clear();
  registryLocked_ = false;
  active_ = true;
  instance_ = nullptr;
  FallbackVariables().clear();
  Timeline::ResetConditionTest();
}

bool Engine::RegistryLocked() { return registryLocked_; }

std::vector<IModule*> Engine::Modules() {
  std::vector<IModule*> out;
  for (const auto& entry : Registry()) {
    if (!entry.alive.expired()) out.push_back(entry.module);
  }
  return out;
}

void Engine::InsertEntry(ModuleEntry entry, int order) {
  auto& modules = Registry();
  ++registryGeneration_;
  if (order < 0) {
    modules.insert(modules.begin(), std::move(entry));
  } else {
    modules.push_back(std::move(entry));
  }
}

void Engine::RegisterModuleImpl(IModule* module, std::type_index type, bool replace, int order) {
  if (!module || registryLocked_) return;
  auto& modules = Registry();
  auto same = std::find_if(modules.begin(), modules.end(), [&](const ModuleEntry& e) { return e.type == type; });
  if (same != modules.end()) {
    if (!replace) return;
    modules.erase(same);
    ++registryGeneration_;
  }
  ModuleEntry entry;
  entry.module = module;
  entry.type = type;
  entry.alive = module->AliveToken();
  InsertEntry(std::move(entry), order);
}

void Engine::UnregisterModule(IModule* module) {
  if (registryLocked_) return;
  ForgetModule(module);
}

void Engine::ForgetModule(IModule* module) {
  auto& modules = Registry();
  auto it = std::find_if(modules.begin(), modules.end(), [&](const ModuleEntry& e) { return e.module == module; });
  if (it == modules.end()) return;
  // An owned module must not be destroyed while the vector is being edited.
  std::shared_ptr<IModule> keep = std::move(it->owned);
  modules.erase(it);
  ++registryGeneration_;
}

void Engine::RemoveExtraCommandModule(std::type_index commandType) {
  auto& modules = Registry();
  auto it = std::find_if(modules.begin(), modules.end(), [&](const ModuleEntry& e) { return e.type == commandType; });
  if (it == modules.end()) return;
  std::shared_ptr<IModule> keep = std::move(it->owned);
  modules.erase(it);
  ++registryGeneration_;
}

void Engine::AddExtraCommandModule(std::shared_ptr<IModule> module, std::type_index commandType) {
  // Registered even while the registry is locked: the handler replaces the old one, which is
  // already gone, so refusing it here would lose both.
  ModuleEntry entry;
  entry.module = module.get();
  entry.type = commandType;
  entry.alive = module->AliveToken();
  entry.owned = std::move(module);
  InsertEntry(std::move(entry), 0);
}

template <class F>
void Engine::ForEachModule(F&& f) {
  const std::vector<ModuleEntry> snapshot = Registry();
  for (const auto& entry : snapshot) {
    if (entry.alive.expired()) continue;
    f(*entry.module);
  }
}

// ---- Switches ----------------------------------------------------------------------------------

void Engine::Active(bool active) {
  if (!active) registryLocked_ = true;
  active_ = active;
  ForEachModule([&](IModule& m) {
    try {
      m.SetActive(active);
    } catch (...) {
      base::LogError("Engine: SetActive of " + ModuleName(m) + " failed: " + DescribeException(std::current_exception()));
    }
  });
  if (active) registryLocked_ = false;
}

bool Engine::Active() { return active_; }

void Engine::ApplyReaderSettings(const ReaderTextSettings* settings) {
  if (!settings) return;
  ForEachModule([&](IModule& m) {
    if (auto* s = dynamic_cast<IReaderSettingsModule*>(&m)) s->ApplyReaderSettings(*settings);
  });
}

bool Engine::Preparing() { return instance_ && instance_->pendingRequest_ != nullptr; }

bool Engine::Running() { return instance_ && instance_->playing_ && !Preparing(); }

bool Engine::Paused() { return !instance_ || !instance_->playing_; }

void Engine::Paused(bool paused) {
  if (instance_) instance_->playing_ = !paused;
}

bool Engine::Skip() {
  Engine* e = instance_;
  if (!e || !e->playing_) return false;
  bool moved = false;
  auto timeline = e->currentTimeline_;
  // A jump asked for by an event the skip fired moves play too, even when it cancelled the
  // skip's pass before its time moved: the tap is spent, it must not also go on to the label
  // the reader was waiting at.
  const std::uint64_t jumpsBefore = e->jumpsAsked_;
  e->InTimeline(timeline, [&] { moved = timeline->Skip(); });
  return moved || e->jumpsAsked_ != jumpsBefore;
}

void Engine::SetAutoMode(bool autoMode, bool tapStops, bool questionStops) {
  ForEachModule([&](IModule& m) {
    if (auto* a = dynamic_cast<IAutoModeModule*>(&m)) a->SetAutoMode(autoMode, tapStops, questionStops);
  });
}

// ---- Chapter control ---------------------------------------------------------------------------

void Engine::SetChapter(std::shared_ptr<Chapter> chapter, Callback onDone) {
  if (chapter) {
    // Unnamed choices get "choice_{chapter}_{n}_{i}": n counts the earlier states in which a
    // choice was named, i numbers the unnamed choices inside the state.
    int namedStates = 0;
    for (const auto& state : Items(chapter->states)) {
      if (!state) continue;
      int number = 0;
      for (const auto& command : Items(state->commands)) {
        auto choice = std::dynamic_pointer_cast<Commands::UI::Choice>(command);
        if (!choice || !base::IsNullOrEmpty(choice->purchaseID())) continue;
        choice->purchaseID("choice_" + IdText(chapter->id) + "_" + std::to_string(namedStates) + "_" +
                           std::to_string(number));
        ++number;
      }
      if (number > 0) ++namedStates;
    }
  }
  if (Engine* e = instance_) {
    e->ResetImpl();
    e->chapter_ = std::move(chapter);
    e->IndexChapter();
  }
  if (onDone) onDone();
}


void Engine::Load(const base::NullableString& id, Callback onReady) {
  Engine* e = instance_;
  if (id && e && e->chapter_) {
    for (const auto& state : Items(e->chapter_->states)) {
      if (state && state->id == id) {
        Load(id, std::nullopt, std::move(onReady));
        return;
      }
    }
  }
  Load(std::nullopt, id, std::move(onReady));
}

void Engine::Load(const base::NullableString& stateId, const base::NullableString& commandId, Callback onReady) {
  Engine* e = instance_;
  if (!e || Preparing()) {
    if (onReady) onReady();
    return;
  }
  ForEachModule([](IModule& m) {
    if (auto* r = dynamic_cast<IResettableModule*>(&m)) r->OnReset();
  });
  if (!e->chapter_) {
    if (onReady) onReady();
    return;
  }
  // Loading chooses what plays: jumps queued before it no longer apply.
  e->DropDeferredJumps();
  if (!stateId && !commandId) {
    e->JumpImpl(std::nullopt, true, true, std::move(onReady));
    return;
  }
  base::NullableString state = stateId;
  if (!state) {
    const Chapter::CommandState* holder = e->FindCommandState(commandId);
    if (!holder) {
      if (onReady) onReady();
      return;
    }
    state = holder->id;
  }
  if (commandId) {
    std::weak_ptr<char> alive = e->alive_;
    base::NullableString command = commandId;
    e->JumpImpl(state, true, false, [e, alive, command, onReady = std::move(onReady)]() mutable {
      if (alive.expired()) {
        if (onReady) onReady();
        return;
      }
      // The saved place itself: what the segments before it replay does not jump elsewhere.
      e->JumpImpl(command, true, true, std::move(onReady), /*resume=*/true);
    });
  } else {
    e->JumpImpl(state, true, true, std::move(onReady));
  }
}

void Engine::JumpTo(const base::NullableString& id, bool playing, Callback onReady) {
  Engine* e = instance_;
  if (!e || Preparing()) {
    if (onReady) onReady();
    return;
  }
  if (!e->passes_.empty()) {
    // Asked for from inside a timeline callback: the jump is carried out once the outermost
    // timeline call has returned, and the rest of the pass must not play on as if it had not
    // been asked for. A state label replaces the timeline in play, so the pass playing it is
    // ended at once (a cleared timeline stops its pass and writes nothing back). A command label
    // that sends play back (to an earlier segment, or a timeline the jump resets) cancels a
    // step's pass the same way, without clearing. A jump forward is left to finish the pass:
    // it starts by playing the rest of the segment in play anyway, and cancelling would only
    // fire the events the pass already fired a second time. A jump that changes nothing
    // (unknown label, or within the segment in play) leaves the pass alone, so that its time
    // moves on. Jumps asked for while a jump replays the timeline wait for it to end, as the
    // timeline's own pending jumps do.
    const Pass& inner = e->passes_.back();
    if (inner.isJump && inner.timeline->Replaying()) {
      // Asked for by an event that fires only because a resumed place replays the segments
      // before it: following it would leave the place being resumed.
      if (onReady) onReady();
      return;
    }
    if (e->IsStateLabel(id)) {
      if (inner.timeline == e->currentTimeline_) {
        e->currentTimeline_->Clear();
      } else if (!inner.isJump) {
        inner.timeline->CancelPass();
      }
    } else if (!inner.isJump) {
      const bool switches = e->currentTimeline_ != e->nextTimeline_;
      if (switches || e->nextTimeline_->JumpReplays(id, playing)) inner.timeline->CancelPass();
    }
    ++e->jumpsAsked_;
    e->deferredJumps_.push_back({id, playing, std::move(onReady)});
    return;
  }
  e->JumpImpl(id, playing, false, std::move(onReady));
}

void Engine::JumpImpl(const base::NullableString& id, bool playing, bool startPlaying, Callback onReady,
                      bool resume) {
  playing_ = playing;
  if (chapter_) {
    const auto& states = Items(chapter_->states);
    for (std::size_t i = 0; i < states.size(); ++i) {
      const auto& state = states[i];
      if (!state) continue;
      if (id && state->id != id) continue;
      currentTimeline_->Reset();
      base::NullableString nextStateId;
      for (std::size_t j = i + 1; j < states.size(); ++j) {
        if (states[j]) {
          nextStateId = states[j]->id;
          break;
        }
      }
      auto request = std::make_shared<PrepareRequest>();
      request->startPlaying = startPlaying;
      request->onReady = std::move(onReady);
      std::weak_ptr<char> alive = alive_;
      request->onPrepared = [this, alive](const std::shared_ptr<Timeline>& timeline) {
        if (!alive.expired()) OnPreparedStep(timeline);
      };
      PrepareCommands(Items(state->commands), nextStateId, request);
      return;
    }
  }
  auto timeline = currentTimeline_;
  if (timeline != nextTimeline_) {
    timeline->Reset();
    timeline = nextTimeline_;
  }
  if (timeline) {
    currentTimeline_ = timeline;
    TimelineJump(timeline, id, playing, resume);
  }
  holdFrames_ = 2;
  if (onReady) onReady();
}

void Engine::OnPreparedStep(const std::shared_ptr<Timeline>& timeline) {
  executedExpressions_.clear();
  currentTimeline_ = timeline;
  nextTimeline_ = timeline;
  TimelineJump(timeline, std::nullopt, false);
  holdFrames_ = 2;
}

void Engine::Reset() {
  if (Engine* e = instance_) e->ResetImpl();
}

void Engine::ResetImpl() {
  ForEachModule([](IModule& m) {
    if (auto* r = dynamic_cast<IResettableModule*>(&m)) r->OnReset();
  });
  if (pendingRequest_) {
    pendingRequest_->onPrepared = nullptr;
    pendingRequest_ = nullptr;
  }
  DropDeferredJumps();
  chapter_ = nullptr;
  commandStates_.clear();
  evaluator_->Variables.clear();
  currentTimeline_ = std::make_shared<Timeline>();
  nextTimeline_ = nullptr;
  playing_ = false;
  auto request = std::make_shared<PrepareRequest>();
  std::weak_ptr<char> alive = alive_;
  request->onPrepared = [this, alive](const std::shared_ptr<Timeline>& timeline) {
    if (alive.expired()) return;
    currentTimeline_ = timeline;
    TimelineJump(timeline, std::nullopt, false);
    currentTimeline_ = std::make_shared<Timeline>();
  };
  PrepareCommands(CommandArray{}, std::nullopt, request);
}

bool Engine::Contains(const base::NullableString& id) {
  Engine* e = instance_;
  if (!e) return false;
  if (!e->chapter_) return e->currentTimeline_ && e->currentTimeline_->HasEvent(id);
  for (const auto& state : Items(e->chapter_->states)) {
    if (state && state->id == id) return true;
  }
  return e->FindCommandState(id) != nullptr;
}

void Engine::IndexChapter() {
  commandStates_.clear();
  if (!chapter_) return;
  const auto& states = Items(chapter_->states);
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (!states[i]) continue;
    for (const auto& command : Items(states[i]->commands)) {
      if (command && command->id) commandStates_.emplace(*command->id, i);  // the first state wins
    }
  }
}

const Chapter::CommandState* Engine::FindCommandState(const base::NullableString& commandId) const {
  if (!chapter_ || !commandId) return nullptr;
  auto it = commandStates_.find(*commandId);
  if (it == commandStates_.end()) return nullptr;
  const auto& states = Items(chapter_->states);
  return it->second < states.size() ? states[it->second].get() : nullptr;
}

// ---- Variables ---------------------------------------------------------------------------------

VariableDictionary& Engine::Variables() {
  Engine* e = instance_;
  if (!e) return FallbackVariables();
  e->variablesDirty_ = true;
  return e->evaluator_->Variables;
}

void Engine::ExecuteOnce(const CommandPtr& command, const base::NullableString& expression) {
  Engine* e = instance_;
  if (!e || !command) return;
  if (!e->executedExpressions_.emplace(command.get(), command).second) return;
  // A statement assigns; evaluating it as an expression would only read it.
  e->evaluator_->Execute(base::OrEmpty(expression));
}

bool Engine::EvaluateCondition(const base::NullableString& condition) {
  Engine* e = instance_;
  if (!e) return false;
  return e->evaluator_->Compare(base::OrEmpty(condition));
}

base::NullableString Engine::SubstituteVariables(const base::NullableString& text) {
  if (base::IsNullOrEmpty(text)) return text;
  static const std::string kOpen = "<variable";
  static const std::string kClose = "/>";
  std::string out = *text;
  const VariableDictionary* variables = instance_ ? &instance_->evaluator_->Variables : &FallbackVariables();
  std::size_t s = out.rfind(kOpen);
  while (s != std::string::npos) {
    const std::size_t close = out.find(kClose, s);
    if (close == std::string::npos) break;
    std::string name = out.substr(s + kOpen.size(), close - (s + kOpen.size()));
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0;
    while (b < name.size() && isBlank(name[b])) ++b;
    name.erase(0, b);
    if (!name.empty() && name[0] == '=') name.erase(0, 1);
    b = 0;
    while (b < name.size() && isBlank(name[b])) ++b;
    name.erase(0, b);
    while (!name.empty() && isBlank(name.back())) name.pop_back();
    out.erase(s, close + kClose.size() - s);
    if (const std::string* value = variables->Find(name); value && !value->empty()) out.insert(s, *value);
    if (s == 0) break;
    s = out.rfind(kOpen, s - 1);
  }
  return out;
}

// ---- Preparation -------------------------------------------------------------------------------

void Engine::PrepareCommands(CommandArray commands, const base::NullableString& nextStateId,
                             const std::shared_ptr<PrepareRequest>& request) {
  pendingRequest_ = request;
  base::NullableList<CommandPtr> list =
      CommandListConverter::Convert(base::NullableList<CommandPtr>(std::move(commands)), nextStateId);
  auto converted = std::make_shared<CommandArray>(list ? std::move(*list) : CommandArray());
  auto cache = std::make_shared<AssetCache>();
  request->resources = cache;
  auto timeline = std::make_shared<Timeline>();

  ForEachModule([&](IModule& m) {
    try {
      m.Prepare(*converted, cache);
    } catch (...) {
      base::LogError("Engine: Prepare of " + ModuleName(m) + " failed: " + DescribeException(std::current_exception()));
    }
  });

  std::shared_ptr<AssetCache> previous;
  const std::shared_ptr<ResourceProvider> provider = ResourceProvider::CurrentProvider();
  if (providerRef_.lock() == provider) {
    cache->TakeOver(resources_.get(), true);
    previous = resources_;
  } else {
    providerRef_ = provider;
    // The scene may still draw from the current cache until the new state replaces it, so it is
    // released only once the new cache has loaded, and nothing is taken over from it.
    previous = resources_;
  }

  std::weak_ptr<char> alive = alive_;
  cache->LoadAll([this, alive, request, timeline, converted, cache, previous] {
    if (alive.expired()) {
      cache->UnloadAll();
      if (previous) previous->UnloadAll();
      return;
    }
    OnCacheLoaded(request, timeline, converted, cache, previous);
  });
}

void Engine::OnCacheLoaded(const std::shared_ptr<PrepareRequest>& request, const std::shared_ptr<Timeline>& timeline,
                           const std::shared_ptr<CommandArray>& commands, const std::shared_ptr<AssetCache>& cache,
                           const std::shared_ptr<AssetCache>& previous) {
  if (request->onPrepared) {
    Timeline* self = timeline.get();  // the event lives inside this timeline: no owning capture
    timeline->AddEvent(std::nullopt, 0.0f, [self, commands, cache](float) {
      ForEachModule([&](IModule& m) {
        try {
          m.Begin(*self, *commands, cache);
        } catch (...) {
          base::LogError("Engine: Begin of " + ModuleName(m) + " failed: " + DescribeException(std::current_exception()));
        }
      });
    });
    // Each command goes to the modules whose table has a handler for its type and to the
    // modules without a table, in registry order. The routes are worked out once per command
    // type and kept until the registry changes; if it changes while the commands are being
    // applied (a module unregistered from Apply), the rest of the walk works on its own routes
    // for the snapshot it started with.
    const std::vector<ModuleEntry> snapshot = Registry();
    const std::uint64_t generation = registryGeneration_;
    if (!dispatch_ || dispatchGeneration_ != generation) {
      dispatch_ = std::make_shared<Dispatch>();
      dispatchGeneration_ = generation;
    }
    const std::shared_ptr<Dispatch> shared = dispatch_;  // alive for this walk whatever happens to dispatch_
    std::shared_ptr<Dispatch> local;
    for (const auto& command : *commands) {
      if (!command) continue;
      Dispatch* dispatch = shared.get();
      if (registryGeneration_ != generation) {
        if (!local) local = std::make_shared<Dispatch>();
        dispatch = local.get();
      }
      const std::vector<Route>& routes = RoutesFor(*dispatch, snapshot, *command);
      bool handled = false;
      for (const Route& route : routes) {
        const ModuleEntry& entry = snapshot[route.entry];
        if (entry.alive.expired()) continue;
        try {
          const bool applied = route.handler ? (*route.handler)(*entry.module, *timeline, command, cache)
                                             : entry.module->Apply(*timeline, command, cache);
          handled = applied || handled;
        } catch (...) {
          base::LogError("Engine: Apply of command " + IdText(command->id) + " by " + ModuleName(*entry.module) +
                         " failed: " + DescribeException(std::current_exception()));
        }
      }
      // Unhandled commands stay jump targets.
      if (!handled && !base::IsNullOrEmpty(command->id)) timeline->AddEvent(command->id, command->startTime, [](float) {});
    }
    auto onPrepared = request->onPrepared;
    try {
      onPrepared(timeline);
    } catch (...) {
      base::LogError("Engine: starting the prepared state failed: " + DescribeException(std::current_exception()));
    }
    resources_ = cache;
  } else {
    ReleaseCache(cache);
  }
  if (pendingRequest_ == request) pendingRequest_ = nullptr;
  if (previous && previous != resources_) ReleaseCache(previous);

  if (request->startPlaying && timeline == currentTimeline_) InTimeline(timeline, [&] { timeline->Step(0.0f); });
  if (request->onReady) {
    auto onReady = std::move(request->onReady);
    request->onReady = nullptr;
    onReady();
  }
  if (!request->startPlaying && timeline == currentTimeline_) InTimeline(timeline, [&] { timeline->Step(0.0f); });
}

const std::vector<Engine::Route>& Engine::RoutesFor(Dispatch& dispatch, const std::vector<ModuleEntry>& snapshot,
                                                   const Command& command) {
  const std::type_info* type = &typeid(command);
  auto found = dispatch.find(type);
  if (found != dispatch.end()) return found->second;
  std::vector<Route> routes;
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    const ModuleEntry& entry = snapshot[i];
    if (entry.alive.expired()) continue;
    const CommandHandlers* handlers = entry.module->Handlers();
    if (!handlers) {
      routes.push_back({i, nullptr});
    } else if (const CommandHandlers::Handler* handler = handlers->Find(command)) {
      routes.push_back({i, handler});
    }
  }
  return dispatch.emplace(type, std::move(routes)).first->second;
}

void Engine::ReleaseCache(const std::shared_ptr<AssetCache>& cache) {
  if (!cache) return;
  cache->UnloadAll();
  if (resources_ == cache) resources_ = nullptr;
}

// ---- The frame ---------------------------------------------------------------------------------

void Engine::Update(float dt) {
  TapInput tap;
  platform::Input& input = platform::App::Current().input();
  tap.pressed = input.PointerWentDown();
  if (tap.pressed) {
    const platform::Vector2 position = input.PointerPosition();
    tap.x = position.x;
    tap.y = position.y;
    tap.screenWidth = input.screenWidth();
    tap.screenHeight = input.screenHeight();
    tap.overUserInterface = input.IsPointerOverUI();
  }
  Update(dt, tap);
}

void Engine::Update(float dt, const TapInput& input) {
  if (!active_) return;
  if (holdFrames_ > 0) {
    dt = 0.0f;
    --holdFrames_;
  }
  if (playing_) {
    auto timeline = currentTimeline_;
    InTimeline(timeline, [&] { timeline->Step(dt); });
    if (currentTimeline_ != timeline) {
      auto next = currentTimeline_;
      InTimeline(next, [&] { next->Step(0.0f); });
    }
  }
  AnnounceVariables();
  ProcessInput(input);
  ForEachModule([&](IModule& m) {
    auto timeline = currentTimeline_;
    try {
      m.UpdateModule(*timeline, dt);
    } catch (...) {
      base::LogError("Engine: UpdateModule of " + ModuleName(m) + " failed: " + DescribeException(std::current_exception()));
    }
  });
}

void Engine::AnnounceVariables() {
  if (!variablesDirty_) return;
  variablesDirty_ = false;
  const VariableDictionary& variables = evaluator_->Variables;
  bool same = variables.size() == variablesSnapshot_.size();
  if (same) {
    for (const auto& [key, value] : variables) {
      const std::string* old = variablesSnapshot_.Find(key);
      if (!old || *old != value) {
        same = false;
        break;
      }
    }
  }
  if (same) return;
  variablesSnapshot_ = variables;
  ForEachModule([&](IModule& m) {
    if (auto* v = dynamic_cast<IVariablesModule*>(&m)) v->OnVariablesChanged(evaluator_->Variables);
  });
}

bool Engine::ProcessInput(const TapInput& input) {
  if (!input.pressed) return false;
  if (input.x < 0 || input.y < 0 || input.x > static_cast<float>(input.screenWidth) ||
      input.y > static_cast<float>(input.screenHeight))
    return false;
  if (input.overUserInterface) return false;
  std::vector<IInputModule*> inputs;
  ForEachModule([&](IModule& m) {
    if (auto* i = dynamic_cast<IInputModule*>(&m)) inputs.push_back(i);
  });
  for (auto* i : inputs) {
    if (i->BlocksInput()) return false;
  }
  const int x = static_cast<int>(input.x);
  const int y = static_cast<int>(input.y);
  for (auto* i : inputs) {
    if (i->OnInput(x, y, input.screenWidth, input.screenHeight)) return true;
  }
  return false;
}

// ---- Re-entrancy guard -------------------------------------------------------------------------

template <class F>
void Engine::InTimeline(const std::shared_ptr<Timeline>& timeline, F&& f) {
  if (!timeline) return;
  passes_.push_back({timeline, false, std::nullopt});
  try {
    f();
  } catch (...) {
    base::LogError("Engine: timeline call failed: " + DescribeException(std::current_exception()));
  }
  Pass pass = std::move(passes_.back());
  passes_.pop_back();
  EndPass(std::move(pass));
}

void Engine::TimelineJump(const std::shared_ptr<Timeline>& timeline, const base::NullableString& tag, bool playing,
                          bool resume) {
  if (!timeline) return;
  passes_.push_back({timeline, true, tag});
  try {
    if (resume) {
      timeline->ResumeAt(tag);
    } else {
      timeline->JumpTo(tag, playing);
    }
  } catch (...) {
    base::LogError("Engine: timeline jump to " + IdText(tag) + " failed: " + DescribeException(std::current_exception()));
  }
  Pass pass = std::move(passes_.back());
  passes_.pop_back();
  EndPass(std::move(pass));
}

void Engine::EndPass(Pass pass) {
  if (!passes_.empty()) return;
  if (pass.isJump && !deferredJumps_.empty()) {
    // Jumps asked for while a jump replays the timeline are collapsed the way the timeline
    // collapses them: the last one is carried out afterwards, unless it names the same label.
    DeferredJump last = std::move(deferredJumps_.back());
    deferredJumps_.pop_back();
    DropDeferredJumps();
    if (last.id == pass.jumpTag) {
      if (last.onReady) last.onReady();
    } else {
      deferredJumps_.push_back(std::move(last));
    }
  }
  RunDeferredJumps();
}

void Engine::RunDeferredJumps() {
  if (jumpChain_ > 0) return;  // the loop below, further up the stack, picks up what was queued
  while (!deferredJumps_.empty()) {
    DeferredJump jump = std::move(deferredJumps_.front());
    deferredJumps_.erase(deferredJumps_.begin());
    if (++jumpChain_ > kMaxJumpChain) {
      base::LogError("Engine: more than " + std::to_string(kMaxJumpChain) +
                     " jumps without a frame in between; dropping the jump to " + IdText(jump.id));
      if (jump.onReady) jump.onReady();
      continue;
    }
    if (Preparing()) {
      if (jump.onReady) jump.onReady();
      continue;
    }
    JumpImpl(jump.id, jump.playing, false, std::move(jump.onReady));
  }
  jumpChain_ = 0;
}

bool Engine::IsStateLabel(const base::NullableString& id) const {
  if (!chapter_) return false;
  for (const auto& state : Items(chapter_->states)) {
    if (state && (!id || state->id == id)) return true;
  }
  return false;
}

void Engine::DropDeferredJumps() {
  std::vector<DeferredJump> dropped;
  dropped.swap(deferredJumps_);
  for (auto& jump : dropped) {
    if (jump.onReady) jump.onReady();
  }
}

}  // namespace Corvanta::Player
