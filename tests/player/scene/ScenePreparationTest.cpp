// Looking ahead through a state (PrepareObjects, Begin), the frame update, live description
// updates, and a chapter that replays to the same scene from every command.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "SceneTestSupport.h"
#include "player/data/AssetCache.h"
#include "player/model/MissingDescription.h"
#include "player/nodes/ImageNode.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/FlipObject.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/PushObjectFront.h"
#include "player/model/commands/Scene2D/RemoveObject.h"
#include "player/model/commands/Scene2D/SetObjectColor.h"
#include "player/model/commands/Scene2D/SetObjectVars.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/ImageNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/model/nodes/VariantsNodeDescription.h"
#include "support/TestProviders.h"

namespace scenetest {
namespace {

namespace Cmd = Corvanta::Player::Commands::Scene2D;
using Corvanta::Player::AssetCache;
using Corvanta::Player::CommandPtr;
using Corvanta::Player::Engine;
using Corvanta::Player::Timeline;

std::shared_ptr<Cmd::SetObjectVars> Vars(const std::string& id, const std::string& object, const std::string& key,
                                         const std::string& value, float start = 0) {
  // The SetObjectVars carries a single key; tests that need more variables use more commands.
  auto c = Command<Cmd::SetObjectVars>(id, start);
  c->objectID = object;
  c->variables->Set(key, value);
  return c;
}

std::shared_ptr<Nodes::TransformNodeDescription> Group(const std::string& id, std::vector<NodeDescriptionPtr> children,
                                                       float x = 0) {
  auto g = std::make_shared<Nodes::TransformNodeDescription>();
  g->id = id;
  g->x = x;
  // Child order is kept, and it matters to both the draw order and the comparison of child lists.
  for (auto& c : children) g->AddChild(c);
  return g;
}

class ScenePreparation : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SetUpScene({Layer("back"), Layer("front")},
               {Group("ga", {Quad("a1", "front", 0, 0, 10, 10), Quad("a2", "front", 20, 0, 10, 10)}),
                Group("gb", {Quad("b1", "front", 0, 0, 10, 10)}), Quad("c1", "back", 0, 0, 5, 5)});
    // Leaves no object table, so the first Begin of a test starts without objects from an earlier
    // state.
    scene->objects.reset();
  }
  // Starts a state without an engine. Begin comes first because it looks ahead through the whole
  // list and makes the hidden objects; Apply then schedules the commands on the fresh timeline.
  // Nothing is shown until the test steps that timeline.
  void BeginState(const std::vector<CommandPtr>& commands) {
    timeline = std::make_shared<Timeline>();
    scene->Begin(*timeline, commands, nullptr);
    for (const auto& c : commands) scene->Apply(*timeline, c, nullptr);
  }
  std::shared_ptr<Timeline> timeline;
};

TEST_F(ScenePreparation, PrepareObjects_LastAddWinsAndVarsFollowIt) {
  auto variants = std::make_shared<Nodes::VariantsNodeDescription>();
  variants->id = "v";
  variants->name = "mood";
  variants->values->Set("happy", Quad("smile", "front", 0, 0, 1, 1));
  variants->values->Set("sad", Quad("frown", "front", 0, 0, 1, 1));
  Scene2D::SetDescriptions({{variants, Group("ga", {Quad("a1", "front", 0, 0, 1, 1)}), Quad("c1", "back", 0, 0, 1, 1)}},
                           nullptr);
  // The list is read in order without running it. An AddObject starts its object's entry again, so
  // "x2" discards both the group "ga" and the variable set before it. The null command is passed
  // over.
  auto prepared = scene->PrepareObjects({Vars("early", "o", "mood", "sad"), Add("x1", "o", "ga"), nullptr,
                                         Add("x2", "o", "v"), Vars("v1", "o", "mood", "happy"), Add("x3", "p", "none"),
                                         Vars("v2", "p", "k", "1")},
                                        nullptr);
  ASSERT_TRUE(prepared);
  const PreparedObject& o = prepared->At("o");
  EXPECT_EQ(o.description->id, "v");  // the second AddObject only
  EXPECT_EQ(o.variables.size(), 1u);  // the SetObjectVars before the AddObject is ignored
  // With mood = happy the variants node can only expand to "smile", so the wanted ids are the
  // node's own and that child's. "frown" is left out, which is what lets Begin prune nodes that
  // the state will not use.
  EXPECT_EQ(o.wantedIds, (Nodes::RuntimeIdSet{Nodes::RuntimeIds::Get("v", false), Nodes::RuntimeIds::Get("smile", false)}));
  EXPECT_EQ(o.pendingVars.size(), 1u);
  const PreparedObject& p = prepared->At("p");
  // An id that is not in the table still gives an entry, with a placeholder description that wants
  // no nodes, so the variables set on it afterwards have somewhere to go.
  EXPECT_NE(dynamic_cast<MissingDescription*>(p.description.get()), nullptr);
  EXPECT_TRUE(p.wantedIds.empty());
  EXPECT_EQ(p.pendingVars.size(), 1u);
  // No scene set up: nothing is prepared.
  scene->descriptions.reset();
  EXPECT_FALSE(scene->PrepareObjects({Add("x1", "o", "ga")}, nullptr));
  // An empty command list gives a result even without descriptions: null is kept for commands that
  // cannot be resolved.
  EXPECT_TRUE(scene->PrepareObjects({}, nullptr));
}

