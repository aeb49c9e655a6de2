// A 1280 × 720 frame as the stage draws one: 6 full-screen layers (1920 × 1080 art scaled to
// the screen, bilinear, normal blending), 300 sprites (128 × 128 art drawn at 96 × 96: 200
// normal, 50 additive, 50 multiply) and 2 lines of text. Against pixman compositing the same
// textured rectangles with the same operators and filters (premultiplied copies of the same
// pixels, made outside the timed loop).
//
// Then that frame written as PNG, against libpng alone at the same settings (RGBA, zlib level
// 1, Sub filter) into memory.
#include <pixman.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/BenchMain.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Png.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace {

using namespace platform;

constexpr int kW = 1280, kH = 720;
constexpr int kLayerW = 1920, kLayerH = 1080;
constexpr int kSpriteSize = 128, kSpriteDrawn = 96;
constexpr int kLayers = 6, kSprites = 300;
const char* const kLines[2] = {"The quick brown fox jumps over the lazy dog, twice.",
                               "Pack my box with five dozen liquor jugs - 0123456789"};
constexpr int kTextSize = 32;

std::shared_ptr<Texture> LayerTexture(int index) {
  auto t = std::make_shared<Texture>(kLayerW, kLayerH);
  auto px = t->Pixels();
  for (int y = 0; y < kLayerH; ++y) {
    for (int x = 0; x < kLayerW; ++x) {
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * kLayerW + x) * 4;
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
      p[3] = static_cast<std::uint8_t>(r >= 64 ? 0 : (r > 56 ? (64 - r) * 31 : 255));
    }
  }
  return t;
}

struct SpritePlace {
  int x, y, texture, blend;  // blend: 0 normal, 1 additive, 2 multiply
};

std::vector<SpritePlace> Places() {
  std::vector<SpritePlace> v;
  for (int i = 0; i < kSprites; ++i)
    v.push_back({(i * 397) % (kW - kSpriteDrawn), (i * 211) % (kH - kSpriteDrawn), i % 4,
                 i < 200 ? 0 : (i < 250 ? 1 : 2)});
  return v;
}

struct Content {
  std::vector<std::shared_ptr<Texture>> layers, sprites;
  std::vector<SpritePlace> places = Places();
  Content() {
    for (int i = 0; i < kLayers; ++i) layers.push_back(LayerTexture(i));
    for (int i = 0; i < 4; ++i) sprites.push_back(SpriteTexture(i));
  }
};

const Content& TheContent() {
  static Content c;
  return c;
}

std::shared_ptr<Material> BlendMaterial(int blend) {
  auto m = std::make_shared<Material>(Shader::Find(kUnlitTextureShader));
  const int src[] = {5, 5, 2}, dst[] = {10, 1, 10};
  m->SetInt(kSrcBlendProperty, src[blend]);
  m->SetInt(kDstBlendProperty, dst[blend]);
  return m;
}

// Our scene, in screen pixels (a camera with one world unit per pixel).
void BuildScene() {
  App::Reset();
  Screen::SetResolution(kW, kH);
  const Content& c = TheContent();
  GameObject* camObject = GameObject::Create("camera");
  camObject->transform().localPosition = {kW * 0.5f, kH * 0.5f, -100};
  Camera* cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = kH * 0.5f;
  cam->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
  float z = 0;
  for (int i = 0; i < kLayers; ++i) {
    GameObject* o = GameObject::Create("layer");
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Whole(c.layers[i], {}, 1));
    r->SetMaterial(BlendMaterial(0));
    o->transform().localScale = {static_cast<float>(kW) / kLayerW, static_cast<float>(kH) / kLayerH, 1};
    o->transform().localPosition = {0, 0, z--};
  }
  const std::shared_ptr<Material> materials[3] = {BlendMaterial(0), BlendMaterial(1), BlendMaterial(2)};
  for (const SpritePlace& p : c.places) {
    GameObject* o = GameObject::Create("sprite");
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Whole(c.sprites[p.texture], {}, static_cast<float>(kSpriteSize) / kSpriteDrawn));
    r->SetMaterial(materials[p.blend]);
    o->transform().localPosition = {static_cast<float>(p.x), static_cast<float>(p.y), z--};
  }
  for (int line = 0; line < 2; ++line) {
    GameObject* o = GameObject::Create("text");
    TextMesh* t = o->AddComponent<TextMesh>();
    t->SetText(kLines[line]);
    t->SetFontSize(kTextSize);
    // One font pixel per screen pixel.
    const float scale = 1.0f / t->unitsPerPixel();
    o->transform().localScale = {scale, scale, 1};
    o->transform().localPosition = {100, 200.0f - 50.0f * static_cast<float>(line), z--};
  }
}

void OursFrame(benchmark::State& state) {
  // CORVANTA_RENDER_THREADS=n pins the thread count (1: the single-thread figure).
  if (const char* n = std::getenv("CORVANTA_RENDER_THREADS")) Graphics::SetRenderThreads(std::atoi(n));
  BuildScene();
  Camera::RenderAll();
  for (auto _ : state) {
    Camera::RenderAll();
    benchmark::ClobberMemory();
  }
  App::Reset();
}

// ---- pixman ----

