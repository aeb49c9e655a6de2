// The uniform-array renderer on the software renderer: its two prebuilt meshes, how a particle
// list splits into draws and how far apart in depth they are, the layer tint and saturation,
// and what the particle shader puts on screen (placement, atlas frames, rotated frames, blend
// factor).
#include "player/nodes/particles/ShaderUniformRendrer.h"

#include <gtest/gtest.h>

#include <vector>

#include "ParticleTestSupport.h"
#include "base/Log.h"
#include "platform/core/GameObject.h"
#include "player/nodes/particles/ParticleShader.h"
#include "support/RenderTestSupport.h"

namespace Corvanta::Tests {
namespace {

using platform::Color32;

// The test atlas's image: "dot" white, "bar" (stored turned a quarter clockwise) red in its
// upper half and green in its lower half, so that the drawn bar shows red on its left.
std::shared_ptr<platform::Texture> AtlasImage() {
  auto t = std::make_shared<platform::Texture>(64, 64, "atlas");
  t->filterMode = platform::FilterMode::Point;
  // Atlas rows count from the top, texture rows from the bottom.
  auto put = [&](int x, int row, Color32 c) { t->SetPixel(x, 63 - row, c); };
  for (int row = 0; row < 8; ++row)
    for (int x = 0; x < 8; ++x) put(x, row, {255, 255, 255, 255});
  for (int row = 0; row < 16; ++row)
    for (int x = 8; x < 12; ++x) put(x, row, row < 8 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255});
  return t;
}

class ParticleRenderer : public platform::testing::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    P::RegisterParticleShader();
  }
  P::ShaderUniformRendrer* MakeRenderer(std::shared_ptr<platform::Texture> texture = nullptr) {
    platform::GameObject* o = platform::GameObject::Create("particles");
    P::ShaderUniformRendrer* r = o->AddComponent<P::ShaderUniformRendrer>();
    r->Init(texture ? texture : AtlasImage());
    return r;
  }
};

TEST_F(ParticleRenderer, InitBuildsTwoMeshesOf170QuadsWithTheQuadIndexInZ) {
  P::ShaderUniformRendrer* r = MakeRenderer();
  ASSERT_TRUE(r->material());
  ASSERT_TRUE(r->material()->shader());
  EXPECT_EQ(r->material()->shader()->name(), P::kParticleShader);
  EXPECT_TRUE(r->material()->mainTexture());
  for (const auto& mesh : {r->meshA(), r->meshB()}) {
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertices.size(), 680u);
    ASSERT_EQ(mesh->uv.size(), 680u);
    ASSERT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->subMeshes[0].indexCount, 1020u);
    EXPECT_EQ(mesh->bounds.size(), (platform::Vector3{10000, 10000, 10000}));
    EXPECT_EQ(mesh->bounds.center, (platform::Vector3{0, 0, 0}));
    // Quad 169: its corners, coordinates and two triangles.
    const std::size_t v = 4 * 169;
    EXPECT_EQ(mesh->vertices[v], (platform::Vector3{-1, 1, 169}));
    EXPECT_EQ(mesh->vertices[v + 1], (platform::Vector3{1, 1, 169}));
    EXPECT_EQ(mesh->vertices[v + 2], (platform::Vector3{1, -1, 169}));
    EXPECT_EQ(mesh->vertices[v + 3], (platform::Vector3{-1, -1, 169}));
    EXPECT_EQ(mesh->uv[v], (platform::Vector2{0, 1}));
    EXPECT_EQ(mesh->uv[v + 2], (platform::Vector2{1, 0}));
    const std::vector<std::uint16_t> last(mesh->indices.end() - 6, mesh->indices.end());
    EXPECT_EQ(last, (std::vector<std::uint16_t>{676, 677, 678, 678, 679, 676}));
  }
  EXPECT_NE(r->meshA(), r->meshB());
}

