// Object transitions on a real timeline: geometric ones move and squeeze the object's root,
// shader ones show an imposter rendered into temporary textures, released at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "SceneTestSupport.h"
#include "player/model/commands/Scene2D/AddObject.h"
#include "player/model/commands/Scene2D/MoveObjectXY.h"
#include "player/model/commands/Scene2D/ObjectTransition.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "base/Log.h"
#include "platform/render/MeshRenderer.h"
#include "player/scene/TransitionImposter.h"

namespace scenetest {
namespace {

namespace Cmd = Corvanta::Player::Commands::Scene2D;
using Corvanta::Player::CommandPtr;
using Corvanta::Player::Timeline;
using platform::Color32;
using platform::testing::PixelNear;
using Type = Cmd::ObjectTransition::Type;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};

class ObjectTransitions : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // A red 200 × 100 quad, its object placed at (300, 400).
    SetUpScene({Layer("back"), Layer("front")}, {Quad("red", "front", 0, 0, 200, 100, {1, 0, 0, 1})});
  }
  // The object added and moved at time 0, then the transition over one second.
  std::shared_ptr<Timeline> Start(Type type, bool out, float time = 1, const std::string& description = "red",
                                  float at = 0) {
    auto add = Command<Cmd::AddObject>("add");
    add->objectID = "o";
    add->descriptionID = description;
    auto move = Command<Cmd::MoveObjectXY>("move");
    move->objectID = "o";
    move->x = 300;
    move->y = 400;
    transition = Command<Cmd::ObjectTransition>("tr", at);
    transition->objectID = "o";
    transition->type = type;
    transition->outTransition = out;
    transition->time = time;
    auto t = std::make_shared<Timeline>();
    const std::vector<CommandPtr> commands{add, move, transition};
    scene->Begin(*t, commands, nullptr);
    for (const auto& c : commands) scene->Apply(*t, c, nullptr);
    object = scene->FindObject("o");
    return t;
  }
  // 250 ms per step: the lerp's progress is then exactly 0.25, 0.5, 0.75.
  static void Quarter(Timeline& t) { t.Step(0.2505f); }

  std::shared_ptr<Cmd::ObjectTransition> transition;
  SceneObject* object = nullptr;
};

TEST_F(ObjectTransitions, ObjectTransition_InstantBelowAThousandth) {
  struct Case {
    float time;
    bool out;
    bool visibleAfterStart;
  } cases[] = {{0.0009f, true, false}, {0.0009f, false, true}};
  for (const auto& c : cases) {
    auto t = Start(Type::Fade, c.out, c.time);
    t->Step(0);
    EXPECT_EQ(object->IsVisible(), c.visibleAfterStart);
    EXPECT_EQ(object->imposter, nullptr);
    EXPECT_EQ(t->segments()[0].events.size(), 3u);  // add, move and the one event
  }
  // 0.001 takes the animated path: start event, one final lerp step, end event.
  auto t = Start(Type::Fade, false, 0.001f);
  EXPECT_EQ(t->segments()[0].events.size(), 5u);
  t->Step(0);
  EXPECT_NE(object->imposter, nullptr);
  EXPECT_FALSE(object->IsVisible());
  t->Step(1.0f / 60);  // one frame covers the whole millisecond: the last lerp step and the end
  EXPECT_TRUE(object->IsVisible());
  EXPECT_EQ(object->imposter, nullptr);
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u);
}

TEST_F(ObjectTransitions, ObjectTransition_PopLeftStartsBeyondTheLeftEdge) {
  auto t = Start(Type::PopLeft, false);
  t->Step(0);
  // Offset −(300 + 200) at the start: the quad ends at the view's left edge.
  EXPECT_EQ(object->root->offset(), (platform::Vector3{-500, 0, 0}));
  EXPECT_EQ(object->root->FindLayerTransform("front")->localPosition.x, -200);
  Play(*t, 2);
  EXPECT_NEAR(object->root->offset().x, -500 * (1 - 0.999f), 1e-3f);  // the last step is at 0.999
  EXPECT_TRUE(object->IsVisible());
}

