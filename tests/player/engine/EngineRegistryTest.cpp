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
