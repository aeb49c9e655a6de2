// Golden probes of the rasteriser and the blend: values at chosen pixels worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Sampling.h"
#include "support/RenderTestSupport.h"

namespace platform {
namespace {

using testing::PixelCamera;
using testing::PixelNear;
using testing::Quad;
using testing::UnlitMaterial;

class Render_Probe : public testing::RenderTest {};

TEST_F(Render_Probe, OverlappingQuadsInNormalAdditiveAndMultiplyBlending) {
  auto rt = RenderTexture::GetTemporary(64, 32);
  Camera* cam = PixelCamera(64, 32, rt, {0.2f, 0.4f, 0.6f, 1});
  // Farthest first: A (normal) at z 0, B (additive) at z -1, C (multiply) at z -2.
  Quad(0, 0, 32, 32, 0, {1, 0, 0, 0.5f}, UnlitMaterial(5, 10, 0));
  Quad(16, 0, 48, 32, -1, {0, 1, 0, 0.5f}, UnlitMaterial(5, 1, 0));
  Quad(32, 0, 64, 32, -2, {0.5f, 0.5f, 1, 1}, UnlitMaterial(2, 10, 0));
  cam->Render();
  // A over the background: 0.5 red + 0.5 × (0.2, 0.4, 0.6).
  EXPECT_TRUE(PixelNear(*rt, 8, 16, {153, 51, 77, 255}));
  // Then B adds 0.5 green.
  EXPECT_TRUE(PixelNear(*rt, 24, 16, {153, 179, 77, 255}));
  // Background, B, then C multiplies by (0.5, 0.5, 1).
  EXPECT_TRUE(PixelNear(*rt, 40, 16, {26, 115, 153, 255}));
  EXPECT_TRUE(PixelNear(*rt, 56, 16, {26, 51, 153, 255}));
  // Edges: x = 31 is the last column of A, 32 the first of C.
  EXPECT_TRUE(PixelNear(*rt, 31, 0, {153, 179, 77, 255}));
  EXPECT_TRUE(PixelNear(*rt, 32, 31, {26, 115, 153, 255}));
}

TEST_F(Render_Probe, BlendCodesTable) {
  // One quad of colour src over a background dst, for each blend state.
  struct Case {
    int src, dst, op;
    Color color;
    Color32 expected;
  };
  const Color background{0.4f, 0.6f, 0.8f, 1};
  const Case cases[] = {
      {1, 0, 0, {0.2f, 0.3f, 0.1f, 1}, {51, 77, 26, 255}},          // replace
      {1, 1, 0, {0.2f, 0.3f, 0.1f, 1}, {153, 230, 230, 255}},       // add
      {3, 0, 0, {0.5f, 0.5f, 0.5f, 1}, {64, 64, 64, 255}},          // src × src
      {4, 0, 0, {1, 1, 1, 1}, {153, 102, 51, 255}},                 // one minus dst colour
      {0, 6, 0, {0.5f, 0.25f, 0, 1}, {51, 115, 204, 255}},          // dst × (1 - src)
      {1, 1, 1, {0.5f, 0.7f, 0.9f, 1}, {26, 26, 26, 255}},          // src - dst
      {1, 1, 2, {0.1f, 0.2f, 0.3f, 1}, {77, 102, 128, 255}},        // dst - src
      {1, 1, 3, {0.5f, 0.5f, 0.5f, 1}, {102, 128, 128, 255}},       // min
      {1, 1, 4, {0.5f, 0.5f, 0.5f, 1}, {128, 153, 204, 255}},       // max
      {7, 8, 0, {0.2f, 0.2f, 0.2f, 1}, {51, 51, 51, 255}},          // dst alpha 1
      {5, 10, 0, {1, 1, 1, 0.25f}, {140, 179, 217, 255}},           // normal
  };
  for (const Case& c : cases) {
    auto rt = RenderTexture::GetTemporary(8, 8);
    Camera* cam = PixelCamera(8, 8, rt, background);
    SpriteRenderer* q = Quad(0, 0, 8, 8, 0, c.color, UnlitMaterial(c.src, c.dst, c.op));
    cam->Render();
    EXPECT_TRUE(PixelNear(*rt, 4, 4, c.expected)) << "blend " << c.src << " " << c.dst << " " << c.op;
    Destroy(&q->gameObject());
    Destroy(&cam->gameObject());
    App::Current().Tick(0);
    RenderTexture::ReleaseTemporary(rt);
  }
}

TEST_F(Render_Probe, UnclampedFragmentsReachTheBlendAndNonFiniteStoresZero) {
  // A shader that returns values far outside 0..1: the blend sees them as they are.
  Shader::Definition d;
  d.name = "Test/Raw";
  d.properties = {{"_SrcBlend", ShaderPropertyType::Int, {1, 0, 0, 0}},
                  {"_DstBlend", ShaderPropertyType::Int, {1, 0, 0, 0}}};
  d.fragment = [](const DrawContext&, const FragmentSpan& s, Color* out) {
    for (int i = 0; i < s.count; ++i) {
      const int x = s.x + i;
      if (x < 2) {
        out[i] = {-0.5f, 1.5f, 0.25f, 1};  // burn below 0, dodge above 1
      } else if (x < 4) {
        out[i] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), 1};
      } else {
        out[i] = {0, 0, 0, 0};
      }
    }
  };
  Shader::Register(Shader::Create(d));
  auto rt = RenderTexture::GetTemporary(8, 1);
  Camera* cam = PixelCamera(8, 1, rt, {0.8f, 0.2f, 0.5f, 1});
  Quad(0, 0, 8, 1, 0, Color::White(), std::make_shared<Material>(Shader::Find("Test/Raw")));
  cam->Render();
  // (-0.5 + 0.8, 1.5 + 0.2, 0.25 + 0.5) = (0.3, 1.7 -> 1, 0.75).
  EXPECT_TRUE(PixelNear(*rt, 0, 0, {77, 255, 191, 255}));
  // NaN and infinities store 0.
  EXPECT_TRUE(PixelNear(*rt, 2, 0, {0, 0, 0, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 5, 0, {204, 51, 128, 255}));
}

TEST_F(Render_Probe, RotatedTexturedQuad) {
  // 2 × 2 texture, point sampled: red, green (bottom row), blue, white (top row).
  auto tex = std::make_shared<Texture>(2, 2);
  tex->SetPixel(0, 0, {255, 0, 0, 255});
  tex->SetPixel(1, 0, {0, 255, 0, 255});
  tex->SetPixel(0, 1, {0, 0, 255, 255});
  tex->SetPixel(1, 1, {255, 255, 255, 255});
  tex->filterMode = FilterMode::Point;
  auto rt = RenderTexture::GetTemporary(64, 64);
  Camera* cam = PixelCamera(64, 64, rt, {0, 0, 0, 1});
  GameObject* o = GameObject::Create("rotated");
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprite::Whole(tex, {0.5f, 0.5f}, 2));  // 1 × 1 unit, centred
  r->SetMaterial(UnlitMaterial());
  o->transform().localPosition = {32, 32, 0};
  o->transform().localScale = {20, 20, 1};
  o->transform().localEulerAngles = {0, 0, 45};
  cam->Render();
  // Pixel (32, 24): local (-4.95, -5.66), the red quarter.
  EXPECT_TRUE(PixelNear(*rt, 32, 24, {255, 0, 0, 255}, 0));
  // Pixel (39, 32): local (5.66, -4.95), green.
  EXPECT_TRUE(PixelNear(*rt, 39, 32, {0, 255, 0, 255}, 0));
  // Pixel (24, 32): local (-5.66, 4.95), blue; (32, 39): local (4.95, 5.66), white.
  EXPECT_TRUE(PixelNear(*rt, 24, 32, {0, 0, 255, 255}, 0));
  EXPECT_TRUE(PixelNear(*rt, 32, 39, {255, 255, 255, 255}, 0));
  // Pixel (24, 24): local (-10.6, 0), outside the quad though inside its bounds.
  EXPECT_TRUE(PixelNear(*rt, 24, 24, {0, 0, 0, 255}, 0));
  // The renderer's world bounds are the rotated quad's box: ±10√2 around the centre.
  const Bounds b = r->bounds();
  EXPECT_NEAR(b.extents.x, 14.142f, 1e-3f);
  EXPECT_NEAR(b.center.y, 32.0f, 1e-4f);
}

