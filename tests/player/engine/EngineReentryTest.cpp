// Jumps asked for from inside timeline callbacks: they never re-enter the timeline that is
// firing; they are carried out when its pass ends, and a pass ended by a jump writes nothing back.
// These run under the sanitizer build too.
#include "EngineTestSupport.h"

#include "platform/core/GameObject.h"
#include "player/engine/General.h"
#include "player/model/commands/Condition.h"
#include "player/model/commands/Jump.h"

namespace enginetest {
namespace {

class EngineReentry : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::GameObject::Create("general")->AddComponent<General>();
  }
  // Steps past the two held frames that follow a jump.
  void PassHeldFrames() {
    engine->Update(0.0f, {});
    engine->Update(0.0f, {});
  }
};

std::shared_ptr<Commands::Jump> MakeJump(const std::string& id, base::NullableString next, float t) {
  auto j = Cmd<Commands::Jump>(id, t);
  j->nextID = std::move(next);
  return j;
}

TEST_F(EngineReentry, Engine_JumpToStateLabelFromACallback) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"late", "m2"};
  // "late" is scheduled first and makes segment 0 end at 0.2 s, after the jump at 0.1 s.
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("late", 0.2f), MakeJump("j", "s2", 0.1f)}},
                                        {"s2", {Cmd("m2", 0.0f)}}}),
                     nullptr);
  Engine::Load("s1", nullptr);
  std::weak_ptr<Timeline> first = engine->CurrentTimeline();
  PassHeldFrames();
  log.clear();
  engine->Update(1.0f, {});  // one long step: the jump's event fires inside it
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A m2"}));  // nothing of s1 after the jump
  EXPECT_EQ(Only(log, "Prepare"), (Log{"Prepare A 1"}));
  EXPECT_TRUE(Current().HasEvent("m2"));
  EXPECT_EQ(Current().time(), 0);  // the ended pass did not write its 999 ms into play
  EXPECT_EQ(engine->HoldFrames(), 2);
  EXPECT_TRUE(first.expired());  // the old state's timeline is gone once its pass returned
}

TEST_F(EngineReentry, Engine_JumpToCommandLabelFromACallback) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"c", "d"};
  Engine::SetChapter(MakeChapter("ch", {{"s1", {MakeJump("j", "c", 0.1f), Cmd("c", 0.4f), Cmd("d", 0.5f)}}}),
                     nullptr);
  Engine::Load("s1", nullptr);
  auto timeline = engine->CurrentTimeline();
  PassHeldFrames();
  engine->Update(1.0f, {});
  EXPECT_EQ(engine->CurrentTimeline(), timeline);  // positioned, not prepared again
  EXPECT_EQ(Current().currentSegment(), 1);
  EXPECT_EQ(Current().time(), 399);
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A c"}));
  EXPECT_EQ(Only(log, "Prepare").size(), 2u);  // the reset's and s1's
  PassHeldFrames();
  engine->Update(0.2f, {});
  EXPECT_EQ(Only(log, "Fire"), (Log{"Fire A c", "Fire A d"}));
}

struct CommandJumpCase {
  const char* name;
  base::NullableString target;
  bool condition;  // asked for by a Condition instead of a Jump
  Log fires;       // in the long step, after the held frames
  int segment;
  int time;
};

// A command label asked for by a callback while a step's pass would go on to fire a later event
// of the same segment ("late", 0.2 s, after the jump at 0.1 s). A jump back cancels the pass:
// "late" never fires and the step writes no time over the jump's. A jump forward finishes the
// segment in play itself, so "late" fires once, before the target. A jump that moves nothing
// (within the segment in play, or to an unknown label) lets the step go on to the segment end.
TEST_F(EngineReentry, Engine_CommandJumpFromAStepCallback) {
  const CommandJumpCase cases[] = {
      {"back to an earlier segment", "a", false, {"Fire A a"}, 0, 0},
      {"back, by a condition", "a", true, {"Fire A a"}, 0, 0},
      {"forward to a later segment", "c", false, {"Fire A late", "Fire A c"}, 2, 499},
      {"within the segment in play", "m", false, {"Fire A late"}, 1, 199},
      {"unknown label", "nowhere", false, {"Fire A late"}, 1, 199},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& a = AddModule<1>("A", 0);
    a.handles = {"a", "m", "late", "c"};
    a.endsSegment = {"a"};
    CommandPtr jump;
    if (c.condition) {
      auto condition = Cmd<Commands::Condition>("j", 0.1f);
      condition->condition = "1";
      condition->nextID = c.target;
      jump = condition;
    } else {
      jump = MakeJump("j", c.target, 0.1f);
    }
    // Segment 0: a. Segment 1 (from 0): m@49, j@99, late@199 ("late" is scheduled before the
    // jump, so it stays in the jump's segment). Segment 2 (from 199): c@0.5.
    Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("a", 0.0f), Cmd("m", 0.05f), Cmd("late", 0.2f), jump,
                                                  Cmd("c", 0.5f)}}}),
                       nullptr);
    Engine::Load("m", nullptr);
    auto timeline = engine->CurrentTimeline();
    ASSERT_EQ(Current().currentSegment(), 1);
    ASSERT_EQ(Current().time(), 49);
    PassHeldFrames();
    log.clear();
    engine->Update(1.0f, {});  // one long step across the jump and "late"
    EXPECT_EQ(Only(log, "Fire"), c.fires);
    EXPECT_EQ(engine->CurrentTimeline(), timeline);  // positioned, not prepared again
    EXPECT_EQ(Current().currentSegment(), c.segment);
    EXPECT_EQ(Current().time(), c.time);
    EXPECT_FALSE(Current().jumping());
    EXPECT_EQ(engine->HoldFrames(), 2);
    modules.clear();
  }
}

