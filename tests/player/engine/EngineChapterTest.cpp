// Chapter control: purchase ids, Load by state or command id, Reset, variables and conditions.
#include "EngineTestSupport.h"

#include "platform/core/GameObject.h"
#include "player/engine/General.h"
#include "player/model/commands/Condition.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"
#include "player/model/commands/UI/Choice.h"

namespace enginetest {
namespace {

namespace UI = Commands::UI;

using EngineChapter = EngineFixture;

std::shared_ptr<UI::Choice> MakeChoice(const std::string& id, base::NullableString purchase = std::nullopt) {
  auto c = Cmd<UI::Choice>(id);
  c->purchaseID(std::move(purchase));
  return c;
}

TEST_F(EngineChapter, Engine_PurchaseIdsForUnnamedChoices) {
  auto premium = Cmd<UI::PremiumChoice>("p");
  auto chapter = MakeChapter("c7", {{"s0", {Cmd("t")}},
                                    {"s1", {MakeChoice("a"), MakeChoice("b", "named"), premium, MakeChoice("e", "")}},
                                    {"s2", {Cmd("u")}},
                                    {"s3", {MakeChoice("d"), MakeChoice("f")}}});
  bool done = false;
  Engine::SetChapter(chapter, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(engine->CurrentChapter(), chapter);
  auto purchase = [&](int state, int index) {
    auto c = std::dynamic_pointer_cast<UI::Choice>((*(*chapter->states)[state]->commands)[index]);
    return base::OrEmpty(c->purchaseID());
  };
  EXPECT_EQ(purchase(1, 0), "choice_c7_0_0");
  EXPECT_EQ(purchase(1, 1), "named");  // kept, and not numbered
  EXPECT_EQ(purchase(1, 2), "choice_c7_0_1");  // a premium choice is a choice
  EXPECT_EQ(purchase(1, 3), "choice_c7_0_2");  // empty counts as unnamed
  EXPECT_EQ(purchase(3, 0), "choice_c7_1_0");  // states without choices do not count
  EXPECT_EQ(purchase(3, 1), "choice_c7_1_1");
}

struct LoadCase {
  const char* name;
  base::NullableString id;
  const char* preparedState;  // whose commands the timeline holds, or null when nothing is prepared
  int segment;
  int time;
  Log fires;
};

TEST_F(EngineChapter, Engine_LoadByStateOrCommandId) {
  const LoadCase cases[] = {
      {"state label", "s2", "s2", 0, 0, {"Fire A b1"}},
      {"command in a later segment", "b2", "s2", 1, 499, {"Fire A b1", "Fire A b2"}},
      {"command in the first segment", "b1", "s2", 0, 0, {"Fire A b1"}},
      {"null: the first state", std::nullopt, "s1", 0, 0, {"Fire A a1"}},
      {"unknown id", "zzz", nullptr, 0, 0, {}},
  };
  auto& a = AddModule<1>("A", 0);
  a.handles = {"a1", "a2", "b1", "b2"};
  a.endsSegment = {"a1", "b1"};
  for (const auto& c : cases) {
    auto chapter = MakeChapter("ch", {{"s1", {Cmd("a1", 0.0f), Cmd("a2", 0.5f)}},
                                      {"s2", {Cmd("b1", 0.0f), Cmd("b2", 0.5f)}}});
    Engine::SetChapter(chapter, nullptr);
    log.clear();
    int ready = 0;
    Engine::Load(c.id, [&] { ++ready; });
    EXPECT_EQ(ready, 1) << c.name;
    EXPECT_EQ(Only(log, "Fire"), c.fires) << c.name;
    EXPECT_EQ(engine->CurrentChapter(), chapter) << c.name;
    if (!c.preparedState) {
      EXPECT_TRUE(Only(log, "Prepare").empty()) << c.name;
      EXPECT_FALSE(engine->Playing()) << c.name;
      continue;
    }
    const std::string first = std::string(c.preparedState) == "s1" ? "a1" : "b1";
    EXPECT_TRUE(Current().HasEvent(first)) << c.name;
    EXPECT_EQ(Current().currentSegment(), c.segment) << c.name;
    EXPECT_EQ(Current().time(), c.time) << c.name;
    EXPECT_TRUE(Engine::Running()) << c.name;
    EXPECT_TRUE(Engine::Contains("a2") && Engine::Contains("s2")) << c.name;
    EXPECT_FALSE(Engine::Contains("zzz")) << c.name;
  }
}

TEST_F(EngineChapter, Engine_ResetCancelsAPendingPreparation) {
  TestLoader::delayFrames = 3;
  auto& a = AddModule<1>("A", 0);
  a.asset = "a.png";
  a.handles = {"a1"};
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("a1"), Cmd("a2")}}}), nullptr);
  Settle();
  Engine::Load("s1", nullptr);
  ASSERT_TRUE(Engine::Preparing());
  log.clear();
  // While a preparation is pending, loads and jumps only call back.
  int callbacks = 0;
  Engine::Load("a1", [&] { ++callbacks; });
  Engine::JumpTo("s1", true, [&] { ++callbacks; });
  EXPECT_EQ(callbacks, 2);
  EXPECT_TRUE(log.empty());

  Engine::Reset();
  EXPECT_TRUE(Engine::Preparing());  // the reset's own (empty) state is loading now
  Frames(5);
  EXPECT_FALSE(Engine::Preparing());
  EXPECT_EQ(engine->CurrentChapter(), nullptr);
  EXPECT_FALSE(engine->Playing());
  EXPECT_TRUE(Engine::Paused());
  // The cancelled state was never applied or begun, and its cache was released.
  EXPECT_TRUE(Only(log, "Apply").empty());
  EXPECT_EQ(Only(log, "Begin"), (Log{"Begin A 0"}));
  EXPECT_EQ(Only(log, "Unload a.png#1").size(), 1u);
  EXPECT_TRUE(Only(log, "Unload a.png#2").empty());  // the reset's cache is the one in use
  EXPECT_TRUE(Only(log, "Fire").empty());
}