TEST_F(Render_Probe, RenderTextureCompositedPremultipliedMatchesDirectDrawing) {
  // Direct: a half-transparent orange quad over grey. Via a texture: the quad drawn into a
  // cleared transparent render texture (which then holds premultiplied colour), and that
  // texture drawn over grey with One, OneMinusSrcAlpha.
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  const Color orange{1, 0.5f, 0, 0.6f};
  auto direct = RenderTexture::GetTemporary(16, 16);
  {
    Camera* cam = PixelCamera(16, 16, direct, grey);
    SpriteRenderer* q = Quad(4, 4, 12, 12, 0, orange, UnlitMaterial());
    cam->Render();
    Destroy(&cam->gameObject());
    Destroy(&q->gameObject());
    App::Current().Tick(0);
  }
  auto capture = RenderTexture::GetTemporary(16, 16);
  {
    Camera* cam = PixelCamera(16, 16, capture, Color::Clear());
    SpriteRenderer* q = Quad(4, 4, 12, 12, 0, orange, UnlitMaterial());
    cam->Render();
    Destroy(&cam->gameObject());
    Destroy(&q->gameObject());
    App::Current().Tick(0);
  }
  EXPECT_TRUE(PixelNear(*capture, 8, 8, {153, 77, 0, 153}));  // premultiplied, alpha 0.6
  EXPECT_TRUE(PixelNear(*capture, 2, 2, {0, 0, 0, 0}, 0));
  auto composed = RenderTexture::GetTemporary(16, 16);
  Camera* cam = PixelCamera(16, 16, composed, grey);
  capture->filterMode = FilterMode::Bilinear;
  SpriteRenderer* full = Quad(0, 0, 16, 16, 0, Color::White(), UnlitMaterial(1, 10, 0), capture);
  cam->Render();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_TRUE(PixelNear(*composed, x, y, direct->GetPixel(x, y)));

  // Drawn half a texel off, the edge texels mix with transparent ones: with premultiplied
  // colour the edge keeps the quad's hue (red twice green) instead of going dark.
  Destroy(&cam->gameObject());
  Destroy(&full->gameObject());
  App::Current().Tick(0);
  auto shifted = RenderTexture::GetTemporary(16, 16);
  Camera* cam2 = PixelCamera(16, 16, shifted, Color::Clear());
  Quad(0.5f, 0, 16.5f, 16, 0, Color::White(), UnlitMaterial(1, 10, 0), capture);
  cam2->Render();
  const Color32 edge = shifted->GetPixel(4, 8);  // half covered by the quad's left column
  EXPECT_TRUE(PixelNear(*shifted, 4, 8, {77, 38, 0, 77}));
  EXPECT_NEAR(edge.r, 2 * edge.g, 2);
}

