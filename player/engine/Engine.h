#pragma once
// The story engine: plays a chapter state by state.
//
// Sections:
//   1. Module registry (process-wide): RegisterModule, UnregisterModule, RegisterExtraCommand,
//      the lock held while the engine is inactive.
//   2. Switches: Active, Paused, Running, Preparing, Skip, ApplyReaderSettings, SetAutoMode.
//   3. Chapter control: SetChapter, Load, JumpTo, Reset, Contains.
//   4. Variables: Variables, ExecuteOnce, EvaluateCondition, SubstituteVariables; the engine
//      installs EvaluateCondition as the test of the timeline's conditional AddEvent.
//   5. The frame: Update(dt), called once per frame by the engine's host.
//
// Every state of the chapter is prepared into its own Timeline: the commands are rewritten by
// the converter, every module requests its assets from a new AssetCache, and once the cache has
// loaded every module schedules the commands it recognises (a command goes only to the modules
// whose table of handlers has its type, and to those that decide in Apply). Each frame the engine steps the
// current timeline, announces changed variables, hands a tap to the input modules and updates
// every module.
//
// One engine is current per process (an engine made while none is alive becomes `instance`);
// the static operations act on it. Everything runs on the main thread.
//
// Re-entrancy: timeline callbacks call back into the engine (a Jump command's event asks for a
// jump). A jump asked for while the engine is inside a timeline call never re-enters that
// timeline: it is queued and carried out as soon as the outermost timeline call returns. A
// step's pass that the jump takes play away from (a state label, or a command label that sends
// play back) is cancelled at once and writes nothing back; a jump forward lets the pass finish
// the segment, which the jump would play first anyway. Jumps asked for during a timeline jump
// wait for it, the last one deciding, as the timeline's own pending jumps do.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Nullable.h"
#include "player/engine/IModule.h"
#include "player/model/commands/Chapter.h"

namespace Corvanta::Player {

class ExpressionEvaluator;
class ResourceProvider;

class Engine {
 public:
  using IModule = Player::IModule;
  using IReaderSettingsModule = Player::IReaderSettingsModule;
  using IVariablesModule = Player::IVariablesModule;
  using IInputModule = Player::IInputModule;
  using IResettableModule = Player::IResettableModule;
  using Callback = std::function<void()>;

  // One preparation in progress.
  struct PrepareRequest {
    // Takes the prepared timeline; null means the preparation was cancelled.
    std::function<void(const std::shared_ptr<Timeline>&)> onPrepared;
    Callback onReady;
    std::shared_ptr<AssetCache> resources;
    bool startPlaying = false;
  };

  // Tap state of one frame, as the frame loop reads it from the platform's input.
  struct TapInput {
    bool pressed = false;     // primary button or a touch went down this frame
    float x = 0, y = 0;       // pointer position, pixels, origin bottom-left
    int screenWidth = 0, screenHeight = 0;
    bool overUserInterface = false;
  };

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* instance();

  // ---- 1. Module registry --------------------------------------------------------------------

  // Ignored while the registry is locked. A module of exactly type T already registered is kept
  // unless `replace`; with `replace` it is removed first. Negative orders insert at the front.
  template <class T>
  static void RegisterModule(T* module, bool replace, int order) {
    RegisterModuleImpl(module, std::type_index(typeid(T)), replace, order);
  }
  static void UnregisterModule(IModule* module);
  // Replaces the ExtraCommandModule<T> (lock or no lock) by one calling these handlers.
  template <class T>
  static void RegisterExtraCommand(std::function<void(const std::shared_ptr<T>&)> onLoad,
                                   std::function<void(const std::shared_ptr<T>&)> onExecute);
  static bool RegistryLocked();
  // The registered modules in call order (destroyed ones are never listed).
  static std::vector<IModule*> Modules();

  // ---- 2. Switches ---------------------------------------------------------------------------

  static void Active(bool active);
  static bool Active();
  static void ApplyReaderSettings(const ReaderTextSettings* settings);
  static bool Preparing();
  static bool Running();
  static bool Paused();
  static void Paused(bool paused);
  static bool Skip();
  static void SetAutoMode(bool autoMode, bool tapStops, bool questionStops);

  // ---- 3. Chapter control --------------------------------------------------------------------

  static void SetChapter(std::shared_ptr<Chapter> chapter, Callback onDone);
  static void Load(const base::NullableString& id, Callback onReady);
  static void Load(const base::NullableString& stateId, const base::NullableString& commandId, Callback onReady);
  static void JumpTo(const base::NullableString& id, bool playing, Callback onReady = {});
  static void Reset();
  static bool Contains(const base::NullableString& id);

  // ---- 4. Variables --------------------------------------------------------------------------

  // The live dictionary; marks the variables as handed out, so the next frame compares them.
  static VariableDictionary& Variables();
  // Runs the statement once per command object per prepared state.
  static void ExecuteOnce(const CommandPtr& command, const base::NullableString& expression);
  static bool EvaluateCondition(const base::NullableString& condition);
  static base::NullableString SubstituteVariables(const base::NullableString& text);

  // ---- 5. The frame --------------------------------------------------------------------------

  // One frame with the platform's current input.
  void Update(float dt);
  // One frame with the given tap state (the host or a test supplies it).
  void Update(float dt, const TapInput& input);

