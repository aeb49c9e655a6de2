// Bad input draws nothing, crashes nothing and says so once in the log.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/render/MeshRenderer.h"
#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;
using testing::Quad;
using testing::UnlitMaterial;

class Render_BadInput : public testing::RenderTest {
 protected:
  // Renders twice; the picture must be the clear colour alone.
  void ExpectNothingDrawn(Camera* cam, const std::shared_ptr<RenderTexture>& rt) {
    cam->Render();
    cam->Render();
    for (int y = 0; y < rt->Height(); ++y)
      for (int x = 0; x < rt->Width(); ++x)
        ASSERT_TRUE(PixelNear(*rt, x, y, {0, 0, 0, 255}, 0));
  }
};

TEST_F(Render_BadInput, ZeroSizedAndHugeRequestsAreRefused) {
  base::LogCapture log;
  const int sizes[][2] = {{0, 10}, {10, 0}, {-1, -1}, {4097, 16}, {100000, 100000},
                          {std::numeric_limits<int>::max(), 1}};
  for (const auto& s : sizes) EXPECT_FALSE(RenderTexture::GetTemporary(s[0], s[1])) << s[0] << " x " << s[1];
  EXPECT_EQ(log.Count(base::LogLevel::Error, "GetTemporary"), 6);
  EXPECT_FALSE(Screen::SetResolution(0, 720));
  EXPECT_FALSE(Screen::SetResolution(1280, 50000));
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0u);
}

TEST_F(Render_BadInput, NonFiniteVerticesAreSkippedAndTheRestDraws) {
  auto rt = RenderTexture::GetTemporary(16, 16);
  Camera* cam = PixelCamera(16, 16, rt);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto mesh = std::make_shared<Mesh>();
  // Triangle 0 has a NaN vertex, triangle 1 an infinite one, triangle 2 is fine, and triangle
  // 3 reaches a billion pixels out (clipped, drawn).
  mesh->vertices = {{0, 0, 0}, {nan, 4, 0}, {4, 4, 0},   {0, 8, 0},  {inf, 8, 0},
                    {4, 12, 0}, {8, 0, 0}, {12, 0, 0}, {8, 4, 0}, {12, 12, 0}, {1e9f, 12, 0},
                    {12, 16, 0}};
  mesh->uv.assign(mesh->vertices.size(), {0.5f, 0.5f});
  mesh->uv[3] = {nan, 0};
  const std::uint16_t tris[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 2, 99};
  mesh->SetIndices(tris, MeshTopology::Triangles);
  mesh->bounds = {{8, 8, 0}, {8, 8, 0}};
  auto m = UnlitMaterial(1, 0, 0);
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), m, 0);
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 9, 1, {255, 255, 255, 255}, 0));   // triangle 2
  EXPECT_TRUE(PixelNear(*rt, 14, 13, {255, 255, 255, 255}, 0));  // triangle 3, clipped
  EXPECT_TRUE(PixelNear(*rt, 2, 3, {0, 0, 0, 255}, 0));          // triangle 0
  EXPECT_TRUE(PixelNear(*rt, 1, 9, {0, 0, 0, 255}, 0));          // triangle 1
  // A NaN placement draws nothing at all.
  Graphics::Reset();
  Matrix4x4 bad = Matrix4x4::Identity();
  bad.At(0, 0) = nan;
  Graphics::DrawMesh(mesh, bad, m, 0);
  ExpectNothingDrawn(cam, rt);
}

// A renderer whose draws cannot be collected.
class ThrowingRenderer : public Renderer {
 public:
  Bounds bounds() const override { return {{8, 8, 0}, {16, 16, 0}}; }
  void CollectDraws(std::vector<render_internal::DrawItem>&) const override {
    throw std::runtime_error("no draws");
  }
};

TEST_F(Render_BadInput, ARendererThatThrowsDoesNotStopLaterRenders) {
  auto rt = RenderTexture::GetTemporary(16, 16);
  Camera* cam = PixelCamera(16, 16, rt);
  Quad(0, 0, 16, 16, 0, Color::White(), UnlitMaterial());
  ThrowingRenderer* thrower = GameObject::Create("thrower")->AddComponent<ThrowingRenderer>();
  EXPECT_THROW(cam->Render(), std::runtime_error);
  thrower->gameObject().SetActive(false);
  base::LogCapture log;
  cam->Render();
  EXPECT_TRUE(PixelNear(*rt, 8, 8, {255, 255, 255, 255}, 0));
  EXPECT_EQ(log.Count(base::LogLevel::Error, "while a camera is rendering"), 0);
}

