// The module registry, extra commands and the per-module error isolation of preparation.
#include "EngineTestSupport.h"

namespace enginetest {
namespace {

using EngineRegistry = EngineFixture;

class DerivedModule : public TypedModule<1> {
 public:
  using TypedModule<1>::TypedModule;
};

TEST_F(EngineRegistry, Engine_RegisterByExactTypeReplaceAndOrder) {
  TypedModule<1> a("A", &log), a2("A2", &log);
  TypedModule<2> b("B", &log);
  TypedModule<3> c("C", &log);
  DerivedModule d("D", &log);
  Engine::RegisterModule(&a, false, 0);
  Engine::RegisterModule(&b, false, 0);
  Engine::RegisterModule(&a2, false, -5);  // same exact type, no replace: kept out
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&a, &b}));
  Engine::RegisterModule(&d, false, 0);  // a derived class is a different exact type
  Engine::RegisterModule(&c, false, -1);  // negative order: at the front
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&c, &a, &b, &d}));
  Engine::RegisterModule(&a2, true, 0);  // replace: the old one goes, the new one is appended
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&c, &b, &d, &a2}));
  Engine::UnregisterModule(&b);
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&c, &d, &a2}));
  {
    TypedModule<4> gone("G", &log);
    Engine::RegisterModule(&gone, false, 0);
    Engine::Active(false);  // locked: unregistering is refused...
  }
  // ...but a module that no longer exists leaves the registry all the same.
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&c, &d, &a2}));
  Engine::Active(true);
}

class Ping : public Command {};
class LoudPing : public Ping {};

TEST_F(EngineRegistry, Engine_ExtraCommands) {
  Log loads, runs;
  auto onLoad = [&](const std::shared_ptr<Ping>& p) { loads.push_back(base::OrEmpty(p->id)); };
  Engine::RegisterExtraCommand<Ping>(onLoad, [&](const std::shared_ptr<Ping>&) { runs.push_back("old"); });
  Engine::Active(false);
  // While locked, the handler still replaces the old one instead of being lost.
  Engine::RegisterExtraCommand<Ping>(onLoad, [&](const std::shared_ptr<Ping>& p) {
    runs.push_back(base::OrEmpty(p->id));
  });
  Engine::Active(true);
  ASSERT_EQ(Engine::Modules().size(), 1u);

  auto& a = AddModule<1>("A", 0);
  a.handles = {"x"};
  a.endsSegment = {"x"};
  auto unnamed = Cmd<Ping>("");
  unnamed->id = std::nullopt;
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd<Ping>("p1"), Cmd<LoudPing>("p2"), Cmd<Ping>("p1"), unnamed,
                                                Cmd("x", 0.0f), Cmd<Ping>("p3", 0.5f)}}}),
                     nullptr);
  Engine::Load("s1", nullptr);
  EXPECT_EQ(loads, (Log{"p1", "p2", "p1", "", "p3"}));
  // A second command with an id already run does not run; a null id is never recorded.
  EXPECT_EQ(runs, (Log{"p1", "p2", ""}));
  EXPECT_EQ(Only(log, "Apply A p1").size(), 2u);  // other modules are still offered the commands

  Engine::JumpTo("p3", true);
  EXPECT_EQ(runs, (Log{"p1", "p2", "", "p3"}));
  Engine::JumpTo("s1", true);  // a new preparation: Begin clears the executed ids
  EXPECT_EQ(runs, (Log{"p1", "p2", "", "p3", "p1", "p2", ""}));

  // Without onExecute the commands count as handled but nothing is scheduled.
  Engine::RegisterExtraCommand<Ping>(nullptr, nullptr);
  log.clear();
  Engine::JumpTo("s1", true);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A x"}));
  EXPECT_FALSE(Current().HasEvent("p1"));
}

