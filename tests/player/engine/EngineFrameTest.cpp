// Preparation and the frame loop as scripted scenarios at 60 frames per second, each run with a
// cache that completes at once and with one that completes three frames later.
#include "EngineTestSupport.h"

namespace enginetest {
namespace {

class EngineFrame : public EngineFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    TestLoader::delayFrames = GetParam();
  }
  int Late() const { return GetParam(); }
};

std::string Name(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "CacheAtOnce" : "CacheLate" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Cache, EngineFrame, ::testing::Values(0, 3), Name);

// Prepare of every module in registry order, Apply of every command by every module, the begin
// event twice (once when the prepared timeline is positioned at its start, once when its first
// step fires time 0), then the commands at time 0, then per-frame updates.
TEST_P(EngineFrame, Engine_OrderOfPrepareApplyBeginAndUpdates) {
  auto& b = AddModule<2>("B", 0);
  auto& a = AddModule<1>("A", -100);  // negative order: in front of B
  a.asset = "a.png";
  b.asset = "b.png";
  a.handles = {"c1", "c3"};
  b.handles = {"c3"};
  a.logUpdates = b.logUpdates = true;
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("c1"), Cmd("c2"), Cmd("c3")}}}), nullptr);
  Settle();
  log.clear();

  bool ready = false;
  Engine::Load(std::nullopt, [&] { ready = true; });
  Log expected = {"Reset A", "Reset B", "Prepare A 3", "Prepare B 3"};
  if (Late() > 0) {
    EXPECT_TRUE(Engine::Preparing());
    EXPECT_FALSE(ready);
    EXPECT_EQ(log, expected);
    // While loading, time runs and modules update with the frame's step.
    for (int i = 0; i < Late() - 1; ++i) {
      Frame();
      expected.push_back("Update A 16");
      expected.push_back("Update B 16");
    }
    EXPECT_EQ(log, expected);
    TestLoader::Tick();  // the last frame's loads complete before the engine updates
  }
  EXPECT_TRUE(ready);
  EXPECT_FALSE(Engine::Preparing());
  for (const char* s : {"Apply A c1", "Apply B c1", "Apply A c2", "Apply B c2", "Apply A c3", "Apply B c3",
                        "Begin A 3", "Begin B 3",                // positioned at its start
                        "Unload a.png#0", "Unload b.png#0",      // the previous state's cache
                        "Begin A 3", "Begin B 3",                // first step fires time 0
                        "Fire A c1", "Fire A c3", "Fire B c3"})  // then the commands at time 0
    expected.push_back(s);
  EXPECT_EQ(log, expected);
  log.clear();
  engine->Update(1.0f / 60.0f, {});
  engine->Update(1.0f / 60.0f, {});
  engine->Update(1.0f / 60.0f, {});
  // Two held frames after the jump into the state, then the frame's own step.
  EXPECT_EQ(log, (Log{"Update A 0", "Update B 0", "Update A 0", "Update B 0", "Update A 16", "Update B 16"}));
  EXPECT_TRUE(Engine::Running());
}

// A command that no module handles still answers Contains and can be jumped to; the jump
// positions the timeline at it, in the segment that holds it.
TEST_P(EngineFrame, Engine_UnhandledCommandsAreJumpTargets) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"stop", "after"};
  a.endsSegment = {"stop"};
  a.asset = "a.png";
  Engine::SetChapter(
      MakeChapter("ch", {{"s1", {Cmd("stop", 0.0f), Cmd("orphan", 0.5f), Cmd("after", 0.6f)}}}), nullptr);
  Settle();
  Engine::Load("s1", nullptr);
  Settle();
  Frames(60);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A stop"}));  // play stops at the segment end
  EXPECT_TRUE(Engine::Contains("orphan"));
  EXPECT_TRUE(Current().HasEvent("orphan"));
  EXPECT_EQ(Current().currentSegment(), 0);

  Engine::JumpTo("orphan", true);
  EXPECT_EQ(Current().currentSegment(), 1);
  EXPECT_EQ(Current().time(), 499);
  EXPECT_EQ(engine->HoldFrames(), 2);
  Frames(2);
  EXPECT_EQ(Current().time(), 499);  // held frames do not move time
  Frames(7);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A stop", "Fire A after"}));
}

// After every jump the next two frames step by 0, however long the frame was.
TEST_P(EngineFrame, Engine_HeldFramesAfterAJump) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"t", "u"};
  a.logUpdates = true;
  a.asset = "a.png";
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("t", 0.01f), Cmd("u", 3.0f)}}}), nullptr);
  Settle();
  Engine::Load(std::nullopt, nullptr);
  Settle();
  log.clear();
  engine->Update(5.0f, {});
  engine->Update(5.0f, {});
  EXPECT_EQ(Current().time(), 0);
  EXPECT_EQ(log, (Log{"Update A 0", "Update A 0"}));
  engine->Update(1.0f / 60.0f, {});
  EXPECT_EQ(Current().time(), 16);
  EXPECT_EQ(log, (Log{"Update A 0", "Update A 0", "Fire A t", "Update A 16"}));
  Engine::JumpTo("t", true);
  engine->Update(1.0f, {});
  engine->Update(1.0f, {});
  EXPECT_EQ(Current().time(), 16);
  engine->Update(1.0f, {});
  EXPECT_EQ(Current().time(), 1015);
}