TEST_F(ObjectTransitions, ObjectTransition_PopsAndFlipsTable) {
  struct Case {
    Type type;
    bool out;
    float p;  // the progress after one quarter step (1 − t for out-transitions)
    platform::Vector3 offset;
    float scaleFactor;
  } cases[] = {
      {Type::PopBottom, false, 0.25f, {0, -75, 0}, 1},          // (0 + 100) × (0.25 − 1)
      {Type::PopRight, false, 0.25f, {1365, 0, 0}, 1},          // (1920 − 300 + 200) × 0.75
      {Type::PopLeft, true, 0.75f, {-125, 0, 0}, 1},            // out: p = 1 − 0.25
      {Type::Flip, false, 0.25f, {0, 0, 0}, 0.38268343f},       // sin(0.25 × π / 2)
  };
  for (const auto& c : cases) {
    auto t = Start(c.type, c.out);
    t->Step(0);
    Quarter(*t);
    EXPECT_NEAR(object->root->offset().x, c.offset.x, 1e-3f) << static_cast<int>(c.type);
    EXPECT_NEAR(object->root->offset().y, c.offset.y, 1e-3f) << static_cast<int>(c.type);
    EXPECT_NEAR(object->root->scaleFactor().x, c.scaleFactor, 1e-6f) << static_cast<int>(c.type);
  }
  // A flip out ends at zero width, hidden.
  auto t = Start(Type::Flip, true);
  Play(*t, 2);
  EXPECT_NEAR(object->root->scaleFactor().x, 0.0015708f, 1e-5f);  // sin(0.001 × π / 2)
  EXPECT_FALSE(object->IsVisible());
}

TEST_F(ObjectTransitions, ObjectTransition_PicturesAtThreeQuarters) {
  struct Probe {
    int x;
    Color32 expected;
  };
  struct Case {
    const char* name;
    Type type;
    std::vector<Probe> probes[3];  // at 0.25, 0.5, 0.75, on row 450
  } cases[] = {
      // Fade: the capture (premultiplied red) times k over black.
      {"fade", Type::Fade, {{{400, {64, 0, 0, 255}}, {299, kBlack}}, {{400, {128, 0, 0, 255}}}, {{400, {191, 0, 0, 255}}}}},
      // Wipe from the left: shown where u < 1.05 k (soft over 0.05): u = (x + 0.5 − 300) / 200.
      {"wipe", Type::WipeLeft,
       {{{310, kRed}, {360, kBlack}}, {{390, kRed}, {420, kBlack}}, {{440, kRed}, {470, kBlack}}}},
      // Pop left: offset (300 + 200)(p − 1): the quad spans 300 + offset to 500 + offset.
      {"pop", Type::PopLeft,
       {{{0, kRed}, {124, kRed}, {126, kBlack}}, {{50, kRed}, {249, kRed}, {251, kBlack}}, {{175, kRed}, {374, kRed}, {376, kBlack}}}},
      // Flip: width 200 × sin(pπ/2) from x 300: 76.5, 141.4, 184.8.
      {"flip", Type::Flip,
       {{{300, kRed}, {375, kRed}, {378, kBlack}}, {{440, kRed}, {442, kBlack}}, {{483, kRed}, {486, kBlack}}}},
  };
  // Objects of the camera node's layers named after the imposter.
  const auto imposters = [&] {
    int found = 0;
    for (const auto& [layer, handle] : scene->cameraNode()->layerTransforms())
      if (platform::GameObject* o = handle.Get()) found += o->FindDescendant("Imposter<o>") != nullptr;
    return found;
  };
  for (const auto& c : cases) {
    auto t = Start(c.type, false);
    t->Step(0);
    const bool shader = c.type == Type::Fade || c.type == Type::WipeLeft;
    EXPECT_EQ(imposters(), shader ? 1 : 0) << c.name;
    for (int q = 0; q < 3; ++q) {
      Quarter(*t);
      const auto& picture = Render(std::string("transition-") + c.name + "-" + std::to_string(q + 1) + ".png");
      for (const Probe& p : c.probes[q])
        EXPECT_TRUE(PixelNear(picture, p.x, 450, p.expected, 1)) << c.name << " quarter " << q + 1 << " x " << p.x;
    }
    Play(*t, 2);
    EXPECT_TRUE(object->IsVisible()) << c.name;
    EXPECT_EQ(object->imposter, nullptr) << c.name;
    EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u) << c.name;
    EXPECT_EQ(imposters(), 0) << c.name;
  }
}

