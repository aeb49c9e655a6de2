// Image and image scroll nodes: creation, materials and blend set-up, colour and saturation,
// hit tests on the texture's texels, scrolling, and the fourteen blend modes in a picture.
#include <gtest/gtest.h>

#include <cmath>

#include "support/NodeTestSupport.h"
#include "base/Log.h"
#include "platform/media/ImageDecode.h"
#include "platform/render/Png.h"
#include "player/data/AssetCache.h"
#include "player/data/DirectoryResourceProvider.h"
#include "player/data/TextureLoader.h"
#include "player/nodes/ImageNode.h"
#include "player/nodes/ImageScrollNode.h"
#include "player/nodes/ImageShaders.h"
#include "player/nodes/NodeInstancing.h"
#include "support/RenderTestSupport.h"
#include "support/TestProviders.h"

namespace nodetest {
namespace {

using Corvanta::Player::AssetCache;
using Corvanta::Player::ResourceProvider;
using platform::Color32;

class ImageNodes : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    platform::testing::ResetRenderer();
    RegisterImageShaders();
    image._shader = platform::Shader::Find(kSpriteShader);
    scroll._shader = platform::Shader::Find(kImageScrollShader);
  }
  void TearDown() override {
    ResourceProvider::ResetProvider();
    NodeTest::TearDown();
    platform::testing::ResetRenderer();
  }
  static std::shared_ptr<ImageNode::Description> Image(const std::string& id, float w = 10, float h = 10,
                                                       BlendMode mode = BlendMode::Normal) {
    auto d = std::make_shared<ImageNode::Description>();
    d->id = id;
    d->layer = "front";
    d->w = w;
    d->h = h;
    d->blendMode = mode;
    return d;
  }
  ImageNodeInstance* Make(const NodeDescriptionPtr& d, Corvanta::Player::IAssetSource* assets = nullptr) {
    return static_cast<ImageNodeInstance*>(root.AttachChild(image.Create(assets, d, &root)));
  }
  // Loads `path` as the preparation of a state does: Preload, then LoadAll.
  void Load(AssetCache& cache, const NodeDescriptionPtr& d) {
    image.Preload(cache, d);
    bool loaded = false;
    cache.LoadAll([&] { loaded = true; });
    ASSERT_TRUE(loaded);
  }

  TopNode top{{"front", "back"}};
  TransformNodeInstance root{"Object<a>", &top};
  ImageNode image;
  ImageScrollNode scroll;
};

TEST_F(ImageNodes, ImageNode_WhiteQuadOfTheGivenSize) {
  auto d = Image("pic", 200, 100);
  d->x = 30;
  d->y = 40;
  d->r = 0.5f;
  ImageNodeInstance* node = Make(d);
  ASSERT_NE(node, nullptr);
  platform::GameObject* quad = node->quad();
  EXPECT_EQ(quad->name(), "pic");
  EXPECT_EQ(quad->transform().parent(), root.FindLayerTransform("front"));
  auto* r = quad->GetComponent<platform::SpriteRenderer>();
  EXPECT_EQ(r->sprite().texture, platform::Texture::White());
  EXPECT_EQ(r->color, (platform::Color{0.5f, 1, 1, 1}));
  // The white texture is 4 × 4 texels, one texel per unit.
  EXPECT_EQ(quad->transform().localScale, (platform::Vector3{50, 25, 1}));
  EXPECT_EQ(quad->transform().localPosition, (platform::Vector3{30, 40, 0}));
  EXPECT_TRUE(node->HitTest({31, 41}));
  EXPECT_TRUE(node->HitTest({229, 139}));
  EXPECT_FALSE(node->HitTest({29, 41}));
  EXPECT_EQ(node->GetLayers(), (LayerList{{"front"}}));
  platform::Bounds b;
  EXPECT_TRUE(node->GetBounds(b));
  EXPECT_EQ(b, platform::Bounds::FromMinMax({30, 40, 0}, {230, 140, 0}));
  // w = 0 is an empty quad.
  EXPECT_EQ(Make(Image("flat", 0, 10))->quad()->transform().localScale.x, 0);
}

