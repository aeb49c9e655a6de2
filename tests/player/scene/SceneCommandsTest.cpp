// Scene2D as an engine module: what Apply schedules for each command, the object commands'
// effects on a real timeline, placement targets, and taps on clickable objects.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/AnimateObject.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/commands/Scene2D/FlipObject.h"
#include "player/model/commands/Scene2D/FollowObject.h"
#include "player/model/commands/Scene2D/MoveCameraXY.h"
#include "player/model/commands/Scene2D/MoveObjectID.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/commands/Scene2D/PushObjectFront.h"
#include "player/model/commands/Scene2D/RemoveObject.h"
#include "player/model/commands/Scene2D/SetObjectClickable.h"
#include "player/model/commands/Scene2D/SetObjectColor.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/commands/Scene2D/Video.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/model/nodes/VariantsNodeDescription.h"

namespace scenetest {
namespace {

namespace Cmd = Corvanta::Player::Commands::Scene2D;
using Corvanta::Player::CommandPtr;
using Corvanta::Player::Engine;
using Corvanta::Player::Timeline;

// The command type must have an objectID member; camera and video commands have none set here and
// are built with Command directly. The start time defaults to 0, so a command without one is due
// at the timeline's first Step(0).
template <class T>
std::shared_ptr<T> On(const std::string& id, const std::string& object, float start = 0) {
  auto c = Command<T>(id, start);
  c->objectID = object;
  return c;
}

// Fixture with two quads that tests put on stage under object ids of their own choosing. Objects
// come from Add commands, so one description can serve several objects, as "blue" does for both
// "p" and "q" in the move test.
class SceneCommands : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Both quads sit at the origin of the front layer, so an object's root position and its quad's
    // top corner coincide until a move. The red one spans x 0 to 100 and y 0 to 50, and the tap
    // tests choose their points from those numbers.
    SetUpScene({Layer("back"), Layer("front")},
               {Quad("red", "front", 0, 0, 100, 50, {1, 0, 0, 1}), Quad("blue", "front", 0, 0, 20, 20, {0, 0, 1, 1})});
  }
  // Applies the commands to a fresh timeline after Begin, as the engine does for a state.
  std::shared_ptr<Timeline> Schedule(const std::vector<CommandPtr>& commands) {
    // Begin has to come first: it makes the objects, still hidden, that the commands refer to.
    // Apply then just puts events on the timeline, so a test sees no effect of a command until it
    // steps the returned timeline.
    auto t = std::make_shared<Timeline>();
    scene->Begin(*t, commands, nullptr);
    for (const auto& c : commands) scene->Apply(*t, c, nullptr);
    return t;
  }
  // The default of 2 seconds outlasts the commands these tests schedule, so end events have run by
  // the time it returns.
  std::shared_ptr<Timeline> PlayAll(const std::vector<CommandPtr>& commands, float seconds = 2) {
    auto t = Schedule(commands);
    Play(*t, seconds);
    return t;
  }
};

TEST_F(SceneCommands, Scene2D_RegistersAsAModuleWhileEnabled) {
  auto modules = Engine::Modules();
  EXPECT_NE(std::find(modules.begin(), modules.end(), scene), modules.end());
  scene->SetEnabled(false);
  // The list is held in a local variable, so it has to be fetched again after each change for the
  // check to mean anything.
  modules = Engine::Modules();
  EXPECT_EQ(std::find(modules.begin(), modules.end(), scene), modules.end());
  scene->SetEnabled(true);
  // Being enabled and being active are separate states. The scene is enabled again first, so what
  // follows shows the effect of SetActive alone: the game object is switched off and input is not
  // blocked.
  scene->SetActive(false);
  EXPECT_FALSE(scene->gameObject().activeSelf());
  EXPECT_FALSE(scene->BlocksInput());
}