TEST_F(ObjectTransitions, ObjectTransition_ImposterPerLayerAndItsEnd) {
  auto two = std::make_shared<Nodes::TransformNodeDescription>();
  two->id = "two";
  two->AddChild(Quad("b", "back", 0, 0, 50, 50, {0, 0, 1, 1}));
  two->AddChild(Quad("f", "front", 100, 0, 50, 50, {1, 0, 0, 1}));
  Scene2D::SetDescriptions({{two}}, nullptr);
  auto t2 = Start(Type::Blur, true, 1, "two");
  t2->Step(0);
  ASSERT_NE(object->imposter, nullptr);
  EXPECT_FALSE(object->IsVisible());  // only the imposter shows
  EXPECT_EQ(object->imposter->materials().size(), 2u);
  EXPECT_EQ(object->imposter->renderTextures().size(), 2u);
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 2u);
  platform::Handle<platform::GameObject> quad(&object->imposter->node()->FindLayerTransform("front")->gameObject());
  EXPECT_NE(quad.Get()->GetComponent<platform::MeshRenderer>(), nullptr);
  EXPECT_EQ(object->imposter->materials()[0]->shader()->name(), "ObjectTransition/Blur");
  // The imposter follows the object's draw order.
  object->SetDepth(-7);
  EXPECT_EQ(object->imposter->node()->Depth(), -7);
  Play(*t2, 2);
  EXPECT_EQ(object->imposter, nullptr);
  EXPECT_FALSE(object->IsVisible());  // an out-transition leaves it hidden
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u);
  EXPECT_EQ(quad, nullptr);
}

TEST_F(ObjectTransitions, ObjectTransition_ASecondShaderTransitionReplacesTheImposter) {
  auto t = Start(Type::Fade, false);
  auto second = Command<Cmd::ObjectTransition>("tr2", 0.5f);
  second->objectID = "o";
  second->type = Type::WipeRight;
  second->time = 2;
  scene->Apply(*t, second, nullptr);
  t->Step(0);
  TransitionImposter* first = object->imposter.get();
  ASSERT_NE(first, nullptr);
  t->Step(0.6f);
  ASSERT_NE(object->imposter, nullptr);
  EXPECT_EQ(object->imposter->materials()[0]->shader()->name(), "ObjectTransition/Wipe");
  EXPECT_EQ(object->imposter->materials()[0]->GetVector("_direction"), (platform::Vector4{-1, 0, 0, 0}));
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 1u);  // the first one's was given back
  // The first transition's end event finds the second imposter and ends it early.
  t->Step(0.5f);
  EXPECT_EQ(object->imposter, nullptr);
  EXPECT_TRUE(object->IsVisible());
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u);
}

// A node that says it draws into a layer but made nothing there.
struct LayerWithoutTransform : Nodes::Node {
  LayerWithoutTransform() : Node("ghost") {}
  Nodes::LayerList GetLayers() override { return std::vector<std::string>{"back"}; }
};

// Draws nothing and fails when a camera collects its draws.
class ThrowingRenderer : public platform::Renderer {
 public:
  platform::Bounds bounds() const override { return {}; }
  void CollectDraws(std::vector<platform::render_internal::DrawItem>&) const override {
    throw std::runtime_error("no draws");
  }
};