TEST_F(ScenePreparation, Prepare_RequestsWhatTheObjectsCanExpandTo) {
  auto image = std::make_shared<Nodes::ImageNodeDescription>();
  image->id = "pic";
  image->layer = "front";
  image->path = "bg.png";
  Scene2D::SetDescriptions({{Group("g", {image})}}, nullptr);
  auto cache = std::make_shared<AssetCache>();
  // The image is reached through the group that the object would expand to. Preparing only asks
  // for the asset, under its plain path as the key, and no AddObject has to fire for that.
  scene->Prepare({Add("x", "o", "g")}, cache);
  EXPECT_TRUE(cache->Contains("bg.png"));
}

TEST_F(ScenePreparation, Begin_KeepsPrunesDestroysAndMakes) {
  // The previous state: A (group ga) and C.
  BeginState({Add("x1", "A", "ga"), Add("x2", "C", "c1")});
  // Fires the two AddObjects, so that Begin below meets objects with real nodes and not just
  // hidden, empty ones.
  timeline->Step(0);
  SceneObject* a = scene->FindObject("A");
  Nodes::Node* a1 = a->root->FindNode("a1");
  ASSERT_NE(a1, nullptr);
  // The handle outlives the object it watches and turns null when Begin destroys C.
  platform::Handle<platform::GameObject> cQuad(&scene->FindObject("C")->root->FindLayerTransform("back")->gameObject());
  // Layer colour and camera are changed here so that the checks after Begin can tell a reset from
  // values that were never touched.
  scene->layers()[1]->color = {1, 0, 0, 1};
  scene->SetCameraView(50, 50, 2);

  // The next state adds A (with a description that uses only a1) and B.
  Scene2D::SetDescriptions(
      {{Group("ga", {Quad("a1", "front", 0, 0, 10, 10)}), Group("gb", {Quad("b1", "front", 0, 0, 10, 10)}),
        Quad("c1", "back", 0, 0, 5, 5)}},
      nullptr);
  // Three cases meet in one Begin: A is in both states and is kept, C is only in the old one and
  // is destroyed, B is only in the new one and is made.
  BeginState({Add("y1", "A", "ga"), Add("y2", "B", "gb")});
  EXPECT_EQ(scene->FindObject("C"), nullptr);  // destroyed
  EXPECT_EQ(cQuad, nullptr);
  ASSERT_EQ(scene->FindObject("A"), a);  // kept, hidden, pruned
  EXPECT_FALSE(a->IsVisible());
  // The same node pointer shows that a1 came through both the new table and Begin without being
  // rebuilt, while its sibling a2, which the description no longer names, is gone.
  EXPECT_EQ(a->root->FindNode("a1"), a1);
  EXPECT_EQ(a->root->FindNode("a2"), nullptr);
  SceneObject* b = scene->FindObject("B");
  ASSERT_NE(b, nullptr);  // made, hidden, empty until its AddObject fires
  EXPECT_FALSE(b->IsVisible());
  EXPECT_TRUE(b->root->Children().empty());
  EXPECT_EQ(scene->layers()[1]->color, platform::Color::White());
  // A state starts from the neutral camera and white layers, so nothing of the previous state's
  // view leaks into it.
  EXPECT_EQ(scene->cameraState, Placement{});
  EXPECT_EQ(scene->cameraNode()->Position(), (platform::Vector2{0, 0}));
  // Only now does the AddObject of B fire, which fills the object and shows it.
  timeline->Step(0);
  EXPECT_TRUE(b->IsVisible());
  EXPECT_NE(b->root->FindNode("b1"), nullptr);
}