TEST(Engine_SubstituteVariables, Table) {
  Engine::ResetStatics();
  Engine engine;
  struct Case {
    const char* text;
    const char* name;  // value of the variable "name", or null when unset
    const char* expected;
  } cases[] = {
      {"Hello <variable = name />!", "Ann", "Hello Ann!"},
      {"Hello <variable = name />!", nullptr, "Hello !"},
      {"Hello <variable = name />!", "", "Hello !"},
      {"<variable name/> and <variable=name/>", "Bo", "Bo and Bo"},
      {"Hi <variable = name /> <variable", "Ann", "Hi <variable = name /> <variable"},
      {"no tags", "Ann", "no tags"},
      {"<variable = other />x", "Ann", "x"},
  };
  for (const auto& c : cases) {
    Engine::Variables().clear();
    if (c.name) Engine::Variables().Set("name", c.name);
    EXPECT_EQ(Engine::SubstituteVariables(std::string(c.text)), std::string(c.expected)) << c.text;
  }
  EXPECT_EQ(Engine::SubstituteVariables(std::nullopt), std::nullopt);
  EXPECT_EQ(Engine::SubstituteVariables(std::string()), std::string());
  Engine::ResetStatics();
}

TEST_F(EngineChapter, Engine_ConditionalEvents) {
  struct Case {
    base::NullableString condition;
    const char* flag;  // null: unset
    bool fires;
  } cases[] = {
      {std::nullopt, nullptr, true}, {std::string(), nullptr, true}, {"flag", nullptr, false},
      {"flag", "1", true},           {"flag == 0", nullptr, true},   {"flag > 2", "3", true},
  };
  for (const auto& c : cases) {
    Engine::Variables().clear();
    Timeline timeline;
    int fired = 0;
    timeline.AddEvent("e", c.condition, 0.0f, [&](float) { ++fired; });
    // The condition is tested when the event fires, not when it is added.
    if (c.flag) Engine::Variables().Set("flag", c.flag);
    timeline.Step(0.0f);
    EXPECT_EQ(fired, c.fires ? 1 : 0) << base::OrEmpty(c.condition) << " flag=" << (c.flag ? c.flag : "unset");
  }
}

class EngineGeneral : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    general = platform::GameObject::Create("general")->AddComponent<General>();
    ASSERT_NE(general, nullptr);
  }
  General* general = nullptr;
};

std::shared_ptr<Commands::Expression> MakeExpression(const std::string& id, const std::string& text, float t = 0) {
  auto e = Cmd<Commands::Expression>(id, t);
  e->expression = text;
  return e;
}
std::shared_ptr<Commands::Jump> MakeJump(const std::string& id, base::NullableString next, float t = 0) {
  auto j = Cmd<Commands::Jump>(id, t);
  j->nextID = std::move(next);
  return j;
}