TEST_F(ObjectTransitions, ObjectTransition_ImposterSkipsLayersWithoutATransformAndGivesBackOnFailure) {
  // A layer the object names but has no engine object for is skipped.
  auto t = Start(Type::Fade, false, 1, "red", 0.5f);
  t->Step(0);
  object->root->AttachChild(std::make_unique<LayerWithoutTransform>());
  ASSERT_EQ(object->root->GetLayers(), (Nodes::LayerList{{"front", "back"}}));
  t->Step(0.6f);
  ASSERT_NE(object->imposter, nullptr);
  EXPECT_EQ(object->imposter->materials().size(), 1u);
  EXPECT_EQ(object->imposter->renderTextures().size(), 1u);
  EXPECT_EQ(object->imposter->node()->FindLayerTransform("back"), nullptr);
  Play(*t, 2);
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u);

  // The second of two layers fails to render: the first layer's texture goes back at once.
  auto two = std::make_shared<Nodes::TransformNodeDescription>();
  two->id = "two";
  two->AddChild(Quad("b", "back", 0, 0, 50, 50, {0, 0, 1, 1}));
  two->AddChild(Quad("f", "front", 100, 0, 50, 50, {1, 0, 0, 1}));
  Scene2D::SetDescriptions({{two}}, nullptr);
  t = Start(Type::Blur, false, 1, "two", 0.5f);
  t->Step(0);
  platform::GameObject* broken =
      platform::GameObject::Create("broken", &object->root->FindLayerTransform("front")->gameObject());
  broken->SetLayer(broken->transform().parent()->gameObject().layer());
  broken->AddComponent<ThrowingRenderer>();
  base::LogCapture log;
  t->Step(0.6f);
  ASSERT_NE(object->imposter, nullptr);
  EXPECT_EQ(object->imposter->node(), nullptr);
  EXPECT_TRUE(object->imposter->materials().empty());
  EXPECT_TRUE(object->imposter->renderTextures().empty());
  EXPECT_EQ(platform::RenderTexture::TemporariesInUse(), 0u);
  EXPECT_TRUE(log.Contains("capturing o failed: no draws"));
  EXPECT_FALSE(object->IsVisible());
  broken->SetActive(false);
  Play(*t, 2);
  EXPECT_TRUE(object->IsVisible());  // the in-transition still ends with the object shown
}

TEST_F(ObjectTransitions, ObjectTransition_ShadersAreFoundOnceAndAMissingOneFallsBackToTheFade) {
  auto a = scene->CreateMaterial("ObjectTransition/Blur");
  auto b = scene->CreateMaterial("ObjectTransition/Blur");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);  // a new material each time, on the one shader found
  EXPECT_EQ(a->shader(), b->shader());
  EXPECT_EQ(scene->CreateMaterial("ObjectTransition/Missing"), nullptr);
  ASSERT_TRUE(scene->shaders);
  EXPECT_EQ(scene->shaders->size(), 2u);
  EXPECT_EQ(scene->shaders->at("ObjectTransition/Missing"), nullptr);  // the miss is remembered

  // Without the wipe shader a wipe fades, and no direction is set.
  platform::Shader::Unregister("ObjectTransition/Wipe");
  auto t = Start(Type::WipeRight, false);
  t->Step(0);
  ASSERT_NE(object->imposter, nullptr);
  ASSERT_EQ(object->imposter->materials().size(), 1u);
  EXPECT_EQ(object->imposter->materials()[0]->shader()->name(), "ObjectTransition/Fade");
  EXPECT_EQ(object->imposter->materials()[0]->GetVector("_direction"), (platform::Vector4{1, 0, 0, 0}));  // its default
  Play(*t, 2);
  EXPECT_TRUE(object->IsVisible());
}

TEST_F(ObjectTransitions, ObjectTransition_AnEmptyObjectGetsAnEmptyImposter) {
  Scene2D::SetDescriptions({{Quad("red", "front", 0, 0, 200, 100, {1, 0, 0, 1}), Quad("gone", "nowhere", 0, 0, 1, 1)}},
                           nullptr);
  auto t2 = Start(Type::Fade, false, 1, "gone");
  t2->Step(0);
  ASSERT_NE(object->imposter, nullptr);
  EXPECT_EQ(object->imposter->node(), nullptr);
  EXPECT_FALSE(object->IsVisible());
  Play(*t2, 2);
  EXPECT_TRUE(object->IsVisible());  // shown at the end of an in-transition
}

}  // namespace
}  // namespace scenetest