  // Read-only views for the host and for tests.
  const std::shared_ptr<Timeline>& CurrentTimeline() const { return currentTimeline_; }
  const std::shared_ptr<Timeline>& NextTimeline() const { return nextTimeline_; }
  const std::shared_ptr<AssetCache>& Resources() const { return resources_; }
  const std::shared_ptr<Chapter>& CurrentChapter() const { return chapter_; }
  int HoldFrames() const { return holdFrames_; }
  bool Playing() const { return playing_; }

  // Forgets every process-wide static (registry, lock, current engine); tests call it between
  // cases. An engine still alive keeps working but is no longer `instance`.
  static void ResetStatics();

 private:
  struct ModuleEntry {
    IModule* module = nullptr;
    std::type_index type = std::type_index(typeid(void));
    std::weak_ptr<void> alive;
    std::shared_ptr<IModule> owned;  // modules the engine made itself
  };
  struct Pass {
    std::shared_ptr<Timeline> timeline;  // keeps the timeline alive while it fires
    bool isJump = false;                 // a timeline jump (not a step or skip)
    base::NullableString jumpTag;
  };
  struct DeferredJump {
    base::NullableString id;
    bool playing = true;
    Callback onReady;
  };
  template <class T>
  class ExtraCommandModule;
  // Where a command of one type goes: a module of the registry snapshot (by index) and its
  // table's handler, or no handler for a module without a table (its Apply is called).
  struct Route {
    std::size_t entry = 0;
    const CommandHandlers::Handler* handler = nullptr;
  };
  // Routes by the command's dynamic type, for one state of the registry.
  using Dispatch = std::unordered_map<const std::type_info*, std::vector<Route>>;

  friend class Player::IModule;

  static std::vector<ModuleEntry>& Registry();
  static void RegisterModuleImpl(IModule* module, std::type_index type, bool replace, int order);
  static void InsertEntry(ModuleEntry entry, int order);
  static void ForgetModule(IModule* module);
  static void RemoveExtraCommandModule(std::type_index commandType);
  static void AddExtraCommandModule(std::shared_ptr<IModule> module, std::type_index commandType);
  // Calls f on every live module of the registry as it is now (a snapshot; modules destroyed
  // during the walk are skipped).
  template <class F>
  static void ForEachModule(F&& f);

  void PrepareCommands(CommandArray commands, const base::NullableString& nextStateId,
                       const std::shared_ptr<PrepareRequest>& request);
  void OnCacheLoaded(const std::shared_ptr<PrepareRequest>& request, const std::shared_ptr<Timeline>& timeline,
                     const std::shared_ptr<CommandArray>& commands, const std::shared_ptr<AssetCache>& cache,
                     const std::shared_ptr<AssetCache>& previous);
  // `resume`: a command label is resumed (Timeline::ResumeAt), as Load does for a saved place.
  void JumpImpl(const base::NullableString& id, bool playing, bool startPlaying, Callback onReady,
                bool resume = false);
  void ResetImpl();
  void OnPreparedStep(const std::shared_ptr<Timeline>& timeline);
  bool ProcessInput(const TapInput& input);
  void AnnounceVariables();

  // Calls into a timeline (fires callbacks) with the re-entrancy guard described above.
  template <class F>
  void InTimeline(const std::shared_ptr<Timeline>& timeline, F&& f);
  void TimelineJump(const std::shared_ptr<Timeline>& timeline, const base::NullableString& tag, bool playing,
                    bool resume = false);
  void EndPass(Pass pass);
  void RunDeferredJumps();
  bool IsStateLabel(const base::NullableString& id) const;
  void IndexChapter();
  // The first state holding a command with this id, or null.
  const Chapter::CommandState* FindCommandState(const base::NullableString& commandId) const;
  void DropDeferredJumps();
  void ReleaseCache(const std::shared_ptr<AssetCache>& cache);
  static const std::vector<Route>& RoutesFor(Dispatch& dispatch, const std::vector<ModuleEntry>& snapshot,
                                             const Command& command);

  static Engine* instance_;
  // Bumped by every change of the registry, so that routes worked out before are not reused.
  static std::uint64_t registryGeneration_;
  static bool registryLocked_;
  static bool active_;

  std::shared_ptr<char> alive_;
  std::shared_ptr<PrepareRequest> pendingRequest_;
  std::shared_ptr<Dispatch> dispatch_;
  std::uint64_t dispatchGeneration_ = 0;
  std::shared_ptr<AssetCache> resources_;
  std::weak_ptr<ResourceProvider> providerRef_;
  std::shared_ptr<Timeline> currentTimeline_;
  std::shared_ptr<Timeline> nextTimeline_;
  std::shared_ptr<Chapter> chapter_;
  // Command id -> index of the first state holding it, built when the chapter is set (a chapter
  // is data: it does not change while it is current). Saves a walk over every command of the
  // chapter when play resumes at a saved command.
  std::unordered_map<std::string, std::size_t> commandStates_;
  bool playing_ = false;
  std::unordered_map<const Command*, CommandPtr> executedExpressions_;
  std::unique_ptr<ExpressionEvaluator> evaluator_;
  VariableDictionary variablesSnapshot_;
  bool variablesDirty_ = false;
  int holdFrames_ = 0;

  // Timelines the engine is calling into right now (innermost last).
  std::vector<Pass> passes_;
  std::vector<DeferredJump> deferredJumps_;
  int jumpChain_ = 0;  // deferred jumps carried out since the outermost pass ended
  std::uint64_t jumpsAsked_ = 0;  // jumps deferred so far (Skip tells whether its pass asked for one)
};

}  // namespace Corvanta::Player

#include "player/engine/EngineExtraCommand.h"