struct InputCase {
  const char* name;
  Engine::TapInput tap;
  bool aBlocks, bBlocks, aAccepts, bAccepts;
  Log expected;
};

TEST_P(EngineFrame, Engine_InputRouting) {
  const Engine::TapInput tap{true, 10.7f, 20.2f, 1080, 1920, false};
  auto with = [&](auto change) {
    Engine::TapInput t = tap;
    change(t);
    return t;
  };
  const InputCase cases[] = {
      {"first accepts", tap, false, false, true, true, {"Input A 10 20 1080 1920"}},
      {"first declines", tap, false, false, false, true, {"Input A 10 20 1080 1920", "Input B 10 20 1080 1920"}},
      {"nobody accepts", tap, false, false, false, false, {"Input A 10 20 1080 1920", "Input B 10 20 1080 1920"}},
      {"first blocks", tap, true, false, true, true, {}},
      {"second blocks", tap, false, true, true, true, {}},
      {"no tap", with([](auto& t) { t.pressed = false; }), false, false, true, true, {}},
      {"over the UI", with([](auto& t) { t.overUserInterface = true; }), false, false, true, true, {}},
      {"left of the screen", with([](auto& t) { t.x = -1; }), false, false, true, true, {}},
      {"above the screen", with([](auto& t) { t.y = 1921; }), false, false, true, true, {}},
      {"on the far corner", with([](auto& t) {
         t.x = 1080;
         t.y = 1920;
       }),
       false, false, true, true, {"Input A 1080 1920 1080 1920"}},
  };
  auto& a = AddModule<1>("A", -100);
  auto& b = AddModule<2>("B", 0);
  a.asset = "a.png";
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("x")}}}), nullptr);
  Settle();
  Engine::Load(std::nullopt, nullptr);
  Settle();
  for (const auto& c : cases) {
    a.blocks = c.aBlocks;
    b.blocks = c.bBlocks;
    a.accepts = c.aAccepts;
    b.accepts = c.bAccepts;
    log.clear();
    Frame(c.tap);
    EXPECT_EQ(Only(log, "Input"), c.expected) << c.name;
  }
}

TEST_P(EngineFrame, Engine_VariableChangesAnnouncedOnlyOnChange) {
  AddModule<1>("A", 0).asset = "a.png";
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("x")}}}), nullptr);
  Settle();
  Engine::Load(std::nullopt, nullptr);
  Frame();
  EXPECT_TRUE(Only(log, "Vars").empty());

  Engine::Variables().Set("name", "Ann");
  Frame();
  Frame();
  EXPECT_EQ(Only(log, "Vars"), (Log{"Vars A name=Ann"}));

  Engine::Variables();  // handed out, unchanged
  Frame();
  Engine::Variables().Set("name", "Ann");  // same value again
  Frame();
  EXPECT_EQ(Only(log, "Vars").size(), 1u);

  Engine::Variables().Set("name", "Bob");
  Engine::Variables().Set("seen", "1");
  Frame();
  EXPECT_EQ(Only(log, "Vars"), (Log{"Vars A name=Ann", "Vars A name=Bob seen=1"}));

  Engine::Variables().Erase("seen");
  Engine::Variables().Set("other", "1");  // same count, different key
  Frame();
  EXPECT_EQ(Only(log, "Vars").back(), "Vars A name=Bob other=1");
}

// While the engine is inactive the registry is locked: modules stay registered in their order
// although registering and unregistering are refused; re-enabling unlocks it.
TEST_P(EngineFrame, Engine_RegistryLockWhileInactive) {
  auto& a = AddModule<1>("A", 0);
  auto& b = AddModule<2>("B", 0);
  a.handles = {"x"};
  a.asset = "a.png";
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("x", 0.1f)}}}), nullptr);
  Settle();
  Engine::Load(std::nullopt, nullptr);
  log.clear();

  Engine::Active(false);
  EXPECT_TRUE(Engine::RegistryLocked());
  EXPECT_EQ(log, (Log{"SetActive A 0", "SetActive B 0"}));
  TypedModule<3> c("C", &log);
  Engine::RegisterModule(&c, false, -1);
  Engine::UnregisterModule(&a);
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&a, &b}));

  // Inactive: frames do nothing, but a late cache still completes into the prepared state.
  log.clear();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(Only(log, "Update").empty());
  EXPECT_FALSE(Engine::Preparing());
  EXPECT_EQ(Only(log, "Begin").size(), Late() > 0 ? 4u : 0u);

  Engine::Active(true);
  EXPECT_FALSE(Engine::RegistryLocked());
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&a, &b}));
  Frames(10);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A x"}));
  Engine::RegisterModule(&c, false, -1);
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{&c, &a, &b}));
}

}  // namespace
}  // namespace enginetest