TEST_F(SceneCommands, Scene2D_ApplyNeedsASceneAndKnowsItsCommands) {
  // One command of each kind the scene is expected to accept. They are applied without a Begin, so
  // Apply must accept them even though object "o" was not prepared. A new scene command belongs in
  // this list too, since both loops below run over it.
  std::vector<CommandPtr> scene2d = {Add("a", "o", "red"), On<Cmd::SetObjectVars>("v", "o"), On<Cmd::RemoveObject>("r", "o"),
                                     On<Cmd::MoveObjectXY>("m", "o"), On<Cmd::FollowObject>("f", "o"),
                                     On<Cmd::FlipObject>("fl", "o"), On<Cmd::PushObjectFront>("p", "o"),
                                     On<Cmd::SetObjectColor>("c", "o"), On<Cmd::ObjectTransition>("t", "o"),
                                     On<Cmd::AnimateObject>("an", "o"), On<Cmd::SetObjectClickable>("ck", "o"),
                                     Command<Cmd::MoveCameraXY>("mc"), Command<Cmd::CameraColor>("cc"),
                                     Command<Cmd::Video>("vd")};
  Timeline t;
  for (const auto& c : scene2d) EXPECT_TRUE(scene->Apply(t, c, nullptr)) << *c->id;
  // A plain base command is not a scene command, and Apply reports that by returning false.
  EXPECT_FALSE(scene->Apply(t, Command<Corvanta::Player::Command>("other"), nullptr));
  // Without layers or descriptions nothing is scheduled.
  scene->descriptions.reset();
  // A fresh timeline is needed because the first loop has already filled t. Its first segment
  // exists from the start, so it can be checked for having no events.
  Timeline empty;
  for (const auto& c : scene2d) EXPECT_FALSE(scene->Apply(empty, c, nullptr)) << *c->id;
  EXPECT_TRUE(empty.segments()[0].events.empty());
}

TEST_F(SceneCommands, Scene2D_TagsAndInstantThresholds) {
  struct Case {
    CommandPtr command;
    // A nullopt entry stands for an event that carries no tag, so the list checks the number of
    // events, their order and their tags together.
    std::vector<base::NullableString> tags;  // in time order
  };
  // The target stays at its defaults, since the duration alone decides how many events a move
  // gets.
  auto move = [](float time) {
    auto m = On<Cmd::MoveObjectXY>("m", "o");
    m->time = time;
    return m;
  };
  auto color = On<Cmd::SetObjectColor>("c", "o");
  color->time = 0.5f;
  auto follow = On<Cmd::FollowObject>("f", "o");
  follow->time = 1;
  auto transition = [](float time, Cmd::ObjectTransition::Type type, bool out) {
    auto t = On<Cmd::ObjectTransition>("t", "o");
    t->time = time;
    t->type = type;
    t->outTransition = out;
    return t;
  };
  auto camera = [](float time) {
    auto m = Command<Cmd::MoveCameraXY>("mc");
    m->time = time;
    return m;
  };
  auto cameraColor = Command<Cmd::CameraColor>("cc");
  cameraColor->time = 0.5f;
  using Type = Cmd::ObjectTransition::Type;
  // The limits differ by command. A move of exactly 0.001 is still instant and gets one event,
  // while 0.0011 gets a lerp and an end. A transition of exactly 0.001 is already animated, and
  // 0.0009 is the instant case. An animated flip out takes one item more than a flip in.
  const Case cases[] = {
      {camera(0.001f), {"mc"}},
      {camera(0.5f), {"mc", std::nullopt}},
      {cameraColor, {"cc", std::nullopt}},
      {move(0.001f), {"m"}},
      {move(0.0011f), {"m", std::nullopt}},  // a lerp and its untagged end event
      {color, {"c", std::nullopt}},
      {follow, {"f"}},  // no end event
      {transition(0.0009f, Type::Fade, false), {"t"}},
      {transition(0.001f, Type::Fade, false), {"t", "t", "t"}},  // every item carries the id
      {transition(0.5f, Type::Flip, false), {"t", "t"}},
      {transition(0.5f, Type::Flip, true), {"t", "t", "t"}},
  };
  for (const auto& c : cases) {
    // Each case gets its own timeline, otherwise the tags of earlier cases would be counted again.
    Timeline t;
    ASSERT_TRUE(scene->Apply(t, c.command, nullptr));
    std::vector<base::NullableString> tags;
    for (const auto& e : t.segments()[0].events) tags.push_back(e->tag);
    EXPECT_EQ(tags, c.tags) << *c.command->id;
  }
}