TEST_F(ImageNodes, ImageNode_NothingWithoutTextureOrLayer) {
  auto d = Image("pic");
  d->path = "missing.png";
  AssetCache cache;
  EXPECT_EQ(image.Create(&cache, d, &root), nullptr);  // never requested: not loaded
  EXPECT_EQ(image.Create(nullptr, d, &root), nullptr);
  auto noLayer = Image("x");
  noLayer->layer = "nowhere";
  EXPECT_EQ(image.Create(nullptr, noLayer, &root), nullptr);
  EXPECT_EQ(root.FindLayerTransform("nowhere"), nullptr);
}

TEST_F(ImageNodes, ImageNode_BlendModeTable) {
  struct Row {
    BlendMode mode;
    const char* keyword;
    int src, dst, op;
    const char* keyword2 = nullptr;
    int src2 = 0, dst2 = 0, op2 = 0;
  } rows[] = {
      {BlendMode::Normal, nullptr, 5, 10, 0},
      {BlendMode::Darken, "BLEND_DARKEN", 1, 1, 3},
      {BlendMode::Multiply, "BLEND_MULTIPLY", 2, 10, 0},
      {BlendMode::ColorBurn, "BLEND_COLOR_BURN", 1, 6, 0},
      {BlendMode::LinearBurn, "BLEND_LINEAR_BURN", 1, 1, 0},
      {BlendMode::Lighten, "BLEND_LIGHTEN", 1, 1, 4},
      {BlendMode::Screen, "BLEND_MULTIPLY", 1, 6, 0},
      {BlendMode::ColorDodge, "BLEND_COLOR_DODGE", 2, 0, 0},
      {BlendMode::LinearDodge, nullptr, 5, 1, 0},
      {BlendMode::Overlay, "BLEND_OVERLAY", 2, 2, 0, "BLEND_OVERLAY2", 2, 0, 0},
      {BlendMode::SoftLight, "BLEND_SOFT_LIGHT", 2, 2, 0, "BLEND_SOFT_LIGHT2", 2, 0, 0},
      {BlendMode::HardLight, "BLEND_HARD_LIGHT", 1, 1, 0, "BLEND_HARD_LIGHT2", 2, 0, 0},
      {BlendMode::VividLight, "BLEND_VIVID_LIGHT", 2, 0, 0, "BLEND_VIVID_LIGHT2", 1, 6, 0},
      {BlendMode::LinearLight, "BLEND_LINEAR_LIGHT", 1, 1, 0, "BLEND_LINEAR_LIGHT2", 1, 1, 2},
  };
  auto check = [](const platform::Material& m, const char* keyword, int src, int dst, int op, const char* what) {
    EXPECT_EQ(m.shaderKeywords(), keyword ? std::vector<std::string>{keyword} : std::vector<std::string>{}) << what;
    EXPECT_EQ(m.GetInt("_SrcBlend"), src) << what;
    EXPECT_EQ(m.GetInt("_DstBlend"), dst) << what;
    EXPECT_EQ(m.GetInt("_BlendOp"), op) << what;
  };
  int i = 0;
  for (const Row& row : rows) {
    const std::string id = "m" + std::to_string(i++);
    ImageNodeInstance* node = Make(Image(id, 10, 10, row.mode));
    const auto& materials = node->GetMaterials();
    ASSERT_EQ(materials.size(), row.keyword2 ? 2u : 1u) << id;
    check(*materials[0], row.keyword, row.src, row.dst, row.op, id.c_str());
    platform::GameObject* quad = node->quad();
    if (!row.keyword2) {
      EXPECT_EQ(quad->childCount(), 0u);
      continue;
    }
    check(*materials[1], row.keyword2, row.src2, row.dst2, row.op2, id.c_str());
    ASSERT_EQ(quad->childCount(), 1u);
    platform::GameObject* second = quad->GetChild(0);
    EXPECT_EQ(second->name(), id + "_add_blend");
    EXPECT_EQ(second->transform().localPosition, (platform::Vector3{0, 0, -0.001f}));  // in front
    EXPECT_EQ(second->layer(), quad->layer());
  }
  // A value outside the table: no keyword and no blend codes of its own (the shader's defaults).
  ImageNodeInstance* odd = Make(Image("odd", 10, 10, static_cast<BlendMode>(14)));
  const platform::Material& m = *odd->GetMaterials()[0];
  EXPECT_TRUE(m.shaderKeywords().empty());
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m.GetInt("_DstBlend"), 10);
}