TEST_F(ScenePreparation, UpdateModule_OneFailingObjectDoesNotStopTheOthers) {
  struct Thrower : Nodes::Node {
    explicit Thrower(int* updates) : Node("thrower"), updates(updates) {}
    void Update(float) override {
      // Counted before the throw, so the count proves that the update was reached and not skipped.
      ++*updates;
      throw std::runtime_error("broken node");
    }
    int* updates;
  };
  struct Counter : Nodes::Node {
    explicit Counter(int* updates) : Node("counter"), updates(updates) {}
    void Update(float) override { ++*updates; }
    int* updates;
  };
  // The nodes keep pointers to these locals, so updates may run only while the test body does.
  int thrown = 0, counted = 0;
  BeginState({Add("x1", "A", "c1"), Add("x2", "B", "c1")});
  timeline->Step(0);
  // The failing node goes to the object added first and the counter to the other one, whose update
  // must still happen after the exception.
  scene->FindObject("A")->root->AttachChild(std::make_unique<Thrower>(&thrown));
  scene->FindObject("B")->root->AttachChild(std::make_unique<Counter>(&counted));
  // The capture has to exist before the update, since the error shows up only as a log entry and
  // not as an exception to the caller.
  base::LogCapture capture;
  scene->UpdateModule(*timeline, 0.1f);
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(counted, 1);
  EXPECT_TRUE(capture.Contains("broken node"));
}

