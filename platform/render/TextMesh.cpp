/*
 * Lays a string out as textured glyph quads and hands them to a camera as one draw. The setters
 * only mark the layout stale; Layout does the work when localBounds or CollectDraws next needs it,
 * and keeps the mesh and bounds until something changes. Those methods are const yet rewrite
 * mutable members, so one object must not be queried from two threads at once.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>

#include "base/Utf8Cursor.h"
#include "platform/core/GameObject.h"
#include "platform/render/internal/DrawItem.h"

namespace platform {

TextMesh::TextMesh() : font_(Font::Default()) {}

// The mesh, bounds and dirty flag are left at their defaults, so a copy does its own layout at
// first use. Font and material are shared with the source.
TextMesh::TextMesh(const TextMesh& o)
    : Cloneable<TextMesh, Renderer>(o),
      color(o.color),
      text_(o.text_),
      fontSize_(o.fontSize_),
      anchor_(o.anchor_),
      font_(o.font_),
      material_(o.material_) {}

void TextMesh::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void TextMesh::SetFontSize(int size) {
  // The size is replaced before the comparison: passing 0 to an object already at 16 changes
  // nothing and keeps the layout.
  size = size < 1 ? kDefaultFontSize : size;
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void TextMesh::SetAnchor(TextAnchor anchor) {
  if (anchor == anchor_) return;
  anchor_ = anchor;
  dirty_ = true;
}

// Null is accepted: Layout then leaves an empty mesh and CollectDraws adds nothing.
void TextMesh::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  dirty_ = true;
}

// With a font line height of 1.25 per em this gives 0.1 / 1.25 = 0.08. At size 20 a line is 25
// font pixels, so 2 units, which agrees with lineHeight().
float TextMesh::unitsPerPixel() const {
  const float lh = font_ ? font_->lineHeight() : 1.0f;
  return kLineHeightPerFontSize / lh;
}

float TextMesh::lineHeight() const { return kLineHeightPerFontSize * static_cast<float>(fontSize_); }

void TextMesh::Layout() const {
  // Larger sizes are rasterised at the cap and the quads stretched by k; a font size of twice the
  // cap gives k = 2.
  const int rasterSize = std::min(fontSize_, Font::kMaxPixelSize);
  // A new atlas generation also forces a rebuild, because the stored uv values depend on the
  // atlas's size and glyph positions.
  if (!dirty_ && (!font_ || font_->Atlas(rasterSize).generation() == atlasGeneration_)) return;
  dirty_ = false;
  mesh_.vertices.clear();
  mesh_.uv.clear();
  mesh_.indices.clear();
  mesh_.subMeshes.clear();
  if (!font_) {
    localBounds_ = {};
    mesh_.bounds = {};
    return;
  }
  Font& font = *font_;
  const float size = static_cast<float>(fontSize_);
  const float k = size / static_cast<float>(rasterSize);  // raster pixels to font pixels
  const float lineHeightPx = font.lineHeight() * size;
  const float ascenderPx = font.ascender() * size;

  // First pass: every glyph rasterised and every line measured (the atlas may grow meanwhile).
  int lines = 1;
  float maxWidth = 0, width = 0;
  for (std::size_t i = 0; i < text_.size();) {
    const char32_t c = base::NextCodePoint(text_, i);
    if (c == U'\n') {
      maxWidth = std::max(maxWidth, width);
      width = 0;
      ++lines;
      continue;
    }
    width += font.GetGlyph(c, rasterSize).advance * k;
  }
  maxWidth = std::max(maxWidth, width);
  const float blockHeight = lineHeightPx * static_cast<float>(lines);
  // Relies on the order of TextAnchor: MiddleRight is 5, so column 5 % 3 = 2 and row 5 / 3 = 1.
  const int column = static_cast<int>(anchor_) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(anchor_) / 3;     // 0 upper, 1 middle, 2 lower
  // y points up. A block 40 pixels high runs from 0 to -40 for upper, 20 to -20 for middle and 40
  // to 0 for lower.
  const float top = row == 0 ? 0.0f : (row == 1 ? blockHeight * 0.5f : blockHeight);
  auto lineStart = [&](float w) { return column == 0 ? 0.0f : (column == 1 ? -w * 0.5f : -w); };

  // Second pass: quads.
  const GlyphAtlas& atlas = font.Atlas(rasterSize);
  // Recorded after the first pass, so atlas growth caused by this very text does not make the next
  // call lay it out again.
  atlasGeneration_ = atlas.generation();
  const float aw = static_cast<float>(atlas.texture()->Width());
  const float ah = static_cast<float>(atlas.texture()->Height());
  const float upp = unitsPerPixel();
  float minX = 0, maxX = 0;
  bool anyLine = false;
  std::size_t lineBegin = 0;
  for (int line = 0; line < lines; ++line) {
    std::size_t lineEnd = text_.find('\n', lineBegin);
    if (lineEnd == std::string::npos) lineEnd = text_.size();
    float w = 0;
    for (std::size_t i = lineBegin; i < lineEnd;) w += font.GetGlyph(base::NextCodePoint(text_, i), rasterSize).advance * k;
    const float x0 = lineStart(w);
    minX = anyLine ? std::min(minX, x0) : x0;
    maxX = anyLine ? std::max(maxX, x0 + w) : x0 + w;
    anyLine = true;
    // With top 0, ascender 16 and line height 20, the second line's baseline is at -36.
    const float baseline = top - ascenderPx - lineHeightPx * static_cast<float>(line);
    float pen = x0;
    for (std::size_t i = lineBegin; i < lineEnd;) {
      const Glyph& g = font.GetGlyph(base::NextCodePoint(text_, i), rasterSize);
      // A glyph without pixels, such as a space, still moves the pen.
      if (g.width > 0 && g.height > 0) {
        const float gx0 = (pen + static_cast<float>(g.left) * k) * upp;
        const float gx1 = gx0 + static_cast<float>(g.width) * k * upp;
        const float gy1 = (baseline + static_cast<float>(g.top) * k) * upp;
        const float gy0 = gy1 - static_cast<float>(g.height) * k * upp;
        // v0 goes with the quad's lower edge, so atlasY is the glyph's bottom row.
        const float u0 = static_cast<float>(g.atlasX) / aw, v0 = static_cast<float>(g.atlasY) / ah;
        const float u1 = static_cast<float>(g.atlasX + g.width) / aw;
        const float v1 = static_cast<float>(g.atlasY + g.height) / ah;
        const auto base = static_cast<std::uint16_t>(mesh_.vertices.size());
        mesh_.vertices.push_back({gx0, gy0, 0});
        mesh_.vertices.push_back({gx1, gy0, 0});
        mesh_.vertices.push_back({gx0, gy1, 0});
        mesh_.vertices.push_back({gx1, gy1, 0});
        mesh_.uv.push_back({u0, v0});
        mesh_.uv.push_back({u1, v0});
        mesh_.uv.push_back({u0, v1});
        mesh_.uv.push_back({u1, v1});
        for (int j : {0, 2, 1, 2, 3, 1}) mesh_.indices.push_back(static_cast<std::uint16_t>(base + j));
      }
      pen += g.advance * k;
      if (mesh_.vertices.size() > 65532) break;  // 16-bit indices
    }
    lineBegin = lineEnd + 1;
  }
  mesh_.subMeshes.push_back({MeshTopology::Triangles, 0, static_cast<std::uint32_t>(mesh_.indices.size())});
  localBounds_ = Bounds::FromMinMax({minX * upp, (top - blockHeight) * upp, 0}, {maxX * upp, top * upp, 0});
  mesh_.bounds = localBounds_;
}

Bounds TextMesh::localBounds() const {
  Layout();
  return localBounds_;
}

Bounds TextMesh::bounds() const {
  return localBounds().Transformed(transform().LocalToWorldMatrix());
}

void TextMesh::CollectDraws(std::vector<render_internal::DrawItem>& out) const {
  Layout();
  // The null test on the font also guards the Atlas call further down.
  if (!font_ || mesh_.indices.empty()) return;
  if (!material_) material_ = std::make_shared<Material>(Shader::Find(kUnlitTextureShader));
  render_internal::DrawItem item;
  // The item borrows the mesh, material, texture and name, so this object must stay alive and
  // unchanged until the camera has drawn it.
  item.mesh = &mesh_;
  item.material = material_.get();
  // The size is capped as in Layout, so this is the atlas the uv values were computed for.
  item.mainTexture = font_->Atlas(std::min(fontSize_, Font::kMaxPixelSize)).texture().get();
  item.hasMainTextureOverride = true;
  item.tint = color;
  item.objectToWorld = transform().LocalToWorldMatrix();
  item.worldBounds = localBounds_.Transformed(item.objectToWorld);
  item.what = "TextMesh";
  item.objectName = &gameObject().name();
  out.push_back(item);
}

}  // namespace platform
