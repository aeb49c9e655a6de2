// The camera node, the camera placement and the camera commands on a real timeline.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/commands/Scene2D/CameraFollow.h"
#include "player/model/commands/Scene2D/MoveCameraID.h"
#include "player/model/commands/Scene2D/MoveCameraIDS.h"
#include "player/model/commands/Scene2D/MoveCameraXY.h"
#include "player/model/commands/Scene2D/ShakeCamera.h"
#include "player/model/nodes/AnchorNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"

namespace scenetest {
namespace {

namespace Cmd = Corvanta::Player::Commands::Scene2D;
using Corvanta::Player::Timeline;

class Camera : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SetUpScene({Layer("back", 0.5f), Layer("front")});
  }
  CameraNode& node() { return *scene->cameraNode(); }
  std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
};

TEST_F(Camera, Camera_ViewTable) {
  struct Case {
    float x, y, s;
    platform::Vector2 position;
    float scale;
  } cases[] = {
      {0, 0, 1, {0, 0}, 1},
      {100, 50, 2, {-1160, -640}, 2},
      {-20, 10, 0.5f, {490, 265}, 0.5f},
  };
  for (const auto& c : cases) {
    scene->SetCameraView(c.x, c.y, c.s);
    EXPECT_EQ(node().Position(), c.position);
    EXPECT_EQ(node().Scale(), c.scale);
  }
  // Zero and negative scales place nothing.
  scene->SetCameraView(5, 5, 0);
  scene->SetCameraView(5, 5, -1);
  EXPECT_EQ(node().Scale(), 0.5f);
}

TEST_F(Camera, Camera_LerpTable) {
  // Scale 1 to 4: in log space the scale at t = 0.5 is 2, and the pan fraction is
  // u = (4 - 2) / 3 = 2/3 of the way from (0, 0) to (300, 150).
  scene->LerpCameraView({0, 0, 1}, {300, 150, 4}, 0.5f);
  EXPECT_FLOAT_EQ(node().Scale(), 2);
  const float u = 2.0f / 3;
  EXPECT_NEAR(node().X(), (1 - 2.0f) / 2 * 1920 - 300 * u * 2, 0.01f);
  EXPECT_NEAR(node().Position().y, (1 - 2.0f) / 2 * 1080 - 150 * u * 2, 0.01f);
  // Ends on both placements (to the last bits of the logarithms).
  scene->LerpCameraView({0, 0, 1}, {300, 150, 4}, 0);
  EXPECT_NEAR(node().X(), 0, 1e-3f);
  EXPECT_NEAR(node().Position().y, 0, 1e-3f);
  EXPECT_FLOAT_EQ(node().Scale(), 1);
  scene->LerpCameraView({0, 0, 1}, {300, 150, 4}, 1);
  EXPECT_FLOAT_EQ(node().Scale(), 4);
  EXPECT_NEAR(node().X(), -1.5f * 1920 - 1200, 0.01f);
  // Scales within 0.01: plain linear interpolation of everything.
  scene->LerpCameraView({0, 0, 1}, {100, 0, 1.005f}, 0.5f);
  EXPECT_FLOAT_EQ(node().Scale(), 1.0025f);
  // t is not clamped.
  scene->LerpCameraView({0, 0, 1}, {100, 0, 1}, 2);
  EXPECT_EQ(node().X(), -200);
  // A zero scale at either end places nothing.
  scene->LerpCameraView({0, 0, 0}, {100, 0, 1}, 0.5f);
  EXPECT_EQ(node().X(), -200);
}

TEST_F(Camera, Camera_InfluenceTable) {
  // The back layer has influence 0.5; another at 1.5 is set here.
  Scene2D::SetSceneLayers({{Layer("back", 0.5f), Layer("far", 1.5f), Layer("front")}});
  node().SetPosition({100, 0});
  node().SetScale(2);
  struct Case {
    const char* layer;
    platform::Vector3 position;
    platform::Vector3 scale;
  } cases[] = {
      {"back", {50, 0, 0}, {1.5f, 1.5f, 1}},
      {"far", {150, 0, 0}, {2, 2, 1}},  // the scale's influence is clamped to 1
  };
  for (const auto& c : cases) {
    platform::Transform* t = node().FindLayerTransform(c.layer);
    ASSERT_NE(t, nullptr) << c.layer;
    EXPECT_EQ(t->localPosition, c.position) << c.layer;
    EXPECT_EQ(t->localScale, c.scale) << c.layer;
  }
  // A layer transform made after the last SetInfluence follows fully.
  platform::Transform* front = node().GetOrAdd("front");
  node().SetPosition({100, 0});
  EXPECT_EQ(front->localPosition, (platform::Vector3{100, 0, 0}));
  // Layers the camera does not know give no transform and take no influence.
  node().SetInfluence("nowhere", 0.25f);
  EXPECT_EQ(node().GetInfluence("nowhere"), 1);
}