TEST_F(EngineRegistry, Engine_ModuleFailuresAreIsolated) {
  base::LogCapture capture;
  auto& a = AddModule<1>("A", 0);
  auto& b = AddModule<2>("B", 0);
  a.throwInPrepare = true;
  a.throwOnApply = "bad";
  a.handles = {"bad", "good"};
  b.handles = {"bad"};
  b.onApply = [](Timeline& timeline, const CommandPtr& command) {
    if (command->id != "boom") return false;
    timeline.AddEvent(command->id, command->startTime, [](float) { throw std::runtime_error("callback failed"); });
    return true;
  };
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("bad"), Cmd("boom"), Cmd("good")}}}), nullptr);
  Engine::Load("s1", nullptr);
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "Prepare of"), 2);  // the reset's and s1's
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "Apply of command bad"), 1);
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "'boom' failed"), 1);
  // B still handled "bad", the failing callback stopped nothing, and A went on with "good".
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire B bad", "Fire A good"}));
}

class Pong : public Command {};

// A module that gives its handlers as a table: Ping (LoudPing included, being a Ping) and, never
// reached for a LoudPing since Ping comes first, LoudPing itself.
class TableModule : public IModule {
 public:
  TableModule(std::string name, Log* log) : name(std::move(name)), log(log) {}