TEST_F(ScenePreparation, LiveUpdate_AnXOnlyChangeMovesInPlaceWithoutPausing) {
  Engine engine;
  // The paused flag is static and shared between tests, so it is given a known value before the
  // update is checked against it.
  Engine::Paused(false);
  BeginState({Add("x1", "A", "ga")});
  timeline->Step(0);
  SceneObject* a = scene->FindObject("A");
  Nodes::Node* before = a->root->FindNode("a1");
  int done = 0;
  // Only the group's x differs from the fixture's table, 0 against 250. Nothing has to load, so
  // the callback runs before SetDescriptions returns.
  Scene2D::SetDescriptions({{Group("ga", {Quad("a1", "front", 0, 0, 10, 10), Quad("a2", "front", 20, 0, 10, 10)}, 250),
                             Group("gb", {Quad("b1", "front", 0, 0, 10, 10)}), Quad("c1", "back", 0, 0, 5, 5)}},
                           [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(a->root->FindNode("a1"), before);  // not rebuilt
  EXPECT_EQ(static_cast<Nodes::TransformNodeInstance*>(a->root->FindChild("ga"))->X(), 250);
  // The object must adopt the new description even though its nodes stay, or the next update would
  // be compared with an outdated one.
  EXPECT_EQ(a->description, scene->FindDescription("ga"));
  EXPECT_FALSE(Engine::Paused());
}

TEST_F(ScenePreparation, LiveUpdate_APathChangePausesLoadsAndRebuildsKeepingHiddenHidden) {
  auto provider = std::make_shared<testing_data::MemoryProvider>();
  provider->files["one.png"] = testing_data::ReadFile(testing_data::AssetFixture("images/hole-8x8.png"));
  provider->files["two.png"] = testing_data::ReadFile(testing_data::AssetFixture("images/rgb-8x8.png"));
  Corvanta::Player::ResourceProvider::SetProvider(provider);
  // Two images from this lambda differ in path alone, so any rebuild is due to the new texture.
  auto image = [](const std::string& path) {
    auto d = std::make_shared<Nodes::ImageNodeDescription>();
    d->id = "pic";
    d->layer = "front";
    d->path = path;
    d->w = d->h = 8;
    return d;
  };
  Scene2D::SetDescriptions({{Group("g", {image("one.png")}), Group("h", {image("one.png")})}}, nullptr);
  // Removing hides the object but leaves it in the scene's table, which is how a live update can
  // still reach it.
  auto remove = Command<Cmd::RemoveObject>("remove", 0.1f);
  remove->objectID = "hidden";
  Engine engine;
  Engine::SetChapter(chaptertest::MakeChapter("ch", {{"s", {Add("x1", "shown", "g"), Add("x2", "hidden", "h"), remove}}}),
                     nullptr);
  Engine::Load("s", nullptr);
  // 30 frames of 1/60 s make 0.5 s, past the RemoveObject at 0.1 s.
  for (int i = 0; i < 30; ++i) engine.Update(1.0f / 60);
  SceneObject* shown = scene->FindObject("shown");
  SceneObject* hidden = scene->FindObject("hidden");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->root->FindNode("pic"), nullptr);
  ASSERT_FALSE(hidden->IsVisible());
  ASSERT_TRUE(Engine::Running());

  // The new texture loads later: meanwhile the engine is paused.
  provider->deferred = true;
  int done = 0;
  Scene2D::SetDescriptions({{Group("g", {image("two.png")}), Group("h", {image("two.png")})}}, [&] { ++done; });
  // With the provider deferring its answers, the callback waits for the textures, and the engine
  // stays paused so that the story does not run on over outdated pictures.
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Engine::Paused());
  // Delivers the textures; the rebuild, the callback and the end of the pause all happen within
  // this call.
  provider->Complete();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Engine::Paused());
  auto* picture = dynamic_cast<Nodes::ImageNodeInstance*>(shown->root->FindNode("pic"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->description().path, "two.png");
  EXPECT_TRUE(shown->IsVisible());
  // A rebuild makes the nodes again but must not act like an AddObject: the removed object gets
  // its new picture and stays hidden.
  EXPECT_FALSE(hidden->IsVisible());  // rebuilt, still hidden
  EXPECT_NE(hidden->root->FindNode("pic"), nullptr);
  // The provider is global, so it is put back before other tests load anything.
  Corvanta::Player::ResourceProvider::ResetProvider();
}

TEST_F(ScenePreparation, LiveUpdate_NotRunningNeverPausesAndUnknownIdsKeepTheirNodes) {
  BeginState({Add("x1", "A", "ga"), Add("x2", "C", "c1")});
  timeline->Step(0);
  Nodes::Node* c1 = scene->FindObject("C")->root->FindNode("c1");
  int done = 0;
  // Remembered rather than assumed, because the static flag may carry either value from an earlier
  // test; what counts is that the update leaves it alone.
  const bool paused = Engine::Paused();
  // "c1" leaves the table, "ga" changes its child list (a rebuild): no cache, no engine running.
  Scene2D::SetDescriptions({{Group("ga", {Quad("a1", "front", 0, 0, 10, 10)})}}, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Engine::Paused(), paused);
  // An object whose id has left the table keeps its old description and nodes. Otherwise editing
  // the table would empty the stage in the middle of a state.
  EXPECT_EQ(scene->FindObject("C")->root->FindNode("c1"), c1);
  EXPECT_EQ(scene->FindObject("C")->description->id, "c1");
}