TEST_F(Camera, Camera_ResolvesTargets) {
  auto group = Hero("mark", 40, 30);
  Scene2D::SetDescriptions({{group}}, nullptr);
  SceneObject* hero = AddObject("h", "hero");
  hero->root->SetPosition({500, 200});
  hero->root->SetScale(1.5f);

  auto toObject = Command<Cmd::MoveCameraID>("m");
  toObject->targetID = "h";
  EXPECT_EQ(scene->ResolveCameraTarget(*toObject), (Placement{500 - 960, 200 - 540, 1.5f}));
  toObject->anchor = "mark";
  // The anchor in camera-node space: 500 + 1.5 × 40, 200 + 1.5 × 30; scale 1.5 × 2.
  const Placement atAnchor = scene->ResolveCameraTarget(*toObject);
  EXPECT_NEAR(atAnchor.x, 560 - 960, 0.01f);
  EXPECT_NEAR(atAnchor.y, 245 - 540, 0.01f);
  EXPECT_NEAR(atAnchor.scale, 3, 1e-5f);
  // MoveCameraIDS behaves like MoveCameraID: its scale is not used.
  auto ids = Command<Cmd::MoveCameraIDS>("s");
  ids->targetID = "h";
  ids->scale = 7;
  EXPECT_EQ(scene->ResolveCameraTarget(*ids), (Placement{500 - 960, 200 - 540, 1.5f}));
  toObject->targetID = "nobody";
  EXPECT_EQ(scene->ResolveCameraTarget(*toObject), (Placement{0, 0, 1}));
  EXPECT_EQ(scene->ResolveCameraTarget(*Command<Cmd::ShakeCamera>("x")), (Placement{0, 0, 1}));
}

TEST_F(Camera, Camera_MoveCameraInstantAndAnimated) {
  auto instant = Command<Cmd::MoveCameraXY>("i");
  instant->x = 100;
  instant->y = 50;
  instant->scale = 2;
  instant->time = 0.001f;
  ASSERT_TRUE(scene->ScheduleCameraCommand(*timeline, instant));
  timeline->Step(1.0f / 60);
  EXPECT_EQ(node().Position(), (platform::Vector2{-1160, -640}));
  EXPECT_EQ(scene->cameraState, (Placement{100, 50, 2}));

  auto timeline2 = std::make_shared<Timeline>();
  auto back = Command<Cmd::MoveCameraXY>("b");
  back->time = 0.5f;
  ASSERT_TRUE(scene->ScheduleCameraCommand(*timeline2, back));
  EXPECT_EQ(timeline2->segments()[0].events.size(), 2u);  // the lerp and its end event
  std::vector<float> scales;
  Play(*timeline2, 0.5f, [&] { scales.push_back(node().Scale()); });
  EXPECT_GT(scales[2], 1);
  EXPECT_LT(scales[2], 2);
  // The timeline's last step of a 0.5 s lerp is at progress 0.998 (499 ms): the view ends that
  // close to the target, and the end event stores the target itself.
  EXPECT_NEAR(scales.back(), 1, 0.002f);
  EXPECT_NEAR(node().X(), 0, 0.002f * 1160);
  EXPECT_EQ(scene->cameraState, (Placement{0, 0, 1}));
  EXPECT_FALSE(scene->ScheduleCameraCommand(*timeline2, Command<Corvanta::Player::Command>("plain")));
}

TEST_F(Camera, Camera_FollowTracksAMovingObject) {
  Scene2D::SetDescriptions({{Quad("q", "front", 0, 0, 10, 10)}}, nullptr);
  SceneObject* target = AddObject("t", "q");
  auto follow = Command<Cmd::CameraFollow>("f");
  follow->targetID = "t";
  follow->time = 1;
  scene->ScheduleCameraCommand(*timeline, follow);
  float x = 0;
  Play(*timeline, 1, [&] {
    x += 10;
    target->root->SetPosition({x, 0});
  });
  // Each step places the camera on the target as it was when the step ran.
  EXPECT_EQ(scene->cameraState.x, x - 10 - 960);
}

