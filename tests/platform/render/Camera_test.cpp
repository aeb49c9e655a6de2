// Cameras: culling masks, order onto the screen, a camera onto a target, and the screen/world
// conversions.
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;
using testing::Quad;
using testing::UnlitMaterial;

class Render_Camera : public testing::RenderTest {};

TEST_F(Render_Camera, CullingMaskPicksRenderLayers) {
  auto rt = RenderTexture::GetTemporary(16, 16);
  Camera* cam = PixelCamera(16, 16, rt);
  Quad(0, 0, 8, 16, 0, {1, 0, 0, 1}, UnlitMaterial(), nullptr, 3);
  Quad(8, 0, 16, 16, 0, {0, 1, 0, 1}, UnlitMaterial(), nullptr, 5);
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {16, 0, 0}, {0, 4, 0}, {16, 4, 0}};
  const std::uint16_t tris[] = {0, 2, 1, 2, 3, 1};
  mesh->SetIndices(tris, MeshTopology::Triangles);
  mesh->RecalculateBounds();
  auto blue = UnlitMaterial();
  blue->SetColor({0, 0, 1, 1});

  struct Case {
    std::uint32_t mask;
    Color32 left, right, bottom;
  };
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blueC{0, 0, 255, 255}, black{0, 0, 0, 255};
  const Case cases[] = {
      {~0u, red, green, blueC},
      {1u << 3, red, black, black},
      {1u << 5, black, green, green},
      {1u << 7, black, black, blueC},
      {0u, black, black, black},
  };
  for (const Case& c : cases) {
    cam->cullingMask = c.mask;
    Graphics::DrawMesh(mesh, Matrix4x4::Identity(), blue, 7);
    cam->Render();
    EXPECT_TRUE(PixelNear(*rt, 2, 10, c.left, 0)) << "mask " << c.mask;
    EXPECT_TRUE(PixelNear(*rt, 12, 10, c.right, 0)) << "mask " << c.mask;
    EXPECT_TRUE(PixelNear(*rt, 8, 1, c.bottom, 0)) << "mask " << c.mask;
    Graphics::Reset();
  }
}

TEST_F(Render_Camera, TwoCamerasInDepthOrderOntoTheScreenAndOneOntoATarget) {
  ASSERT_TRUE(Screen::SetResolution(32, 16));
  // Created first but drawn last (depth 1): the overlay camera, no clear, layer 1 only.
  Camera* over = PixelCamera(32, 16, nullptr, Color::Black(), "overlay");
  over->depth = 1;
  over->clearFlags = CameraClearFlags::Nothing;
  over->cullingMask = 1u << 1;
  Camera* main = PixelCamera(32, 16, nullptr, {0, 0, 1, 1}, "main");
  main->cullingMask = 1u << 0;
  auto rt = RenderTexture::GetTemporary(32, 16);
  Camera* capture = PixelCamera(32, 16, rt, {1, 1, 1, 1}, "capture");
  capture->depth = -5;
  capture->cullingMask = 1u << 2;
  Quad(0, 0, 20, 16, 0, {1, 0, 0, 1}, UnlitMaterial(), nullptr, 0);
  Quad(10, 0, 32, 16, 0, {0, 1, 0, 0.5f}, UnlitMaterial(), nullptr, 1);
  Quad(0, 0, 4, 4, 0, {0, 0, 0, 1}, UnlitMaterial(), nullptr, 2);

  const std::vector<Camera*> order = Camera::allCameras();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], capture);
  EXPECT_EQ(order[1], main);
  EXPECT_EQ(order[2], over);
  Camera::RenderAll();
  const Texture& screen = *Screen::target();
  EXPECT_TRUE(PixelNear(screen, 5, 8, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelNear(screen, 15, 8, {128, 128, 0, 255}));  // green at 0.5 over red
  EXPECT_TRUE(PixelNear(screen, 25, 8, {0, 128, 128, 255}));  // over the blue clear
  EXPECT_TRUE(PixelNear(*rt, 1, 1, {0, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 10, 10, {255, 255, 255, 255}, 0));
  EXPECT_EQ(over->pixelWidth(), 32);
  EXPECT_EQ(capture->pixelHeight(), 16);

  // A disabled camera is not part of the frame.
  main->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras().size(), 2u);
}

TEST_F(Render_Camera, ScreenAndWorldPointsRoundTrip) {
  GameObject* o = GameObject::Create("cam");
  Camera* cam = o->AddComponent<Camera>();
  o->transform().localPosition = {3, -2, -10};
  o->transform().localEulerAngles = {0, 0, 30};
  cam->orthographicSize = 4;
  auto rt = RenderTexture::GetTemporary(200, 100);
  cam->SetTargetTexture(rt);
  // The target's centre is the camera's position; the top edge is orthographicSize above it
  // along the camera's rotated up.
  const Vector3 c = cam->ScreenToWorldPoint({100, 50, 10});
  EXPECT_NEAR(c.x, 3, 1e-5f);
  EXPECT_NEAR(c.y, -2, 1e-5f);
  EXPECT_NEAR(c.z, 0, 1e-5f);
  const Vector3 top = cam->ScreenToWorldPoint({100, 100, 0});
  EXPECT_NEAR(top.x, 3 - 4 * 0.5f, 1e-4f);
  EXPECT_NEAR(top.y, -2 + 4 * 0.8660254f, 1e-4f);
  const Vector3 points[] = {{0, 0, 0}, {200, 100, 5}, {17.25f, 83.5f, 1}, {-40, 260, 2}};
  for (const Vector3& p : points) {
    const Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
  }
  // Without a target the camera measures the screen.
  cam->SetTargetTexture(nullptr);
  EXPECT_EQ(cam->pixelWidth(), 1280);
  EXPECT_EQ(cam->pixelHeight(), 720);
}

TEST_F(Render_Camera, SortsByQueueThenDepthFarthestFirstThenSubmission) {
  auto rt = RenderTexture::GetTemporary(8, 8);
  Camera* cam = PixelCamera(8, 8, rt);
  // Same place, different depths and queues; the last drawn decides the pixel (opaque).
  SpriteRenderer* nearRed = Quad(0, 0, 8, 8, -3, {1, 0, 0, 1}, UnlitMaterial());
  Quad(0, 0, 8, 8, 2, {0, 1, 0, 1}, UnlitMaterial());
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 4, 4, {255, 0, 0, 255}, 0));  // nearer draws later
  auto overlay = UnlitMaterial();
  overlay->SetRenderQueue(Shader::kQueueOverlay);
  Quad(0, 0, 8, 8, 5, {0, 0, 1, 1}, overlay);  // far, but a later queue
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 4, 4, {0, 0, 255, 255}, 0));
  // Equal depth and queue: creation order, whatever the enable order.
  SpriteRenderer* a = Quad(0, 0, 8, 8, -3, {1, 1, 0, 1}, UnlitMaterial());
  nearRed->SetEnabled(false);
  nearRed->SetEnabled(true);
  a->gameObject().SetActive(true);
  overlay->SetRenderQueue(-1);
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 4, 4, {255, 255, 0, 255}, 0));
}

}  // namespace
}  // namespace platform