// Two triangles sharing a diagonal, and a fan around an off-grid centre: additive drawing
// shows any pixel covered twice.
TEST_F(Render_Probe, TopLeftRuleCoversSharedEdgesExactlyOnce) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{2, 2, 0}, {30, 2, 0}, {2, 30, 0}, {30, 30, 0}};
  const std::uint16_t quad[] = {0, 1, 3, 0, 3, 2};
  mesh->SetIndices(quad, MeshTopology::Triangles);
  mesh->RecalculateBounds();

  auto fan = std::make_shared<Mesh>();
  const Vector3 c{48.37f, 16.61f, 0};
  fan->vertices.push_back(c);
  const int n = 11;
  for (int i = 0; i < n; ++i) {
    const float a = 0.3f + 6.2831853f * static_cast<float>(i) / n;
    const float radius = 9.0f + static_cast<float>(i % 3) * 2.3f;
    fan->vertices.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0});
  }
  std::vector<std::uint16_t> idx;
  for (int i = 0; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<std::uint16_t>(1 + i));
    idx.push_back(static_cast<std::uint16_t>(1 + (i + 1) % n));
  }
  fan->SetIndices(idx, MeshTopology::Triangles);
  fan->RecalculateBounds();

  auto rt = RenderTexture::GetTemporary(64, 32);
  Camera* cam = PixelCamera(64, 32, rt, Color::Black());
  auto add = UnlitMaterial(1, 1, 0);
  add->SetColor({0.2f, 0, 0, 0});
  Graphics::DrawMesh(mesh, Matrix4x4::Identity(), add, 0);
  Graphics::DrawMesh(fan, Matrix4x4::Identity(), add, 0);
  cam->Render();
  int covered = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int r = rt->GetPixel(x, y).r;
      ASSERT_TRUE(r == 0 || r == 51) << "pixel (" << x << ", " << y << ") red " << r;
      covered += r == 51 ? 1 : 0;
    }
  }
  // The square holds the centres x, y in 2..29: 28 × 28 pixels.
  for (int y = 2; y < 30; ++y)
    for (int x = 2; x < 30; ++x) ASSERT_EQ(rt->GetPixel(x, y).r, 51) << x << ", " << y;
  EXPECT_EQ(rt->GetPixel(1, 15).r, 0);
  EXPECT_EQ(rt->GetPixel(30, 15).r, 0);
  EXPECT_EQ(rt->GetPixel(48, 16).r, 51);
  EXPECT_GT(covered, 28 * 28 + 200);
}

