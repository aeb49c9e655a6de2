// The scene model: layer fitting, layer sets, description tables, draw order, colours.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "player/model/nodes/TransformNodeDescription.h"

namespace scenetest {
namespace {

// Fitting goes by height: the view is 2 × 5 = 10 units high, so one of 1080 pixels is 10 / 1080 =
// 1/108 unit. With the layer's origin on the scene's lower-left corner, node positions can be
// plain scene pixels.
TEST_F(SceneTest, Scene2D_FitsLayersToTheMainCamera) {
  // 1920 × 1080 with an orthographic size of 5: one scene pixel is 1/108 of a world unit and the
  // scene's lower-left corner sits at the view's.
  SetUpScene({Layer("back"), Layer("front")});
  for (const auto& layer : scene->layers()) {
    platform::Transform* t = layer->rootTransform();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->localScale.x, 1.0f / 108);
    EXPECT_FLOAT_EQ(t->localScale.y, 1.0f / 108);
    // Depth is not fitted: z keeps scale 1, so the draw-order offsets stay in world units whatever
    // the scene size.
    EXPECT_EQ(t->localScale.z, 1);
    // Half the width is 960 / 108 = 8.8889 units left of the centre, half the height 540 / 108 = 5
    // below it.
    EXPECT_FLOAT_EQ(t->localPosition.x, -8.8888889f);
    EXPECT_FLOAT_EQ(t->localPosition.y, -5);
    EXPECT_EQ(t->gameObject().name(), "layer<" + layer->Name + ">");
    EXPECT_EQ(t->gameObject().layer(), StageLayers::Scene);
    EXPECT_EQ(t->parent(), &stage.root.Get()->transform());
  }
}

TEST_F(SceneTest, Scene2D_LayersWaitForTheSceneSize) {
  Scene2D::SetSceneLayers({{Layer("only")}});
  platform::Transform* t = scene->layers()[0]->rootTransform();
  EXPECT_EQ(t->localScale, (platform::Vector3{1, 1, 1}));
  // Until the size is known a layer keeps scale 1; setting the size must also refit layers that
  // already exist.
  Scene2D::SetSceneSize(1000, 500);
  EXPECT_FLOAT_EQ(t->localScale.x, 10.0f / 500);
  // The scale is 10 / 500 = 0.02, so x is -0.5 × 0.02 × 1000 = -10. The width moves the corner but
  // plays no part in the scale.
  EXPECT_FLOAT_EQ(t->localPosition.x, -0.5f * (10.0f / 500) * 1000);
}

TEST_F(SceneTest, Scene2D_SetSceneLayersSkipsEmptyNamesAndSetsInfluences) {
  SetUpScene({Layer(""), Layer("a", 1.005f), Layer("b", 1.02f), Layer("c", 0.5f)});
  ASSERT_EQ(scene->layers().size(), 3u);
  EXPECT_EQ(scene->layers()[0]->Name, "a");
  CameraNode* camera = scene->cameraNode();
  EXPECT_EQ(camera->GetInfluence("a"), 1);  // within 0.01 of 1: none set
  EXPECT_FLOAT_EQ(camera->GetInfluence("b"), 1.02f);
  EXPECT_EQ(camera->GetInfluence("c"), 0.5f);
  // FindLayerTransform looks up without making anything, unlike GetOrAdd, so null here shows that
  // a neutral layer was given no camera transform.
  EXPECT_EQ(camera->FindLayerTransform("a"), nullptr);  // only influenced layers needed one
  EXPECT_EQ(camera->FindLayerTransform("c")->gameObject().name(), "camera");
}

TEST_F(SceneTest, Scene2D_SetSceneLayersAgainDestroysObjectsAndGivesFreshLayers) {
  SetUpScene({Layer("front")}, {Quad("q", "front", 0, 0, 10, 10)});
  SceneObject* object = AddObject("a", "q");
  // Handles compare equal to null once their object is destroyed, which a raw pointer could not
  // show.
  platform::Handle<platform::GameObject> quad(&object->root->FindLayerTransform("front")->gameObject());
  scene->layers()[0]->color = {1, 0, 0, 1};
  scene->layers()[0]->saturation = 0.5f;
  platform::Handle<platform::GameObject> oldLayer = scene->layers()[0]->root;

  // The same layer name is used on purpose: a layer must not be matched by name and carried over
  // with its old colour and saturation.
  Scene2D::SetSceneLayers({{Layer("front")}});
  EXPECT_TRUE(scene->objects->empty());
  EXPECT_EQ(quad, nullptr);
  EXPECT_EQ(oldLayer, nullptr);
  ASSERT_EQ(scene->layers().size(), 1u);
  EXPECT_EQ(scene->layers()[0]->color, platform::Color::White());
  EXPECT_EQ(scene->layers()[0]->saturation, 1);
  // A null layer list leaves no layers and a camera node that reaches none.
  Scene2D::SetSceneLayers(std::nullopt);
  EXPECT_TRUE(scene->layers().empty());
  EXPECT_EQ(scene->cameraNode()->GetOrAdd("front"), nullptr);
}

TEST_F(SceneTest, Scene2D_SetDescriptionsIndexesByIdLastWins) {
  SetUpScene({Layer("front")});
  scene->objects.reset();
  auto first = Quad("same", "front", 0, 0, 1, 1);
  auto second = Quad("same", "front", 5, 5, 1, 1);
  // An id is registered first, so the count of 0 below proves a clearing and not a table that was
  // empty anyway.
  Nodes::RuntimeIds::Get("stale", true);
  bool done = false;
  // The null entry is skipped without ending the walk: "same" still resolves to the description
  // after it, and "other" is found too.
  Scene2D::SetDescriptions({{first, nullptr, second, Quad("other", "front", 0, 0, 1, 1)}}, [&] { done = true; });
  EXPECT_TRUE(done);  // no objects: at once
  EXPECT_EQ(scene->FindDescription("same"), second);
  EXPECT_NE(scene->FindDescription("other"), nullptr);
  EXPECT_EQ(scene->FindDescription("missing"), nullptr);
  EXPECT_EQ(scene->FindDescription(std::nullopt), nullptr);
  EXPECT_EQ(Nodes::RuntimeIds::Count(), 0u);  // the runtime ids were cleared
  // A null list removes the table itself rather than leaving an empty one, and a null callback is
  // accepted.
  Scene2D::SetDescriptions(std::nullopt, nullptr);
  EXPECT_FALSE(scene->descriptions);
  EXPECT_EQ(scene->FindDescription("same"), nullptr);
}

TEST_F(SceneTest, Scene2D_DrawOrderTable) {
  // Orders 5, 2, 9 renumber to 1, 0, 2: depths -1, 0, -2 spacings; three layers over three
  // objects sit at 9, 6 and 3 spacings.
  struct Case {
    float spacing;
  } cases[] = {{1}, {2.5f}};
  for (const auto& c : cases) {
    SetUpScene({Layer("l1"), Layer("l2"), Layer("l3")});
    // The spacing has to be in place before UpdateDrawOrder, which turns orders into depths with
    // it.
    scene->_objectZSpacing = c.spacing;
    const int orders[] = {5, 2, 9};
    const char* ids[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
      // Objects go straight into the table so that the test can choose orders with gaps, here 5, 2
      // and 9.
      auto& o = scene->objects->Set(ids[i], std::make_unique<SceneObject>(ids[i], scene->cameraNode()));
      o->order = orders[i];
      // Makes the object's transform on l1, whose z is checked below along with the root's depth.
      o->root->GetOrAdd("l1");
    }
    scene->UpdateDrawOrder();
    const int renumbered[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
      SceneObject* o = scene->FindObject(ids[i]);
      EXPECT_EQ(o->order, renumbered[i]);
      EXPECT_EQ(o->root->Depth(), -c.spacing * renumbered[i]);
      EXPECT_EQ(o->root->FindLayerTransform("l1")->localPosition.z, -c.spacing * renumbered[i]);
    }
    // A layer is given room for all three objects. With spacing 1 the objects' own 0 to -2 turn
    // the layer depths 9, 6 and 3 into 9 to 7, 6 to 4 and 3 to 1, so no object of one layer
    // reaches into the next.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(scene->layers()[static_cast<std::size_t>(i)]->rootTransform()->localPosition.z, c.spacing * 3 * (3 - i));
  }
  // Equal orders keep their map order.
  SetUpScene({Layer("l1")});
  for (const char* id : {"x", "y", "z"}) scene->objects->Set(id, std::make_unique<SceneObject>(id, scene->cameraNode()));
  scene->UpdateDrawOrder();
  EXPECT_EQ(scene->FindObject("x")->order, 0);
  EXPECT_EQ(scene->FindObject("z")->order, 2);
}

TEST_F(SceneTest, Scene2D_ZOrderSpreadsLeavesOverOneSpacing) {
  SetUpScene({Layer("front")});
  auto group = std::make_shared<Nodes::TransformNodeDescription>();
  group->id = "g";
  group->AddChild(Quad("q1", "front", 0, 0, 1, 1));
  auto inner = std::make_shared<Nodes::TransformNodeDescription>();
  inner->id = "inner";
  inner->AddChild(Quad("q2", "front", 0, 0, 1, 1));
  inner->AddChild(Quad("q3", "front", 0, 0, 1, 1));
  group->AddChild(inner);
  group->AddChild(Quad("q4", "front", 0, 0, 1, 1));
  Scene2D::SetDescriptions({{group}}, nullptr);
  SceneObject* o = AddObject("a", "g");
  const char* leaves[] = {"q1", "q2", "q3", "q4"};
  // The leaves are numbered depth first across nested groups, and the groups take no number of
  // their own. Four leaves share one spacing, so the step is 1 / 4 = 0.25 and q4, with j = 3, sits
  // at -0.75.
  for (int j = 0; j < 4; ++j) {
    auto* quad = static_cast<QuadNode*>(o->root->FindNode(leaves[j]));
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->renderer.Get()->transform().localPosition.z, -0.25f * j) << leaves[j];
  }
  // With a spacing of 2 the step becomes 2 / 4 = 0.5, which puts q4 at 3 × -0.5 = -1.5.
  Scene2D::UpdateZORder(*o->root, 2);
  EXPECT_EQ(static_cast<QuadNode*>(o->root->FindNode("q4"))->renderer.Get()->transform().localPosition.z, -1.5f);
}

