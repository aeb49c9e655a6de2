/*
 * Computes the art and sprite positions from index formulas, so each run draws the same pictures
 * without loading image files. TheContent builds that data once, AddFrameObjects turns it into
 * sprite and text objects, and BuildFrameScene puts those into a fresh app with a screen and a
 * camera. One running z value orders all the objects, so adding or moving a group shifts the depth
 * of whatever follows it.
 */
#include "render/Frame720p.h"

#include <cmath>
#include <cstdint>

#include "platform/core/App.h"
#include "platform/render/Material.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace bench::frame720p {

using namespace platform;

const char* const kLines[2] = {"The quick brown fox jumps over the lazy dog, twice.",
                               "Pack my box with five dozen liquor jugs - 0123456789"};

namespace {

std::shared_ptr<Texture> LayerTexture(int index) {
  auto t = std::make_shared<Texture>(kLayerW, kLayerH);
  auto px = t->Pixels();
  for (int y = 0; y < kLayerH; ++y) {
    for (int x = 0; x < kLayerW; ++x) {
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * kLayerW + x) * 4;
      // The casts keep the low eight bits, so the ramps repeat across the layer: index 5 at x =
      // 1919 gives 11514 >> 3 = 1439, stored as 159.
      p[0] = static_cast<std::uint8_t>((x * (index + 1)) >> 3);
      p[1] = static_cast<std::uint8_t>((y * (7 - index)) >> 3);
      p[2] = static_cast<std::uint8_t>((x + y) >> 2);
      // Layer 0 is opaque; the others have bands of transparency and soft edges.
      const int band = (x / 40 + y / 60 + index) % 4;
      p[3] = index == 0 ? 255 : static_cast<std::uint8_t>(band == 0 ? 0 : band * 80);
    }
  }
  return t;
}

std::shared_ptr<Texture> SpriteTexture(int index) {
  auto t = std::make_shared<Texture>(kSpriteSize, kSpriteSize);
  auto px = t->Pixels();
  for (int y = 0; y < kSpriteSize; ++y) {
    for (int x = 0; x < kSpriteSize; ++x) {
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * kSpriteSize + x) * 4;
      const float dx = x - 63.5f, dy = y - 63.5f;
      const float r = std::sqrt(dx * dx + dy * dy);
      p[0] = static_cast<std::uint8_t>(128 + index * 13);
      p[1] = static_cast<std::uint8_t>(x * 2);
      p[2] = static_cast<std::uint8_t>(y * 2);
      // Full alpha up to radius 56, then an eight-pixel ramp that stays within a byte: 248 just
      // past 56, 124 at 60, 0 from 64 on.
      p[3] = static_cast<std::uint8_t>(r >= 64 ? 0 : (r > 56 ? (64 - r) * 31 : 255));
    }
  }
  return t;
}

std::vector<SpritePlace> Places() {
  std::vector<SpritePlace> v;
  // The moduli, 1184 and 624, keep each 96-pixel sprite wholly on screen. Sprite 3 lands at 1191 %
  // 1184 = 7 and 633 % 624 = 9.
  for (int i = 0; i < kSprites; ++i)
    v.push_back({(i * 397) % (kW - kSpriteDrawn), (i * 211) % (kH - kSpriteDrawn), i % 4,
                 i < 200 ? 0 : (i < 250 ? 1 : 2)});
  return v;
}

std::shared_ptr<Material> BlendMaterial(int blend) {
  auto m = std::make_shared<Material>(Shader::Find(kUnlitTextureShader));
  // Indexed by SpritePlace::blend, so the argument must be 0, 1 or 2.
  const int src[] = {5, 5, 2}, dst[] = {10, 1, 10};
  m->SetInt(kSrcBlendProperty, src[blend]);
  m->SetInt(kDstBlendProperty, dst[blend]);
  return m;
}

}  // namespace

Content::Content() : places(Places()) {
  for (int i = 0; i < kLayers; ++i) layers.push_back(LayerTexture(i));
  // Four textures, because Places picks one with i % 4.
  for (int i = 0; i < 4; ++i) sprites.push_back(SpriteTexture(i));
}

const Content& TheContent() {
  // Built on the first call, so a benchmark that calls this during setup keeps the cost out of its
  // timed loop.
  static Content c;
  return c;
}

void AddFrameObjects(GameObject* parent) {
  const Content& c = TheContent();
  float z = 0;
  for (int i = 0; i < kLayers; ++i) {
    GameObject* o = GameObject::Create("layer", parent);
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Whole(c.layers[static_cast<std::size_t>(i)], {}, 1));
    r->SetMaterial(BlendMaterial(0));
    o->transform().localScale = {static_cast<float>(kW) / kLayerW, static_cast<float>(kH) / kLayerH, 1};
    o->transform().localPosition = {0, 0, z--};
  }
  const std::shared_ptr<Material> materials[3] = {BlendMaterial(0), BlendMaterial(1), BlendMaterial(2)};
  for (const SpritePlace& p : c.places) {
    GameObject* o = GameObject::Create("sprite", parent);
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Whole(c.sprites[static_cast<std::size_t>(p.texture)], {},
                               static_cast<float>(kSpriteSize) / kSpriteDrawn));
    r->SetMaterial(materials[p.blend]);
    // Layers take z 0 to -5, sprites -6 to -305 and the text lines -306 and -307.
    o->transform().localPosition = {static_cast<float>(p.x), static_cast<float>(p.y), z--};
  }
  for (int line = 0; line < 2; ++line) {
    GameObject* o = GameObject::Create("text", parent);
    TextMesh* t = o->AddComponent<TextMesh>();
    t->SetText(kLines[line]);
    t->SetFontSize(kTextSize);
    // One font pixel per screen pixel.
    const float scale = 1.0f / t->unitsPerPixel();
    o->transform().localScale = {scale, scale, 1};
    o->transform().localPosition = {100, 200.0f - 50.0f * static_cast<float>(line), z--};
  }
}

Camera* BuildFrameScene() {
  App::Reset();
  Screen::SetResolution(kW, kH);
  GameObject* camObject = GameObject::Create("camera");
  // Centred on (640, 360) with a half height of 360, the view spans 0 to 1280 across and 0 to 720
  // up.
  camObject->transform().localPosition = {kW * 0.5f, kH * 0.5f, -100};
  Camera* cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = kH * 0.5f;
  cam->backgroundColor = kBackground;
  AddFrameObjects(nullptr);
  return cam;
}

}  // namespace bench::frame720p