TEST_F(ScenePreparation, PartialUpdateAndIsEqual_Table) {
  auto anchor = [](const std::string& layer, float x) {
    auto a = std::make_shared<Nodes::AnchorNodeDescription>();
    a->id = "an";
    a->layer = layer;
    a->x = x;
    return a;
  };
  auto variants = [](const std::vector<std::pair<std::string, NodeDescriptionPtr>>& values, const std::string& name) {
    auto v = std::make_shared<Nodes::VariantsNodeDescription>();
    v->id = "v";
    v->name = name;
    for (const auto& [k, d] : values) v->values->Set(k, d);
    return v;
  };
  // A case is in place when the new description can be applied to the nodes that exist. Positions
  // of groups and anchors can, also inside child lists and variants. A different id, layer,
  // variable name, key or child count needs a rebuild, and a quad has to be equal in full.
  struct Case {
    const char* name;
    NodeDescriptionPtr before, after;
    bool inPlace;
  } cases[] = {
      {"x only", Group("g", {}, 0), Group("g", {}, 5), true},
      {"child count", Group("g", {Quad("q", "front", 0, 0, 1, 1)}), Group("g", {}), false},
      {"child x", Group("g", {Group("c", {}, 1)}), Group("g", {Group("c", {}, 2)}), true},
      {"child quad colour", Group("g", {Quad("q", "front", 0, 0, 1, 1)}), Group("g", {Quad("q", "front", 0, 0, 1, 1, {0, 0, 0, 1})}),
       false},
      {"other id", Group("g", {}), Group("h", {}), false},
      {"null", Group("g", {}), nullptr, false},
      {"anchor x", anchor("front", 1), anchor("front", 2), true},
      {"anchor layer", anchor("front", 1), anchor("back", 1), false},
      {"variants child x", variants({{"a", Group("c", {}, 1)}}, "m"), variants({{"a", Group("c", {}, 3)}}, "m"), true},
      {"variants name", variants({{"a", Group("c", {})}}, "m"), variants({{"a", Group("c", {})}}, "n"), false},
      {"variants key", variants({{"a", Group("c", {})}}, "m"), variants({{"b", Group("c", {})}}, "m"), false},
      {"equal quads", Quad("q", "front", 1, 2, 3, 4), Quad("q", "front", 1, 2, 3, 4), true},
      {"moved quad", Quad("q", "front", 1, 2, 3, 4), Quad("q", "front", 1, 3, 3, 4), false},
  };
  // Without a node the call is a pure comparison, so the table needs no objects on a stage.
  for (const auto& c : cases) EXPECT_EQ(Scene2D::PartialUpdate(nullptr, c.before, c.after), c.inPlace) << c.name;

  // IsEqual: same class and every stored member.
  auto image = [](float r) {
    auto d = std::make_shared<Nodes::ImageNodeDescription>();
    d->id = "i";
    d->path = "p.png";
    d->r = r;
    return d;
  };
  EXPECT_TRUE(Scene2D::IsEqual(image(1), image(1)));
  EXPECT_FALSE(Scene2D::IsEqual(image(1), image(0.5f)));
  auto scroll = std::make_shared<Nodes::ImageScrollNodeDescription>();
  scroll->id = "i";
  scroll->path = "p.png";
  EXPECT_FALSE(Scene2D::IsEqual(image(1), scroll));  // another class with the same shared members
  // A class the type registry does not know cannot be compared: always rebuilt.
  struct Unregistered : NodeDescription {};
  // The two are identical and still count as different: a needless rebuild costs time, while a
  // wrong "equal" would leave outdated nodes on the stage.
  EXPECT_FALSE(Scene2D::IsEqual(std::make_shared<Unregistered>(), std::make_shared<Unregistered>()));
  // Child lists are compared by content, not by pointer: the two images are separate instances.
  EXPECT_TRUE(Scene2D::IsEqual(Group("g", {image(1)}), Group("g", {image(1)})));
  EXPECT_FALSE(Scene2D::IsEqual(Group("g", {image(1)}), Group("g", {image(0)})));
  // An image in place of a group child goes through IsEqual.
  EXPECT_TRUE(Scene2D::PartialUpdate(nullptr, Group("g", {image(1)}), Group("g", {image(1)})));
  // One child that cannot be updated makes the whole group fail, so the rebuild starts at the top
  // and not at the image.
  EXPECT_FALSE(Scene2D::PartialUpdate(nullptr, Group("g", {image(1)}), Group("g", {image(0)})));
}

// ---- A chapter replayed from each of its commands ------------------------------------------------