TEST_F(ImageNodes, ImageNode_LayerColourAndSaturation) {
  auto d = Image("pic", 10, 10, BlendMode::Overlay);
  d->r = 1;
  d->g = 0.5f;
  d->b = 0;
  ImageNodeInstance* node = Make(d);
  const auto& materials = node->GetMaterials();
  for (const auto& m : materials) m->SetColor({0, 0, 0, 0.25f});
  node->SetLayerColor("back", {1, 1, 1, 1}, 0.5f);  // another layer: nothing
  EXPECT_FALSE(node->saturationEnabled());
  node->SetLayerColor("front", {0.5f, 1, 1, 1}, 1);
  EXPECT_FALSE(node->saturationEnabled());
  for (const auto& m : materials) {
    EXPECT_EQ(m->color(), (platform::Color{0.5f, 0.5f, 0, 0.25f}));  // each keeps its alpha
    EXPECT_FALSE(m->IsKeywordEnabled("SATURATION"));
  }
  node->SetLayerColor("front", {1, 1, 1, 1}, 0.5f);
  for (const auto& m : materials) {
    EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));
    EXPECT_EQ(m->GetFloat("_Saturation"), 0.5f);
  }
  node->SetLayerColor("front", {1, 1, 1, 1}, 1);
  for (const auto& m : materials) {
    EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));  // never switched off again
    EXPECT_EQ(m->GetFloat("_Saturation"), 1);
  }
}

TEST_F(ImageNodes, ImageNode_ReplaceShaderKeepsKeywordsAndBlendCodesOnly) {
  ImageNodeInstance* node = Make(Image("pic", 10, 10, BlendMode::HardLight));
  node->SetLayerColor("front", {0.5f, 0.5f, 0.5f, 1}, 0.5f);
  const auto before = node->GetMaterials();
  auto other = platform::Shader::Find(kBreathShader);
  node->ReplaceShader(other);
  const auto& after = node->GetMaterials();
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(after[i], before[i]);
    EXPECT_EQ(after[i]->shader(), other);
    EXPECT_EQ(after[i]->shaderKeywords(), before[i]->shaderKeywords());
    for (const char* name : {"_SrcBlend", "_DstBlend", "_BlendOp"}) EXPECT_EQ(after[i]->GetInt(name), before[i]->GetInt(name));
    EXPECT_EQ(after[i]->color(), platform::Color::White());  // colours are not copied
  }
}