TEST_F(SceneCommands, Scene2D_AddObjectShowsResetsAndReusesNodes) {
  auto t = Schedule({Add("a1", "o", "red")});
  SceneObject* o = scene->FindObject("o");
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->IsVisible());  // Begin made it hidden
  // The position, colour and click target are spoiled after Begin and before the first step, so
  // the checks below can pass only if the add event itself resets them.
  o->root->SetPosition({5, 5});
  o->color = {0, 0, 0, 1};
  o->clickTarget = "somewhere";
  // A step of zero length runs the events due at time 0 without moving the clock on.
  t->Step(0);
  EXPECT_TRUE(o->IsVisible());
  EXPECT_EQ(o->root->Position(), (platform::Vector2{0, 0}));
  EXPECT_EQ(o->color, platform::Color::White());
  EXPECT_FALSE(o->clickTarget);
  EXPECT_EQ(o->lastPlacement, Placement{});
  // The address is kept to tell reuse from rebuilding: a node made anew could have the same id,
  // but would not be the same object.
  Nodes::Node* quad = o->root->FindChild("red");
  ASSERT_NE(quad, nullptr);
  // Again with the same description: the nodes are shown again, not made anew.
  auto again = Schedule({Add("a1", "o", "red")});
  again->Step(0);
  EXPECT_EQ(o->root->FindChild("red"), quad);
  // Another description: the old nodes go first.
  auto other = Schedule({Add("a2", "o", "blue")});
  // The pointer o is still good here, because scheduling the same object id again keeps the scene
  // object and changes just its contents.
  other->Step(0);
  EXPECT_EQ(o->root->FindChild("red"), nullptr);
  EXPECT_NE(o->root->FindChild("blue"), nullptr);
  // A description that is not in the table: the object exists and is empty.
  auto missing = Schedule({Add("a3", "o", "nothing")});
  missing->Step(0);
  EXPECT_TRUE(o->root->Children().empty());
  // The object still has a description with the requested id, even though no nodes could be made
  // from it.
  EXPECT_EQ(o->description->id, "nothing");
}

TEST_F(SceneCommands, Scene2D_AddObjectConditionsAndEmptyIds) {
  // The condition test is a static of Timeline, shared by the whole process, so it must be reset
  // at the end or later tests would run with it.
  Corvanta::Player::Timeline::SetConditionTest([](const std::string& c) { return c == "yes"; });
  // A failed condition stops the add event but not Begin, which is why "o" can be found below and
  // is merely hidden. An empty object id, in contrast, makes no object at all.
  auto no = Add("a1", "o", "red");
  no->condition = "no";
  auto yes = Add("a2", "p", "red");
  yes->condition = "yes";
  auto t = PlayAll({no, yes, Add("a3", "", "red")});
  EXPECT_FALSE(scene->FindObject("o")->IsVisible());  // as Begin left it
  EXPECT_TRUE(scene->FindObject("p")->IsVisible());
  EXPECT_EQ(scene->FindObject(""), nullptr);
  Corvanta::Player::Timeline::ResetConditionTest();
}