// A tap's Skip that fires a jump has moved play even when the jump cancelled the skip's pass
// before its time moved: Skip says so, and the tap does not also go on to a waiting label.
TEST_F(EngineReentry, Engine_SkipAcrossAJumpBackReportsMovement) {
  for (const char* target : {"a", "s2"}) {
    SCOPED_TRACE(target);
    auto& a = AddModule<1>("A", 0);
    a.handles = {"a", "m", "late", "m2"};
    a.endsSegment = {"a"};
    Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("a", 0.0f), Cmd("m", 0.05f), Cmd("late", 0.2f),
                                                  MakeJump("j", target, 0.1f)}},
                                          {"s2", {Cmd("m2")}}}),
                       nullptr);
    Engine::Load("m", nullptr);
    PassHeldFrames();
    log.clear();
    EXPECT_TRUE(Engine::Skip());
    EXPECT_TRUE(Only(log, "Fire A late").empty());
    EXPECT_EQ(Current().currentSegment(), 0);
    EXPECT_EQ(Current().time(), 0);
    modules.clear();
  }
}

struct TwoJumpsCase {
  const char* name;
  const char* first;
  const char* second;
  const char* endsAt;  // an event tag of where play stands afterwards
  int segment;
};

// Two jumps asked for in one pass. A state label ends the pass at once, so the second is never
// asked for; command labels are carried out in order, the last one deciding.
TEST_F(EngineReentry, Engine_TwoJumpsInOnePass) {
  const TwoJumpsCase cases[] = {
      {"two state labels", "s2", "s3", "m2", 0},
      {"two command labels", "c1", "c2", "c2", 2},
      {"command then state label", "c1", "s3", "m3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& b = AddModule<2>("B", 0);
    auto& a = AddModule<1>("A", 0);
    a.handles = {"c1", "c2", "m2", "m3"};
    a.endsSegment = {"c1"};
    const std::string first = c.first, second = c.second;
    b.onApply = [first, second](Timeline& timeline, const CommandPtr& command) {
      if (command->id != "jj") return false;
      timeline.AddEvent(command->id, command->startTime, [first](float) { Engine::JumpTo(first, true); });
      timeline.AddEvent(command->id, command->startTime, [second](float) { Engine::JumpTo(second, true); });
      timeline.EndSegment();
      return true;
    };
    Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("jj", 0.0f), Cmd("c1", 0.1f), Cmd("c2", 0.2f)}},
                                          {"s2", {Cmd("m2")}},
                                          {"s3", {Cmd("m3")}}}),
                       nullptr);
    log.clear();
    Engine::Load("s1", nullptr);
    EXPECT_TRUE(Current().HasEvent(c.endsAt));
    EXPECT_EQ(Current().currentSegment(), c.segment);
    EXPECT_FALSE(Engine::Preparing());
    if (std::string(c.first) == "s2") {
      EXPECT_TRUE(Only(log, "Fire A m3").empty());
    }
    modules.clear();
  }
}

// A callback that loads another position (the application answering a flow event) may reset
// the very timeline that is firing; the timeline survives its own pass and play moves on.
TEST_F(EngineReentry, Engine_LoadFromACallback) {
  auto& a = AddModule<1>("A", 0);
  a.handles = {"m2"};
  a.onApply = [](Timeline& timeline, const CommandPtr& command) {
    if (command->id != "load") return false;
    timeline.AddEvent(command->id, command->startTime, [](float) { Engine::Load("s2", nullptr); });
    return true;
  };
  Engine::SetChapter(MakeChapter("ch", {{"s1", {Cmd("load", 0.0f)}}, {"s2", {Cmd("m2")}}}), nullptr);
  Engine::Load("s1", nullptr);
  EXPECT_TRUE(Current().HasEvent("m2"));
  Frames(5);
  EXPECT_TRUE(Current().HasEvent("m2"));
}

// States that jump to each other at time 0 never give the frame back; the engine stops the
// chain with an error instead of hanging.
TEST_F(EngineReentry, Engine_EndlessJumpChainIsCut) {
  base::LogCapture capture;
  Engine::SetChapter(
      MakeChapter("ch", {{"s1", {MakeJump("j1", "s2", 0.0f)}}, {"s2", {MakeJump("j2", "s1", 0.0f)}}}), nullptr);
  Engine::Load("s1", nullptr);
  EXPECT_EQ(capture.Count(base::LogLevel::Error, "jumps without a frame"), 1);
  Frames(3);
  EXPECT_FALSE(Engine::Preparing());
}

}  // namespace
}  // namespace enginetest