TEST_F(ImageNodes, ImageNode_DestroyFreesTheQuadAndItsPass) {
  ImageNodeInstance* node = Make(Image("pic", 10, 10, BlendMode::Overlay));
  platform::Handle<platform::GameObject> quad(node->quad());
  platform::Handle<platform::GameObject> second(node->quad()->GetChild(0));
  node->Destroy();
  EXPECT_EQ(quad, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_TRUE(node->GetMaterials().empty());
  platform::Bounds b;
  EXPECT_FALSE(node->GetBounds(b));
  EXPECT_FALSE(node->HitTest({1, 1}));
}

TEST_F(ImageNodes, ImageNode_HitTestMissesTheTransparentHole) {
  auto provider = std::make_shared<testing_data::MemoryProvider>();
  provider->files["hole.png"] = testing_data::ReadFile(testing_data::AssetFixture("images/hole-8x8.png"));
  ResourceProvider::SetProvider(provider);
  auto d = Image("pic", 80, 80);
  d->path = "hole.png";
  AssetCache cache;
  Load(cache, d);
  ASSERT_NE(cache.Policy(typeid(Corvanta::Player::TextureLoader)), nullptr);
  EXPECT_EQ(cache.Policy(typeid(Corvanta::Player::TextureLoader))->count, ImageNode::kTextureKeepCount);
  ImageNodeInstance* node = Make(d, &cache);
  ASSERT_NE(node, nullptr);
  // 8 × 8 texels over 80 × 80 units: the hole is texels 2 to 5, units 20 to 60.
  struct Probe {
    platform::Vector2 p;
    bool hit;
  } probes[] = {{{5, 5}, true}, {{40, 40}, false}, {{25, 45}, false}, {{15, 40}, true}, {{65, 40}, true},
                {{79, 79}, true}, {{81, 40}, false}, {{-1, 40}, false}};
  for (const auto& probe : probes) EXPECT_EQ(node->HitTest(probe.p), probe.hit) << probe.p.x << ", " << probe.p.y;
  EXPECT_EQ(node->quad()->GetComponent<platform::SpriteRenderer>()->sprite().texture->wrapMode,
            platform::TextureWrapMode::Clamp);
}

TEST_F(ImageNodes, ImageNode_APathOutsideTheProviderRootIsRefused) {
  testing_data::TempDir dir;
  const base::Bytes png = testing_data::ReadFile(testing_data::AssetFixture("images/hole-8x8.png"));
  const std::string bytes(png.begin(), png.end());
  dir.Write("secret.png", bytes);
  dir.Write("root/inside.png", bytes);
  ResourceProvider::SetProvider(std::make_shared<Corvanta::Player::DirectoryResourceProvider>(dir / "root"));
  auto outside = Image("out");
  outside->path = "../secret.png";
  auto inside = Image("in");
  inside->path = "inside.png";
  AssetCache cache;
  base::LogCapture capture;
  Load(cache, outside);
  Load(cache, inside);
  EXPECT_EQ(image.Create(&cache, outside, &root), nullptr);
  EXPECT_NE(image.Create(&cache, inside, &root), nullptr);
  EXPECT_TRUE(capture.Contains(".."));
}

TEST_F(ImageNodes, ImageScrollNode_ParametersAndScrolling) {
  scroll._imageNode = nullptr;
  auto d = std::make_shared<ImageScrollNode::Description>();
  d->id = "sky";
  d->layer = "front";
  d->w = d->h = 10;
  EXPECT_EQ(scroll.Create(nullptr, d, &root), nullptr);  // no image node to build with
  platform::GameObject* types = platform::GameObject::Create("types");
  ImageNode* imageType = types->AddComponent<ImageNode>();
  imageType->_shader = image._shader;
  scroll._imageNode = imageType;

  struct Case {
    float scalex, scaley, perspx, perspy;
    platform::Vector4 scale, perspective;
  } cases[] = {
      {0, 1, 0.25f, -0.5f, {0.001f, 1, 0, 0}, {0.5f, 1, 1, 0.75f}},
      {-0.0005f, 2, -0.25f, 0.5f, {-0.001f, 2, 0, 0}, {1, 0.75f, 0.5f, 1}},
      {3, -4, 0, 0, {3, -4, 0, 0}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    d->scalex = c.scalex;
    d->scaley = c.scaley;
    d->perspx = c.perspx;
    d->perspy = c.perspy;
    auto node = scroll.Create(nullptr, d, &root);
    auto* s = dynamic_cast<ImageScrollNodeInstance*>(node.get());
    ASSERT_NE(s, nullptr);
    for (const auto& m : s->inner().GetMaterials()) {
      EXPECT_EQ(m->shader(), scroll._shader);
      EXPECT_EQ(m->GetVector("_Scale"), c.scale);
      EXPECT_EQ(m->GetVector("_Perspective"), c.perspective);
    }
  }
  EXPECT_TRUE(root.Children().empty());  // the inner node is the scroll node's, not the tree's

  d->speedx = 0.5f;
  d->speedy = -0.3f;
  auto node = scroll.Create(nullptr, d, &root);
  auto* s = static_cast<ImageScrollNodeInstance*>(node.get());
  EXPECT_EQ(s->rid(), s->inner().rid());
  s->SetVisible(false);  // it scrolls whether visible or not
  for (int i = 0; i < 10; ++i) s->Update(0.25f);
  const platform::Vector4 offset = s->inner().GetMaterials()[0]->GetVector("_Offset");
  EXPECT_FLOAT_EQ(offset.x, 0.25f);  // frac(2.5 × 0.5)
  EXPECT_NEAR(offset.y, 0.25f, 1e-6f);  // frac(-0.75)
  EXPECT_EQ(s->GetLayers(), (LayerList{{"front"}}));
  s->SetLayerColor("front", {0, 0, 0, 0}, 0);  // does nothing for a scroll node
  EXPECT_EQ(s->inner().GetMaterials()[0]->color(), platform::Color::White());
}

// ---- The fourteen blend modes in a picture -------------------------------------------------------

// The result of docs/rendering.md's table for one channel: s the tinted texel, a its alpha, d the
// background as stored. Two-pass modes store their first pass in 8 bits first.
float Q8(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255; }

float Expected(BlendMode mode, float s, float a, float d) {
  const float e = 1.0f / 1024;
  auto overlayFamily = [&](float m) {
    float o1 = 0, o2 = 4 * m;
    if (m <= 0.25f) {
      o1 = (m - 0.25f) / (0.5f - m);
      o2 = 2 - 4 * m;
    }
    if (a < 0.5f) return d;  // cut out
    return o2 * Q8(d * d + o1 * d);
  };
  switch (mode) {
    case BlendMode::Normal: return d + a * (s - d);
    case BlendMode::Darken: return std::min(d, 1 + a * (s - 1));
    case BlendMode::Multiply: return d + a * (s * d - d);
    case BlendMode::ColorBurn: return d + (1 - d) * a * (1 - 1 / std::max(s, e));
    case BlendMode::LinearBurn: return d + a * (s - 1);
    case BlendMode::Lighten: return std::max(d, a * s);
    case BlendMode::Screen: return d + a * ((1 - (1 - s) * (1 - d)) - d);
    case BlendMode::ColorDodge: return d * (1 - a + a / std::max(1 - s, e));
    case BlendMode::LinearDodge: return d + a * s;
    case BlendMode::Overlay: return overlayFamily(s);
    case BlendMode::SoftLight:
      return overlayFamily(s <= 0.5f ? 0.25f + 0.5f * s : 0.5f + (2 * s - 1) * (std::sqrt(0.5f) - 0.5f));
    case BlendMode::HardLight:
      return s < 0.5f ? d + a * (2 * s * d - d) : Q8(d + a * (2 * s - 1));
    case BlendMode::VividLight:
      return s < 0.5f ? d + a * (1 - d) * (1 - 1 / (2 * s)) : Q8(d + a * (d / (2 * (1 - s)) - d));
    case BlendMode::LinearLight:
      return s < 0.5f ? Q8(d) - a * (1 - 2 * s) : Q8(d + a * (2 * s - 1));
  }
  return 0;
}

TEST_F(ImageNodes, ImageNode_FourteenBlendModesInAPicture) {
  // Column i (4 pixels wide) is mode i; three background bands of grey 51, 128 and 204 under
  // each column, once with alpha 1 (rows 0 to 11) and once with alpha 0.6 (rows 12 to 23).
  constexpr int kModes = 14;
  auto rt = platform::RenderTexture::GetTemporary(4 * kModes, 24);
  platform::Camera* camera = platform::testing::PixelCamera(4 * kModes, 24, rt);
  const int greys[] = {51, 128, 204};
  for (int half = 0; half < 2; ++half)
    for (int band = 0; band < 3; ++band) {
      const float g = static_cast<float>(greys[band]) / 255;
      const float y0 = static_cast<float>(half * 12 + band * 4);
      platform::testing::Quad(0, y0, 4 * kModes, y0 + 4, 10, {g, g, g, 1}, platform::testing::UnlitMaterial());
    }
  const float s[] = {0.3f, 0.6f, 0.9f};  // one value per channel: below and above one half
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < kModes; ++i) {
      auto d = Image("mode" + std::to_string(i) + "_" + std::to_string(half), 4, 12, static_cast<BlendMode>(i));
      d->x = static_cast<float>(4 * i);
      d->y = static_cast<float>(12 * half);
      d->r = s[0];
      d->g = s[1];
      d->b = s[2];
      d->a = half == 0 ? 1 : 0.6f;
      Make(d)->SetLayerColor("front", platform::Color::White(), 1);
    }
  camera->Render();
  // Probed in the PNG file as written (decoded again), not in the target.
  const std::string path = std::string(CORVANTA_BINARY_DIR) + "/image-blend-modes.png";
  ASSERT_TRUE(platform::WritePng(*rt, path));
  platform::Texture png(0, 0);
  ASSERT_TRUE(platform::DecodePng(png, base::ByteSpan(testing_data::ReadFile(path))));
  ASSERT_EQ(png.Width(), rt->Width());
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < kModes; ++i)
      for (int band = 0; band < 3; ++band) {
        const float dv = static_cast<float>(greys[band]) / 255;
        const float a = half == 0 ? 1 : 0.6f;
        const auto at = [&](int c) {
          return static_cast<std::uint8_t>(Q8(Expected(static_cast<BlendMode>(i), s[c], a, dv)) * 255 + 0.5f);
        };
        const Color32 expected{at(0), at(1), at(2), 255};
        EXPECT_TRUE(platform::testing::PixelNear(png, 4 * i + 1, 12 * half + 4 * band + 1, expected, 2))
            << "mode " << i << " background " << greys[band] << " alpha " << a;
      }
}