TEST_F(SceneCommands, Scene2D_MovesFlipsPushesAndColours) {
  // The move runs from 0.1 to 0.6, so the one-second play below covers it with time left for its
  // end event.
  auto move = On<Cmd::MoveObjectXY>("m", "o", 0.1f);
  move->x = 300;
  move->y = 200;
  move->scale = 2;
  move->time = 0.5f;
  auto flip1 = On<Cmd::FlipObject>("f1", "o", 0.2f);
  auto flip2 = On<Cmd::FlipObject>("f2", "p", 0.2f);
  auto flip3 = On<Cmd::FlipObject>("f3", "p", 0.3f);
  auto push = On<Cmd::PushObjectFront>("push", "o", 0.3f);
  auto color = On<Cmd::SetObjectColor>("c", "p", 0.1f);
  // Green, blue and alpha are left unset and must stay at 1, giving (0.5, 1, 1, 1) in the check
  // below.
  color->r = 0.5f;
  color->saturation = 0;
  auto remove = On<Cmd::RemoveObject>("r", "q", 0.4f);
  std::vector<float> xs;
  // The list is not in order of start time: the colour at 0.1 comes after the push at 0.3. Each
  // command takes effect at its own start time, whatever its place here.
  auto t = Schedule({Add("a1", "o", "red"), Add("a2", "p", "blue"), Add("a3", "q", "blue"), move, flip1, flip2, flip3,
                     push, color, remove});
  SceneObject* o = scene->FindObject("o");
  // X is sampled once per frame. The checks on sample 10 need that frame to fall inside the move,
  // so a much longer or shorter frame in Play would break them.
  Play(*t, 1, [&] { xs.push_back(o->root->X()); });
  EXPECT_LT(xs[10], 300);
  EXPECT_GT(xs[10], 0);
  // The lerp ends at progress 0.998; the end event stores the target as the last placement.
  EXPECT_NEAR(o->root->X(), 300, 1);
  EXPECT_EQ(o->lastPlacement, (Placement{300, 200, 2}));
  EXPECT_TRUE(o->root->FlipX());
  EXPECT_FALSE(scene->FindObject("p")->root->FlipX());  // twice: back as it was
  EXPECT_EQ(o->order, 2);                               // pushed to the front
  // Depth is the order negated: three objects have orders 0 to 2, so the front one has order 2 and
  // depth −2.
  EXPECT_EQ(o->root->Depth(), -2);
  EXPECT_EQ(scene->FindObject("p")->color, (platform::Color{0.5f, 1, 1, 1}));
  EXPECT_EQ(scene->FindObject("p")->saturation, 0);
  EXPECT_FALSE(scene->FindObject("q")->IsVisible());
  EXPECT_NE(scene->FindObject("q")->root->FindChild("blue"), nullptr);  // removed objects keep their nodes
}

TEST_F(SceneCommands, Scene2D_MoveToAMovingObjectEndsOnIt) {
  auto group = Hero("hand", 10, 5);
  Scene2D::SetDescriptions({{group, Quad("red", "front", 0, 0, 10, 10)}}, nullptr);
  auto move = On<Cmd::MoveObjectID>("m", "o");
  move->targetID = "h";
  move->time = 0.5f;
  auto t = Schedule({Add("a1", "o", "red"), Add("a2", "h", "hero"), move});
  SceneObject* hero = scene->FindObject("h");
  float x = 0;
  // The target moves 4 units on every frame, so a move that read its target just once, at the
  // start, would end far behind it.
  Play(*t, 1, [&] {
    x += 4;
    hero->root->SetPosition({x, 0});
  });
  // The end event resolves the target again: where the hero is now.
  // (The last frame moved the hero once more after the step that ended the move.)
  EXPECT_EQ(scene->FindObject("o")->lastPlacement, (Placement{x - 4, 0, 1}));
  // To its anchor: the anchor in camera-node space and the scales multiplied.
  hero->root->SetScale(1.5f);
  // The anchor lies at (10, 5) in the hero. With the root scaled by 1.5 that becomes (15, 7.5)
  // from the root, hence x + 15 and 7.5. The scale is 1.5 × 2 = 3, the factor 2 coming with the
  // anchor, as the same move to the unscaled root gave 1.
  move->anchor = "hand";
  const Placement p = scene->ResolveObjectTarget(*move);
  EXPECT_NEAR(p.x, x + 15, 1e-3f);
  EXPECT_NEAR(p.y, 7.5f, 1e-3f);
  EXPECT_FLOAT_EQ(p.scale, 3);
  // The base command names no target, so it resolves to the default placement.
  EXPECT_EQ(scene->ResolveObjectTarget(*On<Cmd::MoveObject>("plain", "o")), Placement{});
}