TEST_F(ParticleRenderer, ListsDrawInBatchesOf170EachFullBatchNearerByAThousandth) {
  // A stand-in under the shader's name records each draw's depth and first centre.
  struct Draw {
    float z;
    float firstX;
  };
  std::vector<Draw> draws;
  platform::Shader::Definition d;
  d.name = std::string(P::kParticleShader);
  d.prepare = [&](platform::DrawContext& ctx) {
    draws.push_back({ctx.objectToWorld.At(2, 3), ctx.GetVectorArray(platform::Shader::PropertyToID("_BufferA"))[0].z});
    return false;
  };
  d.fragment = [](const platform::DrawContext&, const platform::FragmentSpan&, platform::Color*) {};
  platform::Shader::Register(platform::Shader::Create(std::move(d)));

  LoneParticle lone(OneEmitter(R"("particleSettings": {"componentID": "dot"})"));
  auto rt = platform::RenderTexture::GetTemporary(16, 16);
  platform::Camera* camera = platform::testing::PixelCamera(16, 16, rt);
  struct Case {
    std::size_t particles;
    std::vector<float> depths;  // in drawing order
    std::uint32_t meshBIndices;
  } cases[] = {{0, {}, 1020}, {170, {2}, 1020}, {171, {2, 1.999f}, 6}, {341, {2, 1.999f, 1.998f}, 6}, {500, {2, 1.999f, 1.998f}, 960}};
  for (const auto& c : cases) {
    P::ShaderUniformRendrer* r = MakeRenderer();
    r->transform().localPosition = {0, 0, 2};
    std::vector<P::Particle> particles(c.particles, lone.particle);
    for (std::size_t i = 0; i < c.particles; ++i) particles[i].position.x = static_cast<float>(i);
    draws.clear();
    r->UpdateParticles(particles);
    EXPECT_EQ(platform::Graphics::PendingDrawCount(), c.depths.size()) << c.particles;
    EXPECT_EQ(r->meshB()->subMeshes[0].indexCount, c.meshBIndices) << c.particles;
    camera->Render();
    ASSERT_EQ(draws.size(), c.depths.size()) << c.particles;
    for (std::size_t i = 0; i < draws.size(); ++i) {
      EXPECT_FLOAT_EQ(draws[i].z, c.depths[i]) << c.particles << " particles, draw " << i;
      // Each batch starts with its own first particle (centre 4 texels right of it).
      EXPECT_EQ(draws[i].firstX, 170.0f * static_cast<float>(i) + 4) << c.particles << " particles, draw " << i;
    }
    platform::Graphics::Reset();
    platform::Destroy(&r->gameObject());
  }
}

TEST_F(ParticleRenderer, SetColorTintsTheMaterialAndSwitchesSaturationOnOnceForGood) {
  P::ShaderUniformRendrer* r = MakeRenderer();
  EXPECT_FALSE(r->saturationEnabled());
  r->SetColor({1, 0.5f, 0.25f, 0.75f}, 1.0005f);  // within 0.001 of 1: no keyword
  EXPECT_EQ(r->material()->color(), (platform::Color{1, 0.5f, 0.25f, 0.75f}));
  EXPECT_EQ(r->material()->GetFloat("_Saturation"), 1.0005f);
  EXPECT_FALSE(r->material()->IsKeywordEnabled("SATURATION"));
  r->SetColor({1, 1, 1, 1}, 0.5f);
  EXPECT_TRUE(r->material()->IsKeywordEnabled("SATURATION"));
  EXPECT_TRUE(r->saturationEnabled());
  r->SetColor({1, 1, 1, 1}, 1);
  EXPECT_TRUE(r->material()->IsKeywordEnabled("SATURATION"));
  EXPECT_EQ(r->material()->GetFloat("_Saturation"), 1.0f);

  // Before Init there is no material and nothing happens.
  P::ShaderUniformRendrer* bare = platform::GameObject::Create("bare")->AddComponent<P::ShaderUniformRendrer>();
  bare->SetColor({1, 0, 0, 1}, 0.5f);
  EXPECT_FALSE(bare->material());
  EXPECT_FALSE(bare->saturationEnabled());
  LoneParticle lone(OneEmitter(R"("particleSettings": {"componentID": "dot"})"));
  bare->UpdateParticles(std::span<const P::Particle>(&lone.particle, 1));
  EXPECT_EQ(platform::Graphics::PendingDrawCount(), 0u);
}

TEST_F(ParticleRenderer, DisposeDestroysTheObjectAndSetVisibleShowsAndHidesIt) {
  P::ShaderUniformRendrer* r = MakeRenderer();
  platform::Handle<platform::GameObject> object = &r->gameObject();
  r->SetVisible(false);
  EXPECT_FALSE(object->activeSelf());
  r->SetVisible(true);
  EXPECT_TRUE(object->activeSelf());
  r->Dispose();
  EXPECT_FALSE(object.Get());
}