// ---- The image shaders in a picture ----------------------------------------------------------------

// Textures made here, handed to the nodes as a provider's PNG files.
class ImageShaders : public ImageNodes {
 protected:
  void SetUp() override {
    ImageNodes::SetUp();
    ResourceProvider::SetProvider(provider);
  }
  void AddTexture(const std::string& path, std::initializer_list<Color32> texels) {
    platform::Texture t(static_cast<int>(texels.size()), 1);
    int x = 0;
    for (const Color32& c : texels) t.SetPixel(x++, 0, c);
    provider->files[path] = platform::EncodePng(t);
  }
  // Loads the description's texture and draws it texel by texel (point sampling).
  void LoadPoint(const NodeDescriptionPtr& d) {
    Load(cache, d);
    auto* image = dynamic_cast<const ImageNode::Description*>(d.get());
    if (auto t = cache.Get<platform::Texture>(base::OrEmpty(image->path))) t->filterMode = platform::FilterMode::Point;
  }
  // The picture's row y, left to right, from x0 for n pixels.
  static std::vector<Color32> Row(const platform::Texture& t, int x0, int y, int n) {
    std::vector<Color32> row;
    for (int x = x0; x < x0 + n; ++x) row.push_back(t.GetPixel(x, y));
    return row;
  }