TEST_F(SceneCommands, Scene2D_FollowAndAnimate) {
  auto follow = On<Cmd::FollowObject>("f", "o");
  follow->targetID = "h";
  follow->time = 0.5f;
  auto t = Schedule({Add("a1", "o", "red"), Add("a2", "h", "blue"), follow});
  SceneObject* hero = scene->FindObject("h");
  // A follow has no end event, so the last placement must come from its own steps. The hero gets y
  // 7 in this callback, and finding exactly 7 shows that the steps read the hero's current
  // position.
  Play(*t, 1, [&] { hero->root->SetPosition({hero->root->X() + 3, 7}); });
  const Placement last = *scene->FindObject("o")->lastPlacement;
  EXPECT_EQ(last.y, 7);
  EXPECT_GT(last.x, 0);
}

TEST_F(SceneCommands, Scene2D_SetObjectVarsSwitchesVariants) {
  auto variants = std::make_shared<Nodes::VariantsNodeDescription>();
  variants->id = "mood";
  // The name is the variable the node looks up in its object, and the keys set below are the
  // values it can match. The id is what the Add command refers to.
  variants->name = "feeling";
  variants->values->Set("happy", Quad("smile", "front", 0, 0, 10, 10));
  variants->values->Set("sad", Quad("frown", "front", 0, 0, 10, 10));
  platform::GameObject* types = stage.nodeTypes.Get();
  ASSERT_NE(types, nullptr);
  Scene2D::SetDescriptions({{variants}}, nullptr);
  auto happy = On<Cmd::SetObjectVars>("v1", "o", 0.1f);
  happy->variables->Set("feeling", "happy");
  auto sad = On<Cmd::SetObjectVars>("v2", "o", 0.2f);
  sad->variables->Set("feeling", "sad");
  auto t = Schedule({Add("a", "o", "mood"), happy, sad});
  SceneObject* o = scene->FindObject("o");
  // A missing node, a node of another type and a missing renderer all count as not shown, so the
  // check works whether an unchosen variant is hidden or absent.
  auto shown = [&](const char* id) {
    auto* q = dynamic_cast<QuadNode*>(o->root->FindNode(id));
    return q && q->renderer.Get() && q->renderer.Get()->gameObject().activeSelf();
  };
  t->Step(0);
  EXPECT_FALSE(shown("smile") || shown("frown"));  // no value yet: nothing
  // The clock goes to 0.15, past the first change at 0.1 but short of the second at 0.2. The next
  // step takes it to 0.25, past both.
  t->Step(0.15f);
  EXPECT_TRUE(shown("smile"));
  t->Step(0.1f);
  EXPECT_FALSE(shown("smile"));
  EXPECT_TRUE(shown("frown"));
  EXPECT_EQ(o->variables.At("feeling"), "sad");
}

// Counts the states prepared (a jump to a state label prepares it once).
class PrepareCounter : public Corvanta::Player::IModule {
 public:
  void SetActive(bool) override {}
  void Prepare(const Corvanta::Player::CommandArray&, const std::shared_ptr<Corvanta::Player::AssetCache>&) override {
    ++prepared;
  }
  // Returning false claims no command, so the counter watches the engine without taking anything
  // from the scene.
  bool Apply(Timeline&, const CommandPtr&, const std::shared_ptr<Corvanta::Player::AssetCache>&) override { return false; }
  void Begin(Timeline&, const Corvanta::Player::CommandArray&, const std::shared_ptr<Corvanta::Player::AssetCache>&) override {}
  void UpdateModule(Timeline&, float) override {}
  int prepared = 0;
};

