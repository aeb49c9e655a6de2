// A frame: immediate draws last for the frame they were made in, property blocks are copied at
// the call, a warm frame allocates nothing, and the same scene gives the same bytes.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Png.h"
#include "platform/render/TextMesh.h"
#include "support/AllocationCount.h"
#include "support/RenderTestSupport.h"


namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;
using testing::Quad;
using testing::UnlitMaterial;

class Render_Frame : public testing::RenderTest {};

// A unit quad with one vertex-shader-placed copy per property-block entry ("_Offsets").
std::shared_ptr<const Shader> OffsetShader() {
  Shader::Definition d;
  d.name = "Test/Offsets";
  d.properties = {{"_SrcBlend", ShaderPropertyType::Int, {1, 0, 0, 0}},
                  {"_DstBlend", ShaderPropertyType::Int, {0, 0, 0, 0}}};
  d.vertex = [](const DrawContext& ctx, const VertexInput& in, Varyings& out) {
    static const int id = Shader::PropertyToID("_Offsets");
    const auto offsets = ctx.GetVectorArray(id);
    const int quad = static_cast<int>(in.position.z);
    const Vector4 o = quad < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(quad)] : Vector4{};
    out.position = ctx.objectToClip.Multiply({in.position.x + o.x, in.position.y + o.y, 0, 1});
    out.color = {o.z, o.w, 0, 1};
  };
  d.fragment = [](const DrawContext&, const FragmentSpan& s, Color* out) {
    for (int i = 0; i < s.count; ++i) out[i] = s.ColorAt(i);
  };
  auto shader = Shader::Create(std::move(d));
  Shader::Register(shader);
  return shader;
}

std::shared_ptr<Mesh> TwoUnitQuads() {
  auto mesh = std::make_shared<Mesh>();
  for (int q = 0; q < 2; ++q) {
    const float z = static_cast<float>(q);
    mesh->vertices.insert(mesh->vertices.end(), {{0, 0, z}, {4, 0, z}, {0, 4, z}, {4, 4, z}});
  }
  const std::uint16_t tris[] = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
  mesh->SetIndices(tris, MeshTopology::Triangles);
  mesh->bounds = {{0, 0, 0}, {1000, 1000, 1000}};
  return mesh;
}

TEST_F(Render_Frame, ImmediateDrawsLastOneFrameAndBlocksAreCopiedAtTheCall) {
  auto rt = RenderTexture::GetTemporary(16, 16);
  Camera* cam = PixelCamera(16, 16, rt);
  auto material = std::make_shared<Material>(OffsetShader());
  auto mesh = TwoUnitQuads();
  int frames = 0;
  Graphics::SetPresenter([&] {
    ++frames;
    cam->Render();
  });
  MaterialPropertyBlock block;
  const Vector4 first[] = {{0, 0, 1, 0}, {8, 0, 0, 1}};
  block.SetVectorArray("_Offsets", first);
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), material, 0, nullptr, 0, &block);
  // Refilled for a second draw: the first keeps what it was given.
  const Vector4 second[] = {{0, 8, 1, 1}, {8, 8, 0, 0}};
  block.SetVectorArray("_Offsets", second);
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), material, 0, nullptr, 0, &block);
  EXPECT_EQ(Graphics::PendingDrawCount(), 2u);
  App::Current().Tick(1.0f / 60);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(Graphics::PendingDrawCount(), 0u);
  EXPECT_TRUE(PixelNear(*rt, 2, 2, {255, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 10, 2, {0, 255, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 2, 10, {255, 255, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 10, 10, {0, 0, 0, 255}, 0));
  // Next frame: nothing was drawn again, so nothing shows.
  App::Current().Tick(1.0f / 60);
  EXPECT_TRUE(PixelNear(*rt, 2, 2, {0, 0, 0, 255}, 0));

  // A submesh range changed in place draws only the first quad; a draw for another camera
  // is not seen by this one.
  mesh->SetSubMeshRange(0, 0, 6);
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), material, 0, nullptr, 0, &block);
  Camera* other = PixelCamera(16, 16, RenderTexture::GetTemporary(16, 16), Color::Black(), "other");
  Graphics::DrawMesh(mesh, Matrix4x4::Translation({4, 0, 0}), material, 0, other, 0, &block);
  App::Current().Tick(1.0f / 60);
  EXPECT_TRUE(PixelNear(*rt, 2, 10, {255, 255, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 10, 10, {0, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 6, 10, {0, 0, 0, 255}, 0));
}

TEST_F(Render_Frame, PointsDrawOnePixelEach) {
  auto rt = RenderTexture::GetTemporary(8, 8);
  Camera* cam = PixelCamera(8, 8, rt);
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{1.5f, 1.5f, 0}, {6.2f, 3.9f, 0}, {-3, 2, 0}};
  mesh->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
  const std::uint16_t pts[] = {0, 1, 2};
  mesh->SetIndices(pts, MeshTopology::Points);
  mesh->RecalculateBounds();
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), UnlitMaterial(1, 0, 0), 0);
  cam->Render();
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) lit += rt->GetPixel(x, y).r + rt->GetPixel(x, y).g > 0 ? 1 : 0;
  EXPECT_EQ(lit, 2);
  EXPECT_TRUE(PixelNear(*rt, 1, 1, {255, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 6, 3, {0, 255, 0, 255}, 0));
}