pixman_image_t* Premultiplied(const Texture& t) {
  const int w = t.Width(), h = t.Height();
  pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, w * 4);
  auto* dst = reinterpret_cast<std::uint32_t*>(pixman_image_get_data(img));
  const std::uint8_t* src = t.Pixels().data();
  for (int i = 0; i < w * h; ++i, src += 4) {
    const std::uint32_t a = src[3];
    auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    dst[i] = a << 24 | pm(src[0]) << 16 | pm(src[1]) << 8 | pm(src[2]);
  }
  return img;
}

void Scaled(pixman_image_t* img, double sx, double sy) {
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(img, &t);
  pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(img, PIXMAN_REPEAT_NONE);
}

struct PixmanScene {
  pixman_image_t* dst;
  std::vector<pixman_image_t*> layers, sprites;
  struct GlyphMask {
    pixman_image_t* mask;
    int x, y;
  };
  std::vector<GlyphMask> glyphs;
  pixman_image_t* ink;

  PixmanScene() {
    const Content& c = TheContent();
    dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, nullptr, kW * 4);
    for (const auto& t : c.layers) {
      layers.push_back(Premultiplied(*t));
      Scaled(layers.back(), static_cast<double>(kLayerW) / kW, static_cast<double>(kLayerH) / kH);
    }
    for (const auto& t : c.sprites) {
      sprites.push_back(Premultiplied(*t));
      Scaled(sprites.back(), static_cast<double>(kSpriteSize) / kSpriteDrawn,
             static_cast<double>(kSpriteSize) / kSpriteDrawn);
    }
    // The same glyph bitmaps as coverage masks, placed as the text mesh places them.
    std::shared_ptr<Font> font = Font::Default();
    if (font) {
      const Texture& atlas = *font->Atlas(kTextSize).texture();
      for (int line = 0; line < 2; ++line) {
        float pen = 100;
        const int baseline = kH - (200 - 50 * line);
        for (const char* p = kLines[line]; *p; ++p) {
          const Glyph& g = font->GetGlyph(static_cast<unsigned char>(*p), kTextSize);
          if (g.width > 0) {
            pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, g.width, g.height, nullptr, 0);
            auto* bits = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(m));
            const int stride = pixman_image_get_stride(m);
            for (int y = 0; y < g.height; ++y)
              for (int x = 0; x < g.width; ++x)
                bits[y * stride + x] = atlas.GetPixel(g.atlasX + x, g.atlasY + g.height - 1 - y).a;
            glyphs.push_back({m, static_cast<int>(pen) + g.left, baseline - g.top});
          }
          pen += g.advance;
        }
      }
    }
    pixman_color_t white{0xffff, 0xffff, 0xffff, 0xffff};
    ink = pixman_image_create_solid_fill(&white);
  }
  ~PixmanScene() {
    for (auto* i : layers) pixman_image_unref(i);
    for (auto* i : sprites) pixman_image_unref(i);
    for (auto& g : glyphs) pixman_image_unref(g.mask);
    pixman_image_unref(ink);
    pixman_image_unref(dst);
  }

  void Frame() {
    pixman_color_t bg{0x1999, 0x1999, 0x3333, 0xffff};
    pixman_rectangle16_t all{0, 0, kW, kH};
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &bg, 1, &all);
    for (auto* l : layers) pixman_image_composite32(PIXMAN_OP_OVER, l, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    const pixman_op_t ops[3] = {PIXMAN_OP_OVER, PIXMAN_OP_ADD, PIXMAN_OP_MULTIPLY};
    for (const SpritePlace& p : TheContent().places) {
      pixman_image_composite32(ops[p.blend], sprites[static_cast<std::size_t>(p.texture)], nullptr, dst, 0, 0,
                               0, 0, p.x, kH - kSpriteDrawn - p.y, kSpriteDrawn, kSpriteDrawn);
    }
    for (const GlyphMask& g : glyphs) {
      pixman_image_composite32(PIXMAN_OP_OVER, ink, g.mask, dst, 0, 0, 0, 0, g.x, g.y,
                               pixman_image_get_width(g.mask), pixman_image_get_height(g.mask));
    }
  }
};

void PixmanFrame(benchmark::State& state) {
  PixmanScene scene;
  scene.Frame();
  for (auto _ : state) {
    scene.Frame();
    benchmark::ClobberMemory();
  }
}

// ---- PNG ----

void OursPng(benchmark::State& state) {
  BuildScene();
  Camera::RenderAll();
  for (auto _ : state) benchmark::DoNotOptimize(EncodePng(*Screen::target()));
  App::Reset();
}

void WriteToVector(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

void LibpngAlone(benchmark::State& state) {
  BuildScene();
  Camera::RenderAll();
  const Texture& frame = *Screen::target();
  std::vector<png_bytep> rows(kH);
  auto* base = const_cast<std::uint8_t*>(frame.Pixels().data());
  for (int i = 0; i < kH; ++i) rows[static_cast<std::size_t>(i)] = base + static_cast<std::size_t>(kH - 1 - i) * kW * 4;
  for (auto _ : state) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      break;
    }
    png_set_write_fn(png, &out, WriteToVector, nullptr);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out);
  }
  App::Reset();
}

}  // namespace

BENCHMARK(OursFrame)->Name("render.frame_720p")->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanFrame)->Name("render.frame_720p@pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(OursPng)->Name("render.png_720p")->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngAlone)->Name("render.png_720p@libpng")->Unit(benchmark::kMillisecond);