  void SetActive(bool) override {}
  void Prepare(const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  void Begin(Timeline&, const CommandArray&, const std::shared_ptr<AssetCache>&) override {}
  void UpdateModule(Timeline&, float) override {}
  const CommandHandlers* Handlers() const override {
    static const CommandHandlers table = CommandHandlers().On(&TableModule::OnPing).On(&TableModule::OnLoudPing);
    return &table;
  }

  bool OnPing(Timeline& timeline, const std::shared_ptr<Ping>& ping, const std::shared_ptr<AssetCache>&) {
    const std::string id = base::OrEmpty(ping->id);
    log->push_back("Ping " + name + " " + id);
    if (onPing) onPing(id);
    if (id == "boom") throw std::runtime_error("handler failed");
    if (!takes) return false;
    timeline.AddEvent(ping->id, ping->startTime, [l = log, n = name, id](float) { l->push_back("Fire " + n + " " + id); });
    return true;
  }
  bool OnLoudPing(Timeline&, const std::shared_ptr<LoudPing>&, const std::shared_ptr<AssetCache>&) {
    log->push_back("Loud " + name);
    return true;
  }

  std::string name;
  Log* log;
  bool takes = true;
  std::function<void(const std::string&)> onPing;
};
template <int N>
class TypedTableModule : public TableModule {
 public:
  using TableModule::TableModule;
};

// A module with a table gets only the commands it has a handler for, the first matching handler
// by class (a derived class included); a module that decides in Apply is offered every command;
// a command nobody handled stays a jump target; Apply on a table module answers the same.
TEST_F(EngineRegistry, Engine_CommandsGoToTheHandlersOfTheirType) {
  auto& apply = AddModule<1>("R", 0);
  TypedTableModule<1> taker("T", &log);
  TypedTableModule<2> decliner("D", &log);
  decliner.takes = false;
  Engine::RegisterModule(&taker, false, 0);
  Engine::RegisterModule(&decliner, false, 0);
  apply.handles = {"p2"};
  const CommandPtr p1 = Cmd<Ping>("p1"), p2 = Cmd<LoudPing>("p2"), p3 = Cmd<Pong>("p3");
  Engine::SetChapter(MakeChapter("ch", {{"s1", {p1, p2, p3, Cmd<Ping>("p4")}}}), nullptr);
  log.clear();
  Engine::Load("s1", nullptr);
  EXPECT_EQ(Only(log, "Apply").size() + Only(log, "Ping").size() + Only(log, "Loud").size(), 10u);
  EXPECT_EQ(Only(log, "Loud"), Log{});
  Log walk;
  for (const auto& l : log)
    if (l.rfind("Apply", 0) == 0 || l.rfind("Ping", 0) == 0) walk.push_back(l);
  EXPECT_EQ(walk, (Log{"Apply R p1", "Ping T p1", "Ping D p1", "Apply R p2", "Ping T p2", "Ping D p2", "Apply R p3",
                       "Apply R p4", "Ping T p4", "Ping D p4"}));
  EXPECT_TRUE(Current().HasEvent("p3"));  // handled by nobody: an empty event keeps it a target
  Engine::JumpTo("p4", true);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire T p1", "Fire R p2", "Fire T p2", "Fire T p4"}));

  Timeline timeline;
  log.clear();
  EXPECT_TRUE(taker.Apply(timeline, p2, nullptr));
  EXPECT_FALSE(decliner.Apply(timeline, p1, nullptr));
  EXPECT_FALSE(taker.Apply(timeline, p3, nullptr));
  EXPECT_EQ(log, (Log{"Ping T p2", "Ping D p1"}));
}

// The routes follow the registry: a module registered or gone after a preparation counts from
// the next one; one destroyed by a handler in the middle of the walk is skipped from then on; a
// handler that throws is logged and counts as not handling, and the others still run.
TEST_F(EngineRegistry, Engine_HandlerRoutesFollowTheRegistry) {
  base::LogCapture capture;
  auto first = std::make_unique<TypedTableModule<1>>("A", &log);
  Engine::RegisterModule(first.get(), false, 0);
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd<Ping>("p1"), Cmd<Ping>("boom"), Cmd<Ping>("p2")}}}), nullptr);
  Engine::Load("s1", nullptr);
  EXPECT_EQ(Only(log, "Ping"), (Log{"Ping A p1", "Ping A boom", "Ping A p2"}));
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "Apply of command boom"), 1);
  EXPECT_TRUE(Current().HasEvent("boom"));  // not handled: kept as a jump target

  auto second = std::make_unique<TypedTableModule<2>>("B", &log);
  Engine::RegisterModule(second.get(), false, 0);
  log.clear();
  Engine::Load("s1", nullptr);
  EXPECT_EQ(Only(log, "Ping"),
            (Log{"Ping A p1", "Ping B p1", "Ping A boom", "Ping B boom", "Ping A p2", "Ping B p2"}));

  // A destroys B while the walk is at p1: B answers no more, and nothing dangles.
  first->onPing = [&](const std::string& id) {
    if (id == "p1") second.reset();
  };
  log.clear();
  Engine::Load("s1", nullptr);
  EXPECT_EQ(Only(log, "Ping"), (Log{"Ping A p1", "Ping A boom", "Ping A p2"}));
  first->onPing = nullptr;

  Engine::UnregisterModule(first.get());
  log.clear();
  Engine::Load("s1", nullptr);
  EXPECT_EQ(Only(log, "Ping"), Log{});
  EXPECT_TRUE(Current().HasEvent("p2"));
}

TEST_F(EngineRegistry, Engine_SwitchesActOnTheCurrentEngine) {
  EXPECT_EQ(Engine::instance(), engine.get());
  Engine second;  // made while another is alive: not current
  EXPECT_EQ(Engine::instance(), engine.get());
  EXPECT_TRUE(Engine::Paused());
  EXPECT_FALSE(Engine::Running());
  Engine::Paused(false);
  EXPECT_TRUE(Engine::Running());
  EXPECT_TRUE(engine->Playing());
  EXPECT_FALSE(second.Playing());
  Engine::ApplyReaderSettings(nullptr);  // ignored
  engine.reset();
  EXPECT_EQ(Engine::instance(), nullptr);
  EXPECT_FALSE(Engine::Running());
  EXPECT_FALSE(Engine::Skip());
  bool ready = false;
  Engine::JumpTo("x", true, [&] { ready = true; });  // no engine: only the callback
  EXPECT_TRUE(ready);
}

}  // namespace
}  // namespace enginetest
