#pragma once
// A line (or lines, split at '\n') of text drawn as glyph quads from a font's atlas, in its
// object's local space. The layout:
//   - glyphs are rasterised at `fontSize` pixels per em;
//   - one line is fontSize / 10 local units high (the font's distance between baselines), so a
//     font pixel is 1 / (10 × the font's line height per em) units whatever the size;
//   - the anchor puts the block of lines' left edge, centre or right edge (each line aligned the
//     same way) and its top, middle or bottom at the object's origin.
// The local bounds are the block of line boxes: the lines' advance widths across, and
// lines × line height from the top line's ascender down. `color` tints through the vertex
// colours; the atlas stands in for the material's "_MainTex" (default material: Unlit/Texture).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class TextMesh final : public Cloneable<TextMesh, Renderer> {
 public:
  static constexpr int kDefaultFontSize = 16;
  // Local units of one line per font size step.
  static constexpr float kLineHeightPerFontSize = 0.1f;

  TextMesh();
  TextMesh(const TextMesh& o);

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int fontSize() const { return fontSize_; }
  // Sizes below 1 are taken as kDefaultFontSize.
  void SetFontSize(int size);
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor anchor);
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  Color color = Color::White();
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // Local units per font pixel, and one line's height in local units.
  float unitsPerPixel() const;
  float lineHeight() const;
  Bounds localBounds() const;
  Bounds bounds() const override;
  void CollectDraws(std::vector<render_internal::DrawItem>& out) const override;

 private:
  void Layout() const;

  std::string text_;
  int fontSize_ = kDefaultFontSize;
  TextAnchor anchor_ = TextAnchor::UpperLeft;
  std::shared_ptr<Font> font_;
  mutable std::shared_ptr<Material> material_;  // made on first draw when none was set
  mutable Mesh mesh_;
  mutable Bounds localBounds_;
  mutable bool dirty_ = true;
  mutable std::uint32_t atlasGeneration_ = 0;
};

}  // namespace platform