// Pixel (x, y) of a 64 x 32 picture, one world unit per pixel, grey background 0.5.
struct Shot {
  std::shared_ptr<platform::RenderTexture> target = platform::RenderTexture::GetTemporary(64, 32);
  platform::Camera* camera = platform::testing::PixelCamera(64, 32, target, {0.5f, 0.5f, 0.5f, 1});
  Color32 At(int x, int y) const { return target->GetPixel(x, y); }
};

TEST_F(ParticleRenderer, TheShaderPlacesScalesTurnsAndTintsTheAtlasFrames) {
  auto bundle = BundleFrom(R"({"emitters": [
    {"id": 1, "particleSettings": {"componentID": "dot", "blendMode": 0}},
    {"id": 2, "particleSettings": {"componentID": "bar", "blendMode": 0}},
    {"id": 3, "particleSettings": {"componentID": "dot", "blendMode": 1}}]})");
  auto atlas = TestAtlas();
  std::vector<P::EmitterSetup> setups;
  for (const auto& e : bundle->emitters) setups.push_back(P::EmitterSetup::Make(e, *atlas));
  auto particle = [&](int emitter, P::Vec2 at, P::Vec2 scale, P::ParticleColor colour) {
    const P::EmitterSetup& s = setups[static_cast<std::size_t>(emitter - 1)];
    P::Particle p(s, P::SpriteFrameAnimation(s.frames.front()), 0);
    p.position = at;
    p.scale = scale;
    p.colour = colour;
    return p;
  };
  // A frame's pivot (0.5, 0.5) puts the particle's position at the quad's lower-left corner:
  // the quad is centred (w / 2 - px, h / 2 - py) = (w / 2, h / 2) away, scaled and turned.
  const std::vector<P::Particle> particles = {
      particle(1, {8, 16}, {1, 1}, {1, 0, 0, 1}),              // red dot: x 8..16, y 16..24
      particle(1, {24, 16}, {2, 0.5f}, {0, 0, 1, 1}),          // blue dot: x 24..40, y 16..20
      particle(2, {44, 8}, {1, 1}, {1, 1, 1, 1}),              // the bar: x 44..60, y 8..12
      particle(3, {44, 24}, {1, 1}, {0.25f, 0.25f, 0.25f, 1}),  // light added: x 44..52, y 24..32
      particle(1, {54, 24}, {1, 1}, {0.25f, 0.25f, 0.25f, 1}),  // blended as usual: x 54..62
  };
  Shot shot;
  P::ShaderUniformRendrer* r = MakeRenderer();
  r->UpdateParticles(particles);
  shot.camera->Render();
  const Color32 grey{128, 128, 128, 255};
  struct Probe {
    int x, y;
    Color32 colour;
  } probes[] = {
      {9, 17, {255, 0, 0, 255}},      {15, 23, {255, 0, 0, 255}}, {7, 20, grey},  {12, 24, grey},
      {25, 17, {0, 0, 255, 255}},     {39, 19, {0, 0, 255, 255}}, {32, 20, grey}, {32, 15, grey},
      {45, 10, {255, 0, 0, 255}},     {59, 10, {0, 255, 0, 255}}, {52, 12, grey}, {52, 7, grey},
      {48, 28, {191, 191, 191, 255}}, {58, 28, {64, 64, 64, 255}}, {53, 28, grey},
  };
  for (const auto& p : probes) EXPECT_TRUE(platform::testing::PixelNear(*shot.target, p.x, p.y, p.colour, 1));

  // The layer tint multiplies every particle; saturation 0 turns them grey.
  platform::Graphics::Reset();
  r->SetColor({1, 1, 1, 1}, 0);
  r->UpdateParticles(particles);
  shot.camera->Render();
  const auto redGrey = static_cast<std::uint8_t>(0.299f * 255 + 0.5f);
  EXPECT_TRUE(platform::testing::PixelNear(*shot.target, 12, 20, {redGrey, redGrey, redGrey, 255}, 1));
}

}  // namespace
}  // namespace Corvanta::Tests