// A scene of sprites, a mesh, a text and particle-style immediate draws with a block.
struct Scene {
  std::shared_ptr<Mesh> mesh = TwoUnitQuads();
  std::shared_ptr<Material> material = std::make_shared<Material>(OffsetShader());
  MaterialPropertyBlock block;
  Camera* cam = nullptr;

  Scene() {
    cam = PixelCamera(1280, 720, nullptr, {0.1f, 0.1f, 0.2f, 1});
    auto tex = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        tex->SetPixel(x, y, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128,
                             static_cast<std::uint8_t>(128 + x)});
    for (int i = 0; i < 40; ++i) {
      SpriteRenderer* q = Quad(static_cast<float>(i * 29 % 1200), static_cast<float>(i * 17 % 650),
                               static_cast<float>(i * 29 % 1200 + 80), static_cast<float>(i * 17 % 650 + 70),
                               -static_cast<float>(i), {1, 1, 1, 0.8f}, UnlitMaterial(i % 3 ? 5 : 2, 10, 0), tex);
      q->transform().localEulerAngles = {0, 0, static_cast<float>(i * 7)};
    }
    GameObject* t = GameObject::Create("text");
    TextMesh* text = t->AddComponent<TextMesh>();
    text->SetText("The quick brown fox jumps over the lazy dog");
    text->SetFontSize(32);
    text->SetAnchor(TextAnchor::MiddleCenter);
    t->transform().localPosition = {640, 360, -50};
    t->transform().localScale = {8, 8, 1};
  }
  void Submit() {
    const Vector4 offsets[] = {{100, 100, 1, 0}, {300, 200, 0, 1}};
    block.SetVectorArray("_Offsets", offsets);
    Graphics::DrawMesh(mesh, Matrix4x4::Scale({10, 10, 1}), material, 0, nullptr, 0, &block);
  }
};

TEST_F(Render_Frame, AWarmFrameAllocatesNothing) {
  if (!CORVANTA_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
  Scene scene;
  Graphics::SetPresenter([] { Camera::RenderAll(); });
  for (int i = 0; i < 3; ++i) {
    scene.Submit();
    App::Current().Tick(1.0f / 60);
  }
  gAllocations = 0;
  gCounting = true;
  static int* volatile sink;
  sink = new int(1);  // the counter sees allocations
  delete sink;
  EXPECT_EQ(gAllocations.load(), 1);
  gAllocations = 0;
  for (int i = 0; i < 5; ++i) {
    scene.Submit();
    Camera::RenderAll();  // an extra render inside the frame, as a capture does
    App::Current().Tick(1.0f / 60);
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_EQ(Graphics::PendingDrawCount(), 0u);
}

// A host that draws only some frames (story-trace without --frames draws none): 600 frames of
// immediate draws, as a particle effect submits them, leave no draw queued after any frame and,
// once warm, allocate nothing.
TEST_F(Render_Frame, FramesThatAreNotDrawnDropTheirDrawsWithoutAllocating) {
  Scene scene;
  Graphics::SetFrameDrawnQuery([] { return false; });
  Graphics::SetPresenter([] {
    if (Graphics::FrameWillBeDrawn()) Camera::RenderAll();
  });
  for (int i = 0; i < 3; ++i) {
    scene.Submit();
    App::Current().Tick(1.0f / 60);
  }
  gAllocations = 0;
  gCounting = CORVANTA_COUNT_ALLOCATIONS;
  bool emptied = true;
  for (int i = 0; i < 600; ++i) {
    scene.Submit();
    App::Current().Tick(1.0f / 60);
    emptied = emptied && Graphics::PendingDrawCount() == 0;
  }
  gCounting = false;
  EXPECT_TRUE(emptied);
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_TRUE(Graphics::FrameWillBeDrawn() == false);
  Graphics::Reset();
  EXPECT_TRUE(Graphics::FrameWillBeDrawn());  // no host: every frame is drawn
}

// Run again, and with the target split among threads: the same bytes.
TEST_F(Render_Frame, SameSceneSameBytesWhateverTheThreads) {
  std::vector<std::uint8_t> first;
  const int threads[] = {1, 1, 3, 8};
  for (int run = 0; run < 4; ++run) {
    App::Reset();
    testing::ResetRenderer();
    Graphics::SetRenderThreads(threads[run]);
    Scene scene;
    scene.Submit();
    Camera::RenderAll();
    const auto px = Screen::target()->Pixels();
    if (run == 0) {
      first.assign(px.begin(), px.end());
    } else {
      ASSERT_TRUE(std::equal(px.begin(), px.end(), first.begin(), first.end())) << threads[run] << " threads";
    }
  }
  Graphics::SetRenderThreads(0);
  if (const char* out = std::getenv("RENDER_TEST_PNG")) WritePng(*Screen::target(), out);
  // Not a blank picture.
  EXPECT_NE(Screen::target()->GetPixel(640, 360), Screen::target()->GetPixel(0, 719));
}

}  // namespace
}  // namespace platform