std::string Dump(Scene2D& scene) {
  // Builds one line of text for an object, so whole scenes compare as strings and a failure shows
  // which value differs. Six significant digits hide the rounding noise of replays that reach the
  // same end in different steps.
  std::ostringstream out;
  out.precision(6);
  // Objects are written in table order, so a replay that makes them in another order would differ
  // as well.
  for (const auto& [id, o] : *scene.objects) {
    const auto& r = *o->root;
    out << id << " visible=" << o->IsVisible() << " pos=(" << r.X() << "," << r.Position().y << ") scale=" << r.Scale()
        << " flip=" << r.FlipX() << " depth=" << r.Depth() << " order=" << o->order << " color=(" << o->color.r << ","
        << o->color.g << "," << o->color.b << ") sat=" << o->saturation << " vars=" << o->variables.size()
        << " nodes=" << r.Children().size() << "\n";
  }
  return out.str();
}

TEST_F(ScenePreparation, Replay_JumpingToEveryCommandGivesTheSameScene) {
  // The move runs from 0.1 s to 0.5 s, so the flip at 0.3 s and the push at 0.35 s fall inside it,
  // and a jump to either lands in the middle of a running move.
  auto moveA = Command<Cmd::MoveObjectXY>("moveA", 0.1f);
  moveA->objectID = "A";
  moveA->x = 300;
  moveA->y = 200;
  moveA->scale = 1.5f;
  moveA->time = 0.4f;
  auto colorB = Command<Cmd::SetObjectColor>("colorB", 0.2f);
  colorB->objectID = "B";
  colorB->r = 0.5f;
  colorB->g = 0.25f;
  colorB->saturation = 0.5f;
  colorB->time = 0.3f;
  auto flipA = Command<Cmd::FlipObject>("flipA", 0.3f);
  flipA->objectID = "A";
  auto pushA = Command<Cmd::PushObjectFront>("pushA", 0.35f);
  pushA->objectID = "A";
  auto moveB = Command<Cmd::MoveObjectXY>("moveB", 0.5f);
  moveB->objectID = "B";
  // Only x is set, so the replays also cover a move that leaves the other values of the placement
  // alone.
  moveB->x = -40;
  auto removeC = Command<Cmd::RemoveObject>("removeC", 0.6f);
  removeC->objectID = "C";
  const std::vector<CommandPtr> commands{Add("addA", "A", "ga"), Add("addB", "B", "gb"), Add("addC", "C", "c1", 0.05f),
                                         moveA, colorB, flipA, pushA, moveB, removeC, Vars("varsB", "B", "k", "v", 0.7f)};
  Engine engine;
  Engine::SetChapter(chaptertest::MakeChapter("ch", {{"s1", commands}}), nullptr);
  Engine::Load("s1", nullptr);
  auto settle = [&] {
    // 120 frames of 1/60 s make 2 s, well past the last command at 0.7 s, so moves and fades have
    // ended before the scene is written out.
    for (int i = 0; i < 120; ++i) engine.Update(1.0f / 60);
  };
  settle();
  const std::string straight = Dump(*scene);
  // Checks the reference itself first: if the straight run had done nothing, replays that did
  // nothing would match it.
  EXPECT_NE(straight.find("A visible=1 pos=(300,200) scale=1.5 flip=1"), std::string::npos) << straight;
  EXPECT_NE(straight.find("C visible=0"), std::string::npos) << straight;
  const auto replays = [&](const std::string& how, const std::function<void(const base::NullableString&)>& jump) {
    // Covers the first command, where nearly everything is still to come, up to the last, where
    // everything before it must already have taken effect. The jumps follow one another on the
    // same scene, so leftovers of one replay would show up in the next.
    for (const auto& c : commands) {
      jump(c->id);
      settle();
      EXPECT_EQ(Dump(*scene), straight) << how << " " << *c->id;
    }
  };
  // Loading at a command prepares the state again and resumes there (Begin first).
  replays("load at", [](const base::NullableString& id) { Engine::Load(id, nullptr); });
  // Jumping back within the playing state replays its timeline from the start to that command.
  replays("timeline jump to", [](const base::NullableString& id) { Engine::JumpTo(id, true); });
  // The state label prepares the state afresh.
  Engine::JumpTo("s1", true);
  // The scene has to be played to its end again, because the jump to the label goes back to the
  // start of the state.
  settle();
  EXPECT_EQ(Dump(*scene), straight) << "after a jump to the state";
}

}  // namespace
}  // namespace scenetest