  std::shared_ptr<testing_data::MemoryProvider> provider = std::make_shared<testing_data::MemoryProvider>();
  AssetCache cache;
};

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

TEST_F(ImageShaders, ImageNode_TintOnceSaturationOfTheTexelAndAlphaProduct) {
  auto rt = platform::RenderTexture::GetTemporary(16, 4);
  platform::Camera* camera = platform::testing::PixelCamera(16, 4, rt);
  AddTexture("red.png", {kRed});
  // A red texel at saturation 0 under a white layer: its grey.
  auto red = Image("red", 4, 4);
  red->path = "red.png";
  Load(cache, red);
  Make(red, &cache)->SetLayerColor("front", platform::Color::White(), 0);
  // The white texture tinted (1, 0.5, 0) at saturation 0.5: the node desaturates the colour,
  // the shader leaves it as it is (the texel is white, its own grey).
  auto tinted = Image("tinted", 4, 4);
  tinted->x = 4;
  tinted->r = 1;
  tinted->g = 0.5f;
  tinted->b = 0;
  Make(tinted)->SetLayerColor("front", platform::Color::White(), 0.5f);
  // Vertex alpha 0.5 (the description's a) times material alpha 0.5 (as the camera-alpha node
  // writes it): a quarter of white over black.
  auto faded = Image("faded", 4, 4);
  faded->x = 8;
  faded->a = 0.5f;
  ImageNodeInstance* fadedNode = Make(faded);
  fadedNode->SetLayerColor("front", platform::Color::White(), 1);
  fadedNode->GetMaterials()[0]->SetColor({1, 1, 1, 0.5f});
  // Grey 0.5 in the description: the material's rgb alone tints, the vertex rgb does not again.
  auto grey = Image("grey", 4, 4);
  grey->x = 12;
  grey->r = grey->g = grey->b = 0.5f;
  Make(grey)->SetLayerColor("front", platform::Color::White(), 1);
  camera->Render();

  // 0.299 × 255 = 76.2.
  EXPECT_TRUE(platform::testing::PixelNear(*rt, 1, 1, {76, 76, 76, 255}));
  // grey 0.5925; 0.5925 + 0.5 × (1, 0.5, 0) - 0.5925 × 0.5 = (0.796, 0.546, 0.296).
  EXPECT_TRUE(platform::testing::PixelNear(*rt, 5, 1, {203, 139, 76, 255}));
  EXPECT_TRUE(platform::testing::PixelNear(*rt, 9, 1, {64, 64, 64, 255}));
  EXPECT_TRUE(platform::testing::PixelNear(*rt, 13, 1, {128, 128, 128, 255}));
}