TEST_F(Camera, Camera_ShakeAtSixtyFramesIsSeededAndEndsUnshaken) {
  node().SetPosition({30, 20});
  auto shake = Command<Cmd::ShakeCamera>("s");
  shake->layers = std::vector<base::NullableString>{"back", "front", "unknown"};
  shake->amountX = 40;
  shake->amountY = 10;
  shake->time = 0.5f;
  auto run = [&](std::uint64_t seed) {
    scene->random.Seed(seed);
    auto t = std::make_shared<Timeline>();
    scene->ScheduleCameraCommand(*t, shake);
    node().GetOrAdd("front");
    std::vector<platform::Vector3> trace;
    Play(*t, 0.5f, [&] {
      trace.push_back(node().FindLayerTransform("back")->localPosition);
      trace.push_back(node().FindLayerTransform("front")->localPosition);
    });
    return trace;
  };
  const auto first = run(7);
  EXPECT_EQ(first, run(7));
  EXPECT_NE(first, run(8));
  // Offsets shrink with (1 - t) and follow the influence: the back layer (0.5) sits around
  // (15, 10), the front one around (30, 20).
  for (std::size_t i = 0; i < first.size(); i += 2) {
    EXPECT_LE(std::fabs(first[i].x - 15), 20.001f);
    EXPECT_LE(std::fabs(first[i].y - 10), 5.001f);
    EXPECT_LE(std::fabs(first[i + 1].x - 30), 40.001f);
  }
  EXPECT_NE(first[0], (platform::Vector3{15, 10, 0}));
  // The last step is at progress 0.998 (499 ms of 500): what is left of the shake is tiny.
  const platform::Vector3 lastBack = first[first.size() - 2], lastFront = first.back();
  EXPECT_NEAR(lastBack.x, 15, 0.002f * 20 + 1e-4f);
  EXPECT_NEAR(lastBack.y, 10, 0.002f * 5 + 1e-4f);
  EXPECT_NEAR(lastFront.x, 30, 0.002f * 40 + 1e-4f);
  EXPECT_NEAR(lastFront.y, 20, 0.002f * 10 + 1e-4f);
}

TEST_F(Camera, Camera_ShakeWithTimeZeroShakesOnceAtTheEnd) {
  node().SetPosition({30, 20});
  platform::Transform* front = node().GetOrAdd("front");
  front->localPosition = {999, 999, 0};
  auto shake = Command<Cmd::ShakeCamera>("s");
  shake->layers = std::vector<base::NullableString>{"front"};
  shake->amountX = 40;
  scene->ScheduleCameraCommand(*timeline, shake);
  timeline->Step(0);
  EXPECT_EQ(front->localPosition, (platform::Vector3{30, 20, 0}));  // positions re-applied
}

TEST_F(Camera, Camera_ColourAtSixtyFrames) {
  Scene2D::SetDescriptions({{Quad("qb", "back", 0, 0, 10, 10), Quad("qf", "front", 0, 0, 10, 10)}}, nullptr);
  AddObject("b", "qb");
  AddObject("f", "qf");
  auto color = Command<Cmd::CameraColor>("c");
  color->layers = std::vector<base::NullableString>{"front", "front", "nowhere"};
  color->r = 0;
  color->g = 0.5f;
  color->b = 1;
  color->saturation = 0;
  color->time = 1;
  scene->ScheduleCameraCommand(*timeline, color);
  SceneLayer& front = *scene->layers()[1];
  SceneLayer& back = *scene->layers()[0];
  std::vector<float> reds;
  colorLog.clear();
  Play(*timeline, 1, [&] { reds.push_back(front.color.r); });
  // Linear from white: about 1 - t per frame, clamped at the end.
  EXPECT_NEAR(reds[30], 0.5f, 0.02f);
  // The last step is at progress 0.999 (999 ms); the end event stores the target colour.
  EXPECT_NEAR(front.color.r, 0.001f, 1e-6f);
  EXPECT_NEAR(front.color.g, 0.5005f, 1e-6f);
  EXPECT_NEAR(front.saturation, 0.001f, 1e-6f);
  EXPECT_EQ(front.startColor, (platform::Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(front.startSaturation, 0);
  EXPECT_EQ(back.color, platform::Color::White());
  // Named twice, applied once per step: every log line is the front quad's.
  for (const auto& line : colorLog) EXPECT_EQ(line.rfind("qf front", 0), 0u) << line;
  EXPECT_EQ(colorLog.back().rfind("qf front 0.001000 0.500500 1.000000 1.000000", 0), 0u) << colorLog.back();

  // Instant: colour and start colour at once; layers not named stay.
  auto instant = Command<Cmd::CameraColor>("i");
  instant->layers = std::vector<base::NullableString>{"back"};
  instant->r = 0.25f;
  instant->saturation = 0.5f;
  auto t2 = std::make_shared<Timeline>();
  scene->ScheduleCameraCommand(*t2, instant);
  t2->Step(0);
  EXPECT_EQ(back.color, (platform::Color{0.25f, 1, 1, 1}));
  EXPECT_EQ(back.startColor, back.color);
  EXPECT_EQ(back.startSaturation, 0.5f);
}

}  // namespace
}  // namespace scenetest
