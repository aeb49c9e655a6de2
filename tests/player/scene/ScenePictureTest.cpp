// Pictures of the stage through the main camera, probed at pixels worked out by hand. The scene
// is 1920 × 1080 on a 1920 × 1080 screen, so at the neutral camera one scene unit is one pixel.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "player/engine/Timeline.h"
#include "player/model/commands/Scene2D/CameraColor.h"
#include "player/model/nodes/TextNodeDescription.h"
#include "player/model/nodes/TransformNodeDescription.h"
#include "player/nodes/TextNode.h"

namespace scenetest {
namespace {

using platform::Color32;
using platform::testing::PixelNear;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

class ScenePicture : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // A red 200 × 100 quad at (600, 400) on the back layer (influence 0.5) and a green
    // 100 × 100 quad at (1000, 500) on the front layer.
    SetUpScene({Layer("back", 0.5f), Layer("front")},
               {Quad("red", "back", 600, 400, 200, 100, {1, 0, 0, 1}),
                Quad("green", "front", 1000, 500, 100, 100, {0, 1, 0, 1})});
    AddObject("a", "red");
    AddObject("b", "green");
  }
};

TEST_F(ScenePicture, ScenePicture_ParallaxAtTwoCameraPlacements) {
  struct Probe {
    int x, y;
    Color32 expected;
  };
  // Camera (0, 0, 1): scene units are pixels.
  scene->SetCameraView(0, 0, 1);
  const auto& neutral = Render("scene-parallax-neutral.png");
  for (const Probe& p : {Probe{700, 450, kRed}, Probe{600, 400, kRed}, Probe{799, 499, kRed}, Probe{599, 450, kBlack},
                         Probe{800, 450, kBlack}, Probe{1050, 550, kGreen}, Probe{1100, 550, kBlack}})
    EXPECT_TRUE(PixelNear(neutral, p.x, p.y, p.expected, 0)) << "neutral";

  // Camera (100, 50, 2): the camera node sits at (-1160, -640) with scale 2. The front layer
  // follows fully: the green quad spans 2 × 1000 - 1160 = 840 to 1040, 2 × 500 - 640 = 360 to
  // 560. The back layer follows half: position (-580, -320), scale 1.5, so the red quad spans
  // 1.5 × 600 - 580 = 320 to 620 and 1.5 × 400 - 320 = 280 to 430.
  scene->SetCameraView(100, 50, 2);
  const auto& zoomed = Render("scene-parallax-zoomed.png");
  for (const Probe& p : {Probe{470, 355, kRed}, Probe{320, 280, kRed}, Probe{619, 429, kRed}, Probe{319, 355, kBlack},
                         Probe{620, 355, kBlack}, Probe{470, 430, kBlack}, Probe{940, 460, kGreen}, Probe{840, 360, kGreen},
                         Probe{1039, 559, kGreen}, Probe{1040, 460, kBlack}, Probe{940, 560, kBlack}})
    EXPECT_TRUE(PixelNear(zoomed, p.x, p.y, p.expected, 0)) << "zoomed";
}

TEST_F(ScenePicture, ScenePicture_TintedAndDesaturatedLayer) {
  Scene2D::SetDescriptions({{Quad("blue", "front", 100, 100, 50, 50, {0.2f, 0.6f, 1, 1}),
                             Quad("red", "back", 600, 400, 200, 100, {1, 0, 0, 1})}},
                           nullptr);
  AddObject("c", "blue");
  auto color = std::make_shared<Corvanta::Player::Commands::Scene2D::CameraColor>();
  color->layers = std::vector<base::NullableString>{"front"};
  color->r = 1;
  color->g = 0.5f;
  color->b = 0.5f;
  color->saturation = 0;
  auto timeline = std::make_shared<Corvanta::Player::Timeline>();
  scene->ScheduleCameraCommand(*timeline, color);
  timeline->Step(0);
  const auto& picture = Render("scene-tinted.png");
  // Grey of (0.2, 0.6, 1) is 0.0598 + 0.3522 + 0.114 = 0.526; tinted by (1, 0.5, 0.5): (0.526,
  // 0.263, 0.263), that is (134, 67, 67). The back layer keeps its red.
  EXPECT_TRUE(PixelNear(picture, 120, 120, {134, 67, 67, 255}, 0));
  EXPECT_TRUE(PixelNear(picture, 700, 450, kRed, 0));
  // Green (0, 1, 0) desaturated: grey 0.587, tinted (0.587, 0.2935, 0.2935) = (150, 75, 75).
  EXPECT_TRUE(PixelNear(picture, 1050, 550, {150, 75, 75, 255}, 0));
}

TEST_F(ScenePicture, ScenePicture_TextNode) {
  // An "I" of font size 64 at scene (960, 300), white, centred: the text undoes the layer's
  // 1/108 scale, so its line is 2 × 64 / 10 × 0.125 = 1.6 world units, 172.8 pixels high,
  // centred on (960, 300); the stem of the capital I runs through the centre.
  auto text = std::make_shared<Nodes::TextNodeDescription>();
  text->id = "caption";
  text->layer = "front";
  text->text = "I";
  text->fontSize = 64;
  text->r = text->g = text->b = 1;
  auto group = std::make_shared<Nodes::TransformNodeDescription>();
  group->id = "label";
  group->x = 960;
  group->y = 300;
  group->AddChild(text);
  Scene2D::SetDescriptions({{group}}, nullptr);
  SceneObject* label = AddObject("t", "label");
  auto* node = dynamic_cast<Nodes::TextNodeInstance*>(label->root->FindNode("caption"));
  ASSERT_NE(node, nullptr);
  platform::Bounds bounds;
  ASSERT_TRUE(node->GetBounds(bounds));
  EXPECT_NEAR(bounds.size().y * 108, 172.8f, 0.01f);
  EXPECT_NEAR(bounds.center.x * 108 + 960, 960, 0.01f);
  EXPECT_NEAR(bounds.center.y * 108 + 540, 300, 0.01f);

  const auto& picture = Render("scene-text.png");
  EXPECT_TRUE(PixelNear(picture, 960, 300, {255, 255, 255, 255}, 0));  // inside the stem
  EXPECT_TRUE(PixelNear(picture, 960, 200, kBlack, 0));                 // below the line
  EXPECT_TRUE(PixelNear(picture, 1000, 300, kBlack, 0));                // beside the stem
  // The layer tint reaches the text: half red.
  scene->layers()[1]->color = {1, 0.5f, 0.5f, 1};
  scene->ApplyLayerColor(*scene->layers()[1]);
  EXPECT_TRUE(PixelNear(Render(), 960, 300, {255, 128, 128, 255}, 0));
}

}  // namespace
}  // namespace scenetest