TEST_F(SceneCommands, Scene2D_ATapOnAClickableObjectJumpsOnce) {
  Corvanta::Player::Engine engine;
  PrepareCounter counter;
  // The counter lives on this test's stack, so it has to be unregistered before the test returns,
  // or the engine would keep a dangling pointer.
  Engine::RegisterModule(&counter, false, 100);
  auto clickable = On<Cmd::SetObjectClickable>("click", "o");
  clickable->nextID = "s2";
  // The second state adds the object again, so it is still there to be tapped.
  auto chapter = chaptertest::MakeChapter(
      "ch", {{"s1", {Add("a1", "o", "red"), clickable}}, {"s2", {Add("b1", "q", "blue"), Add("a2", "o", "red")}}});
  Engine::SetChapter(chapter, nullptr);
  Engine::Load("s1", nullptr);
  // A few frames let the first state start and its clickable command run, so the object is armed
  // before the first tap.
  for (int i = 0; i < 5; ++i) engine.Update(1.0f / 60);
  ASSERT_NE(engine.CurrentTimeline(), nullptr);
  ASSERT_TRUE(engine.CurrentTimeline()->HasEvent("click"));
  // Loading the first state may already have been counted, so the jump is measured as a difference
  // from this point.
  const int before = counter.prepared;
  // The red quad covers scene (0, 0) to (100, 50): screen pixels at the neutral camera.
  engine.Update(1.0f / 60, Engine::TapInput{true, 500, 500, 1920, 1080});
  EXPECT_TRUE(scene->FindObject("o")->clickTarget);  // a miss keeps it armed
  EXPECT_EQ(counter.prepared, before);
  // The point (50, 25) is the middle of the red quad. The frames after it give the jump time to
  // happen, and would also reveal a second one.
  engine.Update(1.0f / 60, Engine::TapInput{true, 50, 25, 1920, 1080});
  for (int i = 0; i < 3; ++i) engine.Update(1.0f / 60);
  EXPECT_TRUE(engine.CurrentTimeline()->HasEvent("b1"));  // jumped to the second state, once
  EXPECT_EQ(counter.prepared, before + 1);
  // A second tap on the same object finds nothing armed: no jump.
  SceneObject* o = scene->FindObject("o");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsVisible());
  engine.Update(1.0f / 60, Engine::TapInput{true, 50, 25, 1920, 1080});
  for (int i = 0; i < 3; ++i) engine.Update(1.0f / 60);
  // The second state adds "o" again without a clickable command, so the object is visible and
  // under the tap but has no target. OnInput is asked directly as well, to show that the scene
  // does not take the tap.
  EXPECT_FALSE(scene->OnInput(50, 25, 1920, 1080));
  EXPECT_EQ(counter.prepared, before + 1);
  EXPECT_TRUE(engine.CurrentTimeline()->HasEvent("b1"));
  Engine::UnregisterModule(&counter);
}

TEST_F(SceneCommands, Scene2D_TapsChooseTheFirstVisibleClickableInMapOrder) {
  auto c1 = On<Cmd::SetObjectClickable>("c1", "o");
  c1->nextID = "x";
  auto c2 = On<Cmd::SetObjectClickable>("c2", "p");
  c2->nextID = "y";
  // Both objects show the same quad at the same place, so the point (10, 10) hits both and cannot
  // decide between them.
  PlayAll({Add("a1", "o", "red"), Add("a2", "p", "red"), c1, c2});
  EXPECT_TRUE(scene->OnInput(10, 10, 1920, 1080));
  // The tap uses up the target of the object it chose and leaves the other one armed.
  EXPECT_FALSE(scene->FindObject("o")->clickTarget);
  EXPECT_EQ(scene->FindObject("p")->clickTarget, "y");
  // Object "o" has no target left and "p" still has "y", so hiding "p" is the one thing that can
  // make the next tap fail.
  scene->FindObject("p")->SetVisible(false);
  EXPECT_FALSE(scene->OnInput(10, 10, 1920, 1080));  // hidden objects take no taps
}

}  // namespace
}  // namespace scenetest
