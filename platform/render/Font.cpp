/*
 * Loads scalable fonts through FreeType and rasterises glyphs on demand into one atlas per pixel
 * size. GetGlyph finds or creates the atlas, and on a character's first request Rasterise renders
 * it, finds room on the current shelf and copies its coverage into the texture's alpha. When the
 * shelves reach the top, Grow doubles the texture's height and raises the generation. One FreeType
 * face serves all sizes of a font, so the size set on it must match the atlas before a glyph is
 * loaded.
 */
#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "platform/render/internal/RenderLog.h"

namespace platform {

namespace {

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kAtlasWidth = 512;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;

// Started once, on first use. A failure is remembered as null, so it is logged once and later
// loads return null.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      base::LogError("Font: FreeType could not start");
      return static_cast<FT_Library>(nullptr);
    }
    return lib;
  }();
  return library;
}

}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  int pixelSize = 0;  // size last set on the face
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
  // The result is kept even when it is null, so a missing font is not searched for again.
  static std::shared_ptr<Font> font = Load(kDefaultFontPath);
  return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  // Owning the face from here on means the early returns below release it.
  auto face = std::make_unique<Face>();
  if (FT_New_Face(lib, path.c_str(), 0, &face->face) != 0 || !face->face) {
    base::LogError("Font: cannot read a font from " + path);
    return nullptr;
  }
  FT_Face f = face->face;
  // units_per_EM divides the metrics below, so it must not be zero.
  if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0 || f->height <= 0) {
    base::LogError("Font: " + path + " is not a scalable font");
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  const float em = static_cast<float>(f->units_per_EM);
  font->ascender_ = static_cast<float>(f->ascender) / em;
  font->descender_ = static_cast<float>(f->descender) / em;
  font->lineHeight_ = static_cast<float>(f->height) / em;
  font->name_ = f->family_name ? f->family_name : path;
  font->face_ = std::move(face);
  return font;
}

GlyphAtlas& Font::Atlas(int pixelSize) {
  // Clamping before the lookup makes sizes 256 and 300 share one atlas.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto& slot = atlases_[pixelSize];
  if (!slot) {
    slot = std::make_unique<GlyphAtlas>();
    slot->pixelSize_ = pixelSize;
    slot->texture_ = std::make_shared<Texture>(kAtlasWidth, kAtlasStartHeight, name_ + " atlas");
    slot->texture_->wrapMode = TextureWrapMode::Clamp;
    slot->texture_->filterMode = FilterMode::Bilinear;
    // White everywhere, coverage in alpha: bilinear edges blend towards white, not black.
    auto px = slot->texture_->Pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  }
  return *slot;
}

const Glyph& Font::GetGlyph(char32_t c, int pixelSize) {
  GlyphAtlas& atlas = Atlas(pixelSize);
  // The entry goes in before rasterising, so a glyph that fails or finds no room stays cached with
  // no bitmap and is not tried again. Map nodes don't move, so returned references survive later
  // insertions.
  auto [it, added] = atlas.glyphs_.try_emplace(c);
  if (added) Rasterise(atlas, c, it->second);
  return it->second;
}

bool Font::Grow(GlyphAtlas& atlas) {
  Texture& t = *atlas.texture_;
  const int w = t.Width(), h = t.Height();
  if (h >= kAtlasMaxHeight) return false;
  // Heights run 256, 512, 1024, 2048, 4096. The width stays fixed, so the old rows can be copied
  // in one block.
  const int nh = std::min(h * 2, kAtlasMaxHeight);
  const std::size_t oldBytes = static_cast<std::size_t>(w) * h * 4;
  const std::size_t newBytes = static_cast<std::size_t>(w) * nh * 4;
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[newBytes]);
  // Rows are bottom first, so the old rows keep their coordinates; the new ones are clear white.
  std::memcpy(pixels.get(), t.Pixels().data(), oldBytes);
  for (std::size_t i = oldBytes; i < newBytes; i += 4) {
    pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    pixels[i + 3] = 0;
  }
  if (!t.Adopt(w, nh, std::move(pixels))) return false;
  // Texel positions stay valid, but normalised ones don't: row 100 was 100/256 of the height and
  // is now 100/512.
  ++atlas.generation_;
  return true;
}

void Font::Rasterise(GlyphAtlas& atlas, char32_t c, Glyph& g) {
  FT_Face f = face_->face;
  // Another atlas may have left the shared face at a different size.
  if (face_->pixelSize != atlas.pixelSize_) {
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(atlas.pixelSize_)) != 0) return;
    face_->pixelSize = atlas.pixelSize_;
  }
  const FT_UInt index = FT_Get_Char_Index(f, static_cast<FT_ULong>(c));
  // Index 0 is the font's .notdef glyph, which is still loaded and drawn below.
  g.present = index != 0;
  // Unhinted outlines: the same shapes at every size, and advances that scale linearly.
  if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return;
  const FT_GlyphSlot slot = f->glyph;
  // FreeType gives the advance in 1/64 pixel: 640 is 10 pixels.
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  // A space ends here: it has an advance but no bitmap, so it takes no atlas room.
  if (g.width == 0 || g.height == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    g.width = g.height = 0;
    return;
  }
  // Shelf packing with a one-texel gap so that bilinear reads never mix neighbours.
  const int W = atlas.texture_->Width();
  // One free texel is needed on each side; a wider glyph would not fit on any shelf.
  if (g.width + 2 > W) {
    g.width = g.height = 0;
    return;
  }
  // The next shelf starts above the tallest glyph of this one, plus the gap.
  if (atlas.shelfX_ + g.width + 1 > W) {
    atlas.shelfY_ += atlas.shelfHeight_ + 1;
    atlas.shelfX_ = 1;
    atlas.shelfHeight_ = 0;
  }
  // Growing repeats because one doubling may not make enough room for a tall glyph.
  while (atlas.shelfY_ + g.height + 1 > atlas.texture_->Height()) {
    if (!Grow(atlas)) {
      render_internal::LogProblemOnce("Font " + name_ + ": glyph atlas for size " +
                                      std::to_string(atlas.pixelSize_) + " is full");
      g.width = g.height = 0;
      return;
    }
  }
  g.atlasX = atlas.shelfX_;
  g.atlasY = atlas.shelfY_;
  // A glyph 10 wide at x = 1 fills columns 1 to 10; the next starts at 12, leaving column 11
  // clear.
  atlas.shelfX_ += g.width + 1;
  atlas.shelfHeight_ = std::max(atlas.shelfHeight_, g.height);
  Texture& t = *atlas.texture_;
  // Taken after any growth, since Grow replaces the pixel buffer.
  std::uint8_t* px = t.Pixels().data();
  for (int r = 0; r < g.height; ++r) {
    // Rows are stepped by pitch, which may differ from the glyph's width.
    const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
    const int y = g.atlasY + (g.height - 1 - r);  // bitmap rows are top first
    std::uint8_t* dst = px + (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(g.atlasX)) * 4;
    // Only alpha is written; the colour bytes stay white from when the atlas was filled.
    for (int x = 0; x < g.width; ++x) dst[x * 4 + 3] = src[x];
  }
}

}  // namespace platform
