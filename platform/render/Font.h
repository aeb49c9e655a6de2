#pragma once
// A font face read with FreeType, and its glyph atlases: one RGBA texture per pixel size
// holding rasterised glyphs (white, alpha = coverage), filled as glyphs are first asked for.
// Metrics are given per em (multiply by the pixel size for pixels).
//
// The default font is DejaVu Sans from the system's fonts (Debian's fonts-dejavu-core); when it
// is not installed, Default() gives null and a log line, and text draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/media/Texture.h"
#include "platform/render/Sprite.h"

namespace platform {

struct Glyph {
  bool present = false;  // the font has the character (missing ones draw the font's .notdef)
  float advance = 0;     // pen advance, pixels
  int left = 0;          // bitmap placement from the pen, pixels (x right, y up to the top)
  int top = 0;
  int width = 0;         // bitmap size, pixels
  int height = 0;
  int atlasX = 0;        // bitmap's bottom-left texel in the atlas
  int atlasY = 0;
};

class GlyphAtlas {
 public:
  // The atlas texture; it keeps its identity when it grows (Adopt), with `generation` counting
  // the growths, so that texture coordinates made before can be made again.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  std::uint32_t generation() const { return generation_; }
  int pixelSize() const { return pixelSize_; }

 private:
  friend class Font;
  std::shared_ptr<Texture> texture_;
  std::uint32_t generation_ = 0;
  int pixelSize_ = 0;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

class Font {
 public:
  // Largest pixel size glyphs are rasterised at; larger text is drawn from glyphs of this size.
  static constexpr int kMaxPixelSize = 256;

  static std::shared_ptr<Font> Default();
  // Null and a log line for a file that is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Per em: ascender above the baseline (positive), descender (negative), distance between
  // baselines.
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return lineHeight_; }

  // The glyph of a character at a pixel size (clamped to 1..kMaxPixelSize), rasterised into
  // that size's atlas on first use.
  const Glyph& GetGlyph(char32_t c, int pixelSize);
  GlyphAtlas& Atlas(int pixelSize);

 private:
  Font() = default;
  void Rasterise(GlyphAtlas& atlas, char32_t c, Glyph& g);
  bool Grow(GlyphAtlas& atlas);

  struct Face;
  std::unique_ptr<Face> face_;
  std::string name_;
  float ascender_ = 0, descender_ = 0, lineHeight_ = 1;
  std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace platform
