// The General module: what it schedules for Jump, Expression and Condition, and that its events
// act only while the engine runs.
#include "EngineTestSupport.h"

#include "platform/core/GameObject.h"
#include "player/engine/General.h"
#include "player/model/commands/Condition.h"
#include "player/model/commands/Expression.h"
#include "player/model/commands/Jump.h"

namespace enginetest {
namespace {

// Adds a General component on its own GameObject to the engine fixture. Creating the component is
// enough to register it as a module; no test calls RegisterModule.
class GeneralModule : public EngineFixture {
 protected:
  void SetUp() override {
    // Has to run first: it resets the static state of Engine and App, which the object and the
    // module's registration depend on.
    EngineFixture::SetUp();
    object = platform::GameObject::Create("general");
    general = object->AddComponent<General>();
  }
  // Both are plain pointers that the fixture never deletes.
  platform::GameObject* object = nullptr;
  General* general = nullptr;
};

TEST_F(GeneralModule, General_RegistersWhileEnabledAndShowsItsObject) {
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{general}));
  general->SetEnabled(false);
  EXPECT_TRUE(Engine::Modules().empty());
  general->SetEnabled(true);
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{general}));
  // Hiding the engine hides the module's object, and the module stays registered.
  Engine::Active(false);
  // Registration follows the component's enabled flag, not the object's active flag, so a hidden
  // module is still listed.
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{general}));
  Engine::Active(true);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_EQ(Engine::Modules(), (std::vector<IModule*>{general}));
}

// An untouched timeline has one segment. Jump and Condition close it and so leave two, while
// Expression and an unhandled command leave one.
TEST_F(GeneralModule, General_ApplySchedulesAndEndsSegments) {
  auto jump = Cmd<Commands::Jump>("j", 0.5f);
  auto expression = Cmd<Commands::Expression>("e", 0.25f);
  auto condition = Cmd<Commands::Condition>("c", 1.0f);
  struct Case {
    CommandPtr command;
    bool handled;
    std::size_t segments;
  } cases[] = {{jump, true, 2}, {expression, true, 1}, {condition, true, 2}, {Cmd("other"), false, 1}};
  for (const auto& c : cases) {
    // A new timeline for each command, or the segment counts would add up.
    Timeline timeline;
    EXPECT_EQ(general->Apply(timeline, c.command, nullptr), c.handled) << *c.command->id;
    EXPECT_EQ(timeline.HasEvent(c.command->id), c.handled) << *c.command->id;
    EXPECT_EQ(timeline.segments().size(), c.segments) << *c.command->id;
    if (c.handled) {
      // The event belongs to the segment that was open when Apply ran, so it is in segment 0 even
      // when the command then ended that segment.
      EXPECT_EQ(timeline.segments()[0].events[0]->time, TimelineMs(c.command->startTime));
    }
  }
}

// Events fired while the engine is not running (paused, or preparing) do nothing.
TEST_F(GeneralModule, General_EventsActOnlyWhileRunning) {
  auto jump = Cmd<Commands::Jump>("j");
  jump->nextID = "x";
  auto expression = Cmd<Commands::Expression>("e");
  expression->expression = "n = 5";
  auto condition = Cmd<Commands::Condition>("c");
  // A constant true condition, so whether the jump happens depends on the engine's state alone.
  condition->condition = "1";
  condition->nextID = "x";
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "paused");
    // Starts each pass without n, so that its presence below can only come from this pass.
    Engine::Variables().clear();
    Engine::Paused(!running);
    auto timeline = std::make_shared<Timeline>();
    // Applied before the jump, because the jump ends the segment and a later event would land in
    // the next one.
    general->Apply(*timeline, expression, nullptr);
    general->Apply(*timeline, jump, nullptr);
    timeline->Step(0.0f);
    EXPECT_EQ(Engine::Variables().Contains("n"), running);
    EXPECT_EQ(engine->HoldFrames(), running ? 2 : 0);  // a jump holds the next two frames
    // Lets the two held frames run out, so that the count after the condition is its own and not
    // left over from the jump.
    Frames(2);
    Timeline second;
    general->Apply(second, condition, nullptr);
    second.Step(0.0f);
    EXPECT_EQ(engine->HoldFrames(), running ? 2 : 0);
    Frames(2);
  }
}

}  // namespace
}  // namespace enginetest