// Expressions run once per command object per prepared state: a replay of their time by a jump
// does not run them again, a new preparation of the state does, and two commands with the same
// text both run.
TEST_F(EngineGeneral, General_ExpressionsRunOncePerCommandAcrossReplays) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"x"};
  Engine::SetChapter(MakeChapter("ch", {{"s1",
                                         {MakeExpression("e1", "n++"), MakeExpression("e2", "n++"),
                                          MakeJump("j", "x"), Cmd("x", 0.5f)}}}),
                     nullptr);
  Engine::Load("s1", nullptr);
  EXPECT_EQ(*Engine::Variables().Find("n"), "2");
  EXPECT_EQ(Current().currentSegment(), 1);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A x"}));

  Engine::JumpTo("e1", true);  // replays segment 0, whose Jump leads back to x
  EXPECT_EQ(*Engine::Variables().Find("n"), "2");
  EXPECT_EQ(Current().currentSegment(), 1);

  Engine::JumpTo("s1", true);  // a state label prepares the state afresh
  EXPECT_EQ(*Engine::Variables().Find("n"), "4");
}

// Resuming a save at a command label replays the segments before it to rebuild what the reader
// saw; a Jump or Condition among them asks for its jump again, and following it would move the
// reader away from the saved place. The state: a line at 0 s, a jump at 0 s to the line at 1 s,
// a wait, the line at 1 s, a wait, the line at 2 s; the save is at the 2 s line.
TEST_F(EngineGeneral, General_LoadAtACommandLabelIgnoresJumpsOfReplayedSegments) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"L0", "W1", "L1", "W2", "L2"};
  a.endsSegment = {"W1", "W2"};
  auto condition = Cmd<Commands::Condition>("j", 0.0f);
  condition->condition = "1";
  condition->nextID = "L1";
  condition->elseID = "W1";
  const std::shared_ptr<Command> jumps[] = {MakeJump("j", "L1"), condition};
  for (const auto& jump : jumps) {
    SCOPED_TRACE(jump == condition ? "Condition" : "Jump");
    Engine::SetChapter(MakeChapter("ch", {{"s1",
                                           {Cmd("L0", 0.0f), jump, Cmd("W1", 0.5f), Cmd("L1", 1.0f),
                                            Cmd("W2", 1.5f), Cmd("L2", 2.0f), MakeExpression("e", "after = 1", 2.0f)}}}),
                       nullptr);
    log.clear();
    Engine::Load("L2", nullptr);
    Frames(10);
    EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A L0", "Fire A W1", "Fire A L1", "Fire A W2", "Fire A L2"}));
    EXPECT_EQ(Current().currentSegment(), 3);
    EXPECT_EQ(Current().time(), 1999);
    ASSERT_NE(Engine::Variables().Find("after"), nullptr);  // the resumed place plays on
    EXPECT_EQ(*Engine::Variables().Find("after"), "1");
  }
}

// A jump asked for in play (not by a replay) is followed, and a forward jump plays what it
// passes: the events and expressions of the segments between.
TEST_F(EngineGeneral, General_ForwardJumpPlaysWhatItPasses) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"L0", "W1", "L1", "W2", "L2"};
  a.endsSegment = {"W1", "W2"};
  Engine::SetChapter(MakeChapter("ch", {{"s1",
                                         {Cmd("L0", 0.0f), MakeJump("j", "L2"), Cmd("W1", 0.5f),
                                          MakeExpression("e", "passed = 1", 0.75f), Cmd("L1", 1.0f),
                                          Cmd("W2", 1.5f), Cmd("L2", 2.0f)}}}),
                     nullptr);
  log.clear();
  Engine::Load("s1", nullptr);
  Frames(10);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A L0", "Fire A W1", "Fire A L1", "Fire A W2", "Fire A L2"}));
  EXPECT_EQ(Current().currentSegment(), 3);
  EXPECT_EQ(Current().time(), 1999);
  ASSERT_NE(Engine::Variables().Find("passed"), nullptr);
  EXPECT_EQ(*Engine::Variables().Find("passed"), "1");
}

// A Condition whose elseID is null jumps to null when false, which prepares the first state.
TEST_F(EngineGeneral, General_ConditionWithNullElseIdRestartsTheChapter) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"m1", "m2"};
  auto condition = Cmd<Commands::Condition>("c", 0.1f);
  condition->condition = "flag";
  condition->nextID = "s2";
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("m1"), condition}}, {"s2", {Cmd("m2")}}}), nullptr);
  Engine::Load(std::nullopt, nullptr);
  Frames(12);  // two held frames, then 0.1 s
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A m1", "Fire A m1"}));
  EXPECT_TRUE(Current().HasEvent("m1"));

  Engine::Variables().Set("flag", "1");
  Frames(12);
  EXPECT_EQ(Only(log, "Fire").back(), "Fire A m2");
  EXPECT_TRUE(Current().HasEvent("m2"));
}

}  // namespace
}  // namespace enginetest