TEST_F(Render_BadInput, MissingTextureShaderOrMaterialDrawsNothingWithOneLogLine) {
  auto rt = RenderTexture::GetTemporary(8, 8);
  Camera* cam = PixelCamera(8, 8, rt);
  base::LogCapture log;

  // A sprite without a texture.
  SpriteRenderer* s = Quad(0, 0, 8, 8, 0, Color::White(), UnlitMaterial());
  s->SetSprite(Sprite{});
  ExpectNothingDrawn(cam, rt);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "no texture"), 1);
  // A destroyed texture, and a material whose texture was set to none.
  auto tex = std::make_shared<Texture>(4, 4);
  s->SetSprite(Sprite::Whole(tex, {}, 4));
  tex->Destroy();
  ExpectNothingDrawn(cam, rt);
  Destroy(&s->gameObject());
  App::Current().Tick(0);
  GameObject* o = GameObject::Create("mesh");
  MeshRenderer* mr = o->AddComponent<MeshRenderer>();
  auto quad = std::make_shared<Mesh>();
  quad->vertices = {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {8, 8, 0}};
  const std::uint16_t tris[] = {0, 2, 1, 2, 3, 1};
  quad->SetIndices(tris, MeshTopology::Triangles);
  quad->RecalculateBounds();
  mr->SetMesh(quad);
  auto m = UnlitMaterial();
  m->name = "holey";
  m->SetMainTexture(nullptr);
  mr->SetMaterial(m);
  ExpectNothingDrawn(cam, rt);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "'holey' has no texture"), 1);

  // A shader that is not registered.
  EXPECT_FALSE(Shader::Find("Player/NoSuchShader"));
  auto noShader = std::make_shared<Material>(Shader::Find("Player/NoSuchShader"));
  noShader->name = "shaderless";
  mr->SetMaterial(noShader);
  ExpectNothingDrawn(cam, rt);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "'shaderless' has no shader"), 1);
  // No material at all, a submesh that does not exist, a range past the index buffer.
  mr->SetMaterials({});
  ExpectNothingDrawn(cam, rt);
  mr->SetMaterial(nullptr);
  ExpectNothingDrawn(cam, rt);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "has no material"), 1);
  mr->SetMaterial(UnlitMaterial());
  quad->SetSubMeshRange(0, 3, 6);
  ExpectNothingDrawn(cam, rt);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "past the index buffer"), 1);
  Graphics::DrawMesh(quad, Matrix4x4::Identity(), UnlitMaterial(), 0, nullptr, 4);
  ExpectNothingDrawn(cam, rt);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "submesh 4 does not exist"), 1);
  Graphics::DrawMesh(nullptr, Matrix4x4::Identity(), UnlitMaterial(), 0);
  Graphics::DrawMesh(quad, Matrix4x4::Identity(), UnlitMaterial(), 40);
  EXPECT_EQ(Graphics::PendingDrawCount(), 1u);
  // Blend codes out of range fall back to the defaults, with a line.
  quad->SetSubMeshRange(0, 0, 6);
  mr->SetMaterial(UnlitMaterial(42, 10, 9));
  cam->Render();
  EXPECT_EQ(log.Count(base::LogLevel::Error, "is not a blend code"), 2);
  // A camera with no size.
  cam->orthographicSize = 0;
  cam->Render();
  EXPECT_TRUE(log.Contains("orthographic size"));
}

TEST_F(Render_BadInput, ShaderWithoutFragmentIsRefused) {
  base::LogCapture log;
  Shader::Definition d;
  d.name = "Test/Empty";
  EXPECT_FALSE(Shader::Create(d));
  Shader::Register(nullptr);
  EXPECT_EQ(log.Count(base::LogLevel::Error, "Shader"), 2);
  EXPECT_FALSE(Shader::Find("Test/Empty"));
}

}  // namespace
}  // namespace platform