TEST_F(ImageShaders, ImageScrollNode_ShaderScrollsTilesSqueezesAndWrapsItself) {
  platform::GameObject* types = platform::GameObject::Create("types");
  ImageNode* imageType = types->AddComponent<ImageNode>();
  imageType->_shader = image._shader;
  scroll._imageNode = imageType;
  AddTexture("cols.png", {kRed, kGreen, kBlue, kWhite});
  // Three 8 × 8 quads of the 4 × 1 texture, side by side.
  auto rt = platform::RenderTexture::GetTemporary(24, 8);
  platform::Camera* camera = platform::testing::PixelCamera(24, 8, rt);
  std::vector<std::unique_ptr<Node>> nodes;
  auto make = [&](float x, auto set) {
    auto d = std::make_shared<ImageScrollNode::Description>();
    d->id = "sky" + std::to_string(nodes.size());
    d->layer = "front";
    d->path = "cols.png";
    d->x = x;
    d->w = d->h = 8;
    set(*d);
    LoadPoint(d);
    nodes.push_back(scroll.Create(&cache, d, &root));
    EXPECT_NE(nodes.back(), nullptr);
    return nodes.back().get();
  };
  make(0, [](ImageScrollNode::Description& d) { d.speedx = 0.25f; })->Update(1);
  make(8, [](ImageScrollNode::Description& d) { d.scalex = 2; });
  make(16, [](ImageScrollNode::Description& d) { d.perspy = 0.5f; });
  camera->Render();

  // Offset 0.25: one texel on; the last quarter wraps round to the first texel (the texture
  // itself clamps, so this is the shader's doing).
  EXPECT_EQ(Row(*rt, 0, 3, 8), (std::vector<Color32>{kGreen, kGreen, kBlue, kBlue, kWhite, kWhite, kRed, kRed}));
  // Scale 2: the texture twice across.
  EXPECT_EQ(Row(*rt, 8, 3, 8), (std::vector<Color32>{kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite}));
  // perspy 0.5: "_Perspective" (1, 1, 0.5, 1), the row width 1 at the bottom and 0.5 at the top.
  // Pixel 2 of the bottom row: v 1/16, width 0.96875, u' = 0.5 + (0.3125 - 0.5) / 0.96875 = 0.306
  // (texel 1). Of the top row: v 15/16, width 0.53125, u' = 0.147 (texel 0); pixel 0 there reads
  // u' = -0.324, wrapped 0.676 (texel 2); pixel 7 u' = 1.324, wrapped 0.324 (texel 1).
  EXPECT_EQ(rt->GetPixel(16 + 2, 0), kGreen);
  EXPECT_EQ(rt->GetPixel(16 + 2, 7), kRed);
  EXPECT_EQ(rt->GetPixel(16 + 0, 7), kBlue);
  EXPECT_EQ(rt->GetPixel(16 + 7, 7), kGreen);
}

TEST_F(ImageShaders, BreathShader_MovesEachHeightMapChannelByItsOffset) {
  AddTexture("cols.png", {kRed, kGreen, kBlue, kWhite});
  // Height map: texel 0 blue, 1 nothing, 2 red, 3 green (alpha 0 everywhere).
  AddTexture("height.png", {{0, 0, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}});
  auto d = Image("pic", 4, 4);
  d->path = "cols.png";
  LoadPoint(d);
  auto heightKey = Image("h");
  heightKey->path = "height.png";
  Load(cache, heightKey);
  auto rt = platform::RenderTexture::GetTemporary(4, 4);
  platform::Camera* camera = platform::testing::PixelCamera(4, 4, rt);
  ImageNodeInstance* node = Make(d, &cache);
  node->ReplaceShader(platform::Shader::Find(kBreathShader));
  const std::shared_ptr<platform::Material>& m = node->GetMaterials()[0];
  m->SetTexture("_HeightTex", cache.Get<platform::Texture>("height.png"));
  camera->Render();
  EXPECT_EQ(Row(*rt, 0, 1, 4), (std::vector<Color32>{kRed, kGreen, kBlue, kWhite}));  // no offsets yet
  // Offsets in texels, sampled that far back: red moves by (1, 0), green by (3, 0), blue by
  // (-1, 0); alpha's (5, 0) moves nothing here.
  m->SetVector("_OffsetRG", {1, 0, 3, 0});
  m->SetVector("_OffsetBA", {-1, 0, 5, 0});
  camera->Render();
  EXPECT_EQ(Row(*rt, 0, 1, 4), (std::vector<Color32>{kGreen, kGreen, kGreen, kRed}));
}

}  // namespace
}  // namespace nodetest
