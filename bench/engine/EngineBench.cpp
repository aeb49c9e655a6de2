// engine.prepare_400: preparing a state of 400 commands with 8 modules, against building the
// same 400 timeline events directly.
// engine.load_late: Load at the last command of a 50-state chapter, against preparing that last
// state alone.
#include <memory>
#include <string>
#include <vector>

#include "common/BenchMain.h"
#include "player/engine/Engine.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Chapter.h"
#include "player/model/commands/Command.h"

namespace {

using namespace Corvanta::Player;

// Has to agree with the makers table in MakeCommand and with the modules in World. A larger value
// alone would leave null pointers at the end of the table.
constexpr int kModules = 8;
constexpr int kCommands = 400;
constexpr int kStates = 50;

// Eight command kinds, one per module.
template <int N>
class Kind : public Command {};

// A module that handles its own kind with one event, through a table of handlers like the
// modules of the system do.
template <int N>
class KindModule final : public IModule {
 public:
  void SetActive(bool) override {}
  void Prepare(const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  const CommandHandlers* Handlers() const override {
    // One table per N, built on first use. It names a member function and no object, so it can be
    // shared by all instances of that module type.
    static const CommandHandlers table = CommandHandlers().On(&KindModule::ApplyKind);
    return &table;
  }
  bool ApplyKind(Timeline& timeline, const std::shared_ptr<Kind<N>>& command, const std::shared_ptr<AssetCache>&) {
    // The event keeps the module's address, so the module must outlive any timeline that may still
    // fire it.
    timeline.AddEvent(command->id, command->startTime, [this](float) { ++fired; });
    return true;
  }
  void Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) override { fired = 0; }
  void UpdateModule(Timeline&, float) override {}
  int fired = 0;
};

// Gives each kind a maker of one and the same signature, so that they fit in an array indexed at
// run time.
template <int N>
CommandPtr MakeKind() {
  return std::make_shared<Kind<N>>();
}

// Kinds take turns, so 400 commands give each of the 8 modules 50. Start times rise by 0.01, from
// 0 to 3.99.
CommandPtr MakeCommand(int i) {
  static CommandPtr (*const makers[kModules])() = {MakeKind<0>, MakeKind<1>, MakeKind<2>, MakeKind<3>,
                                                    MakeKind<4>, MakeKind<5>, MakeKind<6>, MakeKind<7>};
  CommandPtr c = makers[i % kModules]();
  c->startTime = static_cast<float>(i) * 0.01f;
  return c;
}

std::shared_ptr<Chapter::CommandState> MakeState(int s) {
  auto state = std::make_shared<Chapter::CommandState>();
  state->id = "state-" + std::to_string(s);
  state->commands.emplace();
  for (int i = 0; i < kCommands; ++i) state->commands->push_back(MakeCommand(i));
  return state;
}

// Owns one engine and its modules for the length of a benchmark. The engine's registrations are
// static and hold the modules by address, so the constructor starts from cleared statics and the
// destructor clears them again before the modules go.
struct World {
  World() {
    Engine::ResetStatics();
    engine = std::make_unique<Engine>();
    Engine::RegisterModule(&m0, false, 0);
    Engine::RegisterModule(&m1, false, 0);
    Engine::RegisterModule(&m2, false, 0);
    Engine::RegisterModule(&m3, false, 0);
    Engine::RegisterModule(&m4, false, 0);
    Engine::RegisterModule(&m5, false, 0);
    Engine::RegisterModule(&m6, false, 0);
    Engine::RegisterModule(&m7, false, 0);
  }
  ~World() {
    // The engine goes first, while the modules that its events may point to still exist.
    engine.reset();
    Engine::ResetStatics();
  }
  void SetChapter(int states) {
    auto chapter = std::make_shared<Chapter>();
    chapter->id = "bench";
    chapter->states.emplace();
    for (int s = 0; s < states; ++s) chapter->states->push_back(MakeState(s));
    // Kept so that the benchmarks can take ids from the final state without searching the chapter.
    last = chapter->states->back();
    Engine::SetChapter(chapter, nullptr);
  }
  KindModule<0> m0;
  KindModule<1> m1;
  KindModule<2> m2;
  KindModule<3> m3;
  KindModule<4> m4;
  KindModule<5> m5;
  KindModule<6> m6;
  KindModule<7> m7;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<Chapter::CommandState> last;
};

void Prepare400(benchmark::State& st) {
  World world;
  // One state only, so there are no earlier states for Load to deal with.
  world.SetChapter(1);
  const base::NullableString state = world.last->id;
  for (auto _ : st) {
    Engine::Load(state, nullptr);
    benchmark::DoNotOptimize(world.engine->CurrentTimeline().get());
  }
}

// The floor for Prepare400: a new timeline each time and the same number of events with equal
// start times, but no modules, handler lookup or chapter. The counter lives outside the loop and
// so outlasts each timeline that refers to it.
void Direct400(benchmark::State& st) {
  const auto state = MakeState(0);
  int fired = 0;
  for (auto _ : st) {
    auto timeline = std::make_shared<Timeline>();
    for (const auto& c : *state->commands) timeline->AddEvent(c->id, c->startTime, [&fired](float) { ++fired; });
    benchmark::DoNotOptimize(timeline.get());
  }
}

void LoadLate(benchmark::State& st) {
  World world;
  world.SetChapter(kStates);
  // The last of 50 * 400 = 20,000 commands. The id is copied before the loop, so the timing covers
  // the load and not the making of its argument.
  const base::NullableString command = world.last->commands->back()->id;
  for (auto _ : st) {
    Engine::Load(command, nullptr);
    benchmark::DoNotOptimize(world.engine->CurrentTimeline().get());
  }
}

// Same world and chapter size as LoadLate; only the id differs, naming the last state instead of
// its last command. The ratio therefore shows what the later target adds.
void LoadLastState(benchmark::State& st) {
  World world;
  world.SetChapter(kStates);
  const base::NullableString state = world.last->id;
  for (auto _ : st) {
    Engine::Load(state, nullptr);
    benchmark::DoNotOptimize(world.engine->CurrentTimeline().get());
  }
}

}  // namespace

BENCHMARK(Prepare400)->Name("engine.prepare_400")->Unit(benchmark::kMicrosecond);
BENCHMARK(Direct400)->Name("engine.prepare_400@timeline_events_direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLate)->Name("engine.load_late")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLastState)->Name("engine.load_late@prepare_last_state")->Unit(benchmark::kMicrosecond);