TEST_F(Render_Probe, SamplingPointBilinearClampAndRepeat) {
  auto tex = std::make_shared<Texture>(2, 1);
  tex->SetPixel(0, 0, {0, 0, 0, 255});
  tex->SetPixel(1, 0, {200, 100, 40, 255});
  struct Case {
    FilterMode filter;
    TextureWrapMode wrap;
    float u;
    Color32 expected;
  };
  const Case cases[] = {
      {FilterMode::Point, TextureWrapMode::Clamp, 0.49f, {0, 0, 0, 255}},
      {FilterMode::Point, TextureWrapMode::Clamp, 0.51f, {200, 100, 40, 255}},
      {FilterMode::Point, TextureWrapMode::Repeat, 1.2f, {0, 0, 0, 255}},
      {FilterMode::Point, TextureWrapMode::Clamp, 7.0f, {200, 100, 40, 255}},
      {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.5f, {100, 50, 20, 255}},
      {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.125f, {0, 0, 0, 255}},
      {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.625f, {150, 75, 30, 255}},
      // Repeat: at u = 0 the left texel mixes half and half with the right one.
      {FilterMode::Bilinear, TextureWrapMode::Repeat, 0.0f, {100, 50, 20, 255}},
      {FilterMode::Bilinear, TextureWrapMode::Repeat, 1.125f, {50, 25, 10, 255}},
  };
  for (const Case& c : cases) {
    const Color got = c.filter == FilterMode::Point ? SamplePoint(*tex, {c.u, 0.5f}, c.wrap)
                                                   : SampleBilinear(*tex, {c.u, 0.5f}, c.wrap);
    const Color32 g = ToColor32(got);
    EXPECT_EQ(g, c.expected) << "u " << c.u << " got " << testing::Describe(g);
  }
  // Non-finite coordinates read texel 0; an empty texture reads transparent black.
  EXPECT_EQ(ToColor32(SamplePoint(*tex, {std::nanf(""), 0}, TextureWrapMode::Repeat)),
            (Color32{0, 0, 0, 255}));
  Texture empty(0, 0);
  EXPECT_EQ(ToColor32(SampleBilinear(empty, {0.5f, 0.5f}, TextureWrapMode::Clamp)), (Color32{}));
}