TEST_F(SceneTest, Scene2D_ObjectColourIsLayerTimesObject) {
  SetUpScene({Layer("back"), Layer("front")}, {Quad("q", "front", 0, 0, 10, 10, {1, 0.5f, 0, 1})});
  SceneObject* o = AddObject("a", "q");
  // Drops what was logged while the object was being made, so the log size counts the one call
  // under test.
  colorLog.clear();
  SceneLayer& front = *scene->layers()[1];
  front.color = {0.5f, 1, 1, 1};
  front.saturation = 2;
  o->color = {1, 1, 0.5f, 0.5f};
  // Saturations multiply as the tints do: 2 on the layer times 0.25 on the object is 0.5.
  o->saturation = 0.25f;
  scene->ApplyObjectColor(*o);
  // Tint (0.5, 1, 0.5, 0.5), saturation 0.5: grey of (1, 0.5, 0) is 0.5925.
  ASSERT_EQ(colorLog.size(), 1u);  // the back layer does not reach the quad
  // Order matters: the saturation is applied to the quad's own colour first and the tint
  // multiplies the result, so a tint stays visible on a grey quad.
  const platform::Color expected = platform::Color{0.5f, 1, 0.5f, 0.5f} * Nodes::AdjustSaturation({1, 0.5f, 0, 1}, 0.5f);
  EXPECT_EQ(colorLog[0], "q front " + std::to_string(expected.r) + " " + std::to_string(expected.g) + " " +
                             std::to_string(expected.b) + " " + std::to_string(expected.a));
  colorLog.clear();
  scene->ApplyLayerColor(*scene->layers()[0]);
  EXPECT_TRUE(colorLog.empty());
}

TEST_F(SceneTest, Scene2D_LookupsAndInstance) {
  SetUpScene({Layer("front")}, {Quad("q", "front", 0, 0, 10, 10)});
  EXPECT_EQ(Scene2D::Instance(), scene);
  AddObject("a", "q");
  EXPECT_NE(scene->FindObject("a"), nullptr);
  EXPECT_EQ(scene->FindObject("b"), nullptr);
  EXPECT_EQ(scene->FindObject(std::nullopt), nullptr);
  // A second scene does not take over while the first lives; it does once the first is gone.
  platform::GameObject* other = platform::GameObject::Create("other");
  Scene2D* second = other->AddComponent<Scene2D>();
  EXPECT_EQ(Scene2D::Instance(), scene);
  // Instance() goes to null although the second scene is still alive: a scene that lost out when
  // it was added is not promoted later. Only one added after this point takes the place.
  platform::Destroy(&scene->gameObject());
  EXPECT_EQ(Scene2D::Instance(), nullptr);
  platform::GameObject* third = platform::GameObject::Create("third");
  Scene2D* later = third->AddComponent<Scene2D>();
  EXPECT_EQ(Scene2D::Instance(), later);
  EXPECT_NE(second, later);
}

}  // namespace
}  // namespace scenetest
