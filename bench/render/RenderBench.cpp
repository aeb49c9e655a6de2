// A 1280 × 720 frame as the stage draws one (render/Frame720p.h), against pixman compositing
// the same textured rectangles with the same operators and filters (premultiplied copies of the
// same pixels, made outside the timed loop).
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
#include "platform/render/Png.h"
#include "platform/render/Screen.h"
#include "render/Frame720p.h"

namespace {

using namespace platform;
using namespace bench::frame720p;

void OursFrame(benchmark::State& state) {
  // CORVANTA_RENDER_THREADS=n pins the thread count (1: the single-thread figure).
  if (const char* n = std::getenv("CORVANTA_RENDER_THREADS")) Graphics::SetRenderThreads(std::atoi(n));
  BuildFrameScene();
  // One untimed frame keeps first-draw costs out of the measurement.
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
  // A row is exactly w * 4 bytes with no padding, which lets the single index i below run through
  // the whole image.
  pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, w * 4);
  auto* dst = reinterpret_cast<std::uint32_t*>(pixman_image_get_data(img));
  const std::uint8_t* src = t.Pixels().data();
  for (int i = 0; i < w * h; ++i, src += 4) {
    const std::uint32_t a = src[3];
    // Adding 127 rounds to the nearest value: c = 200 with a = 80 gives 16127 / 255 = 63. Full
    // alpha returns c unchanged.
    auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    // The format is defined on the 32-bit word, alpha in the top byte, whereas the texture stores
    // bytes in the order red, green, blue, alpha.
    dst[i] = a << 24 | pm(src[0]) << 16 | pm(src[1]) << 8 | pm(src[2]);
  }
  return img;
}

void Scaled(pixman_image_t* img, double sx, double sy) {
  // A pixman transform maps destination to source, so the factors are art size over drawn size:
  // 1920 / 1280 = 1.5 for layers. This is the inverse of the localScale used for the stage
  // objects.
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(img, &t);
  pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(img, PIXMAN_REPEAT_NONE);
}

// Holds one reference to each image from constructor to destructor. Keep it as a single object,
// since a copy would release the same images twice.
struct PixmanScene {
  pixman_image_t* dst;
  std::vector<pixman_image_t*> layers, sprites;
  struct GlyphMask {
    pixman_image_t* mask;
    // Top left corner in the destination, with y counted downwards.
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
    // Without a default font the glyph list stays empty and the frame is drawn without text.
    if (font) {
      const Texture& atlas = *font->Atlas(kTextSize).texture();
      for (int line = 0; line < 2; ++line) {
        float pen = 100;
        // Turns the text mesh's upward y into a row from the top: 520 for the first line, 570 for
        // the second.
        const int baseline = kH - (200 - 50 * line);
        for (const char* p = kLines[line]; *p; ++p) {
          const Glyph& g = font->GetGlyph(static_cast<unsigned char>(*p), kTextSize);
          // Glyphs without pixels, such as a space, get no mask but still advance the pen below.
          if (g.width > 0) {
            pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, g.width, g.height, nullptr, 0);
            auto* bits = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(m));
            // Given null bits, pixman chooses the stride and pads rows to 32-bit words, so a
            // 9-pixel mask row takes 12 bytes. Indexing by width would skew the glyph.
            const int stride = pixman_image_get_stride(m);
            // Atlas rows run bottom up and pixman rows top down, so mask row 0 reads the glyph's
            // highest atlas row.
            for (int y = 0; y < g.height; ++y)
              for (int x = 0; x < g.width; ++x)
                bits[y * stride + x] = atlas.GetPixel(g.atlasX + x, g.atlasY + g.height - 1 - y).a;
            // Just the drawn position is cut to a whole pixel; pen keeps its fraction, so rounding
            // does not add up along the line.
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
    // kBackground in 16-bit channels: 0.1 * 65535 gives 0x1999 and 0.2 * 65535 gives 0x3333.
    pixman_color_t bg{0x1999, 0x1999, 0x3333, 0xffff};
    pixman_rectangle16_t all{0, 0, kW, kH};
    // SRC overwrites the destination, so nothing of the previous frame blends into this one.
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &bg, 1, &all);
    for (auto* l : layers) pixman_image_composite32(PIXMAN_OP_OVER, l, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    // Ordered as SpritePlace::blend counts: normal, additive, multiply.
    const pixman_op_t ops[3] = {PIXMAN_OP_OVER, PIXMAN_OP_ADD, PIXMAN_OP_MULTIPLY};
    for (const SpritePlace& p : TheContent().places) {
      // Places count y from the bottom edge, pixman from the top: a sprite at y = 0 starts at row
      // 720 - 96 = 624.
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
  // The constructor has already made the scaled, premultiplied images; this first pass warms up
  // before timing.
  scene.Frame();
  for (auto _ : state) {
    scene.Frame();
    benchmark::ClobberMemory();
  }
}

// ---- PNG ----

void OursPng(benchmark::State& state) {
  BuildFrameScene();
  Camera::RenderAll();
  // The frame is rendered once above, so the loop times encoding alone.
  for (auto _ : state) benchmark::DoNotOptimize(EncodePng(*Screen::target()));
  App::Reset();
}

void WriteToVector(png_structp png, png_bytep data, png_size_t n) {
  // The pointer is the vector handed to png_set_write_fn. libpng delivers the file in pieces, so
  // each call appends.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

void LibpngAlone(benchmark::State& state) {
  BuildFrameScene();
  Camera::RenderAll();
  const Texture& frame = *Screen::target();
  std::vector<png_bytep> rows(kH);
  auto* base = const_cast<std::uint8_t*>(frame.Pixels().data());
  // PNG wants the top row first while the texture starts at the bottom, so rows[0] points at
  // source row 719. The pointers lead into the screen's own pixels, which must stay alive until
  // App::Reset after the loop.
  for (int i = 0; i < kH; ++i) rows[static_cast<std::size_t>(i)] = base + static_cast<std::size_t>(kH - 1 - i) * kW * 4;
  for (auto _ : state) {
    // A fresh vector in each pass makes its growth part of the measured time.
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this has to come before the calls that write.
    if (setjmp(png_jmpbuf(png))) {
      state.SkipWithError("libpng failed");
      break;
    }
    png_set_write_fn(png, &out, WriteToVector, nullptr);
    // Level and filter have to be set before the first row is compressed.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    // Eight-bit RGBA makes a row 1280 * 4 = 5120 bytes, the same step used to build the row
    // pointers.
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

// The text before an @ repeats the name of the figure which that reference is compared with.
BENCHMARK(OursFrame)->Name("render.frame_720p")->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanFrame)->Name("render.frame_720p@pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(OursPng)->Name("render.png_720p")->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngAlone)->Name("render.png_720p@libpng")->Unit(benchmark::kMillisecond);