// A span sampled at once gives each pixel's single sample, along a row (the texel rows found
// once) and along a slant, from any first pixel, in every wrap mode.
TEST_F(Render_Probe, BilinearSpanMatchesSingleSamples) {
  Texture tex(37, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x)
      tex.SetPixel(x, y, {static_cast<std::uint8_t>(x * 29 + y), static_cast<std::uint8_t>(y * 83), static_cast<std::uint8_t>(x ^ y),
                          static_cast<std::uint8_t>(x * y)});
  const Vector2 steps[] = {{1.0f / 90, 0}, {1.0f / 90, 0.37f / 90}, {-0.02f, 0}};
  for (TextureWrapMode wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat, TextureWrapMode::Mirror}) {
    for (const Vector2& step : steps) {
      const Vector2 uv{-0.13f, 0.41f};
      Color out[50];
      SampleBilinearSpan(tex, uv, step, 70, 50, wrap, out);
      for (int j = 0; j < 50; ++j) {
        const float f = static_cast<float>(70 + j);
        const Color want = SampleBilinear(tex, {uv.x + step.x * f, uv.y + step.y * f}, wrap);
        ASSERT_TRUE(want.r == out[j].r && want.g == out[j].g && want.b == out[j].b && want.a == out[j].a)
            << "pixel " << 70 + j << " wrap " << static_cast<int>(wrap) << " step " << step.x << "," << step.y;
      }
    }
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The built-in unlit shader's spans take a fused kernel; a copy of the shader under another
// name takes the general path (fragment function, then the blend). Both give the same bytes, in
// every target format.
TEST_F(Render_Probe, FusedUnlitKernelMatchesTheGeneralPath) {
  Shader::Definition copy = Shader::Find(kUnlitTextureShader)->definition();
  copy.name = "Test/UnlitCopy";
  auto tex = std::make_shared<Texture>(97, 61);
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 97; ++x)
      tex->SetPixel(x, y, {static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 91 + x),
                           static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>((x * y) % 256)});
  const int blends[][3] = {{5, 10, 0}, {1, 10, 0}, {5, 1, 0}, {2, 10, 0}, {1, 0, 0},
                           {1, 1, 3}, {3, 4, 0}, {9, 7, 0}, {1, 1, 2}};
  for (RenderTextureFormat format :
       {RenderTextureFormat::Default, RenderTextureFormat::RGB565, RenderTextureFormat::ARGB4444}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::vector<std::uint8_t> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      App::Reset();
      testing::ResetRenderer();
      if (pass == 1) Shader::Register(Shader::Create(copy));
      auto rt = RenderTexture::GetTemporary(300, 200, format);
      ASSERT_EQ(rt->format(), format);
      Camera* cam = PixelCamera(300, 200, rt, {0.3f, 0.2f, 0.1f, 1});
      int i = 0;
      for (const auto& b : blends) {
        for (FilterMode filter : {FilterMode::Bilinear, FilterMode::Point}) {
          auto m = UnlitMaterial(b[0], b[1], b[2]);
          if (pass == 1) m->SetShader(Shader::Find("Test/UnlitCopy"));
          m->SetColor({0.9f, 1.1f, 0.7f, 0.8f});
          auto t = std::make_shared<Texture>(97, 61);
          std::copy(tex->Pixels().begin(), tex->Pixels().end(), t->Pixels().begin());
          t->filterMode = filter;
          t->wrapMode = i % 3 == 0 ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
          const float x = static_cast<float>((i * 53) % 220) - 10.3f, y = static_cast<float>((i * 31) % 150) - 5.7f;
          SpriteRenderer* q = Quad(x, y, x + 83.7f + i, y + 57.1f, -static_cast<float>(i),
                                   {1, 0.8f, 0.9f, 0.7f}, m, t);
          if (i % 4 == 3) q->transform().localEulerAngles = {0, 0, 17.0f * i};
          ++i;
        }
      }
      cam->Render();
      pictures[pass].assign(rt->Pixels().begin(), rt->Pixels().end());
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    for (std::size_t k = 0; k < pictures[0].size(); ++k)
      ASSERT_EQ(pictures[0][k], pictures[1][k]) << "byte " << k << " (pixel " << k / 4 % 300 << ", " << k / 4 / 300 << ")";
  }
}

}  // namespace
}  // namespace platform
