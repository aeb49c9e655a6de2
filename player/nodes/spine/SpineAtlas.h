#pragma once
// Texture atlas text of skeletons: pages (an image name and its settings) each followed by
// regions (a named rectangle of the page, possibly rotated, with the whitespace that packing
// stripped given as offsets against the original image). Both generations of the text are
// read: "xy"/"size"/"orig"/"offset" lines and "bounds"/"offsets" lines; "rotate" is a boolean
// or degrees counter-clockwise.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvanta::Player::Spine {

struct AtlasPage {
  std::string name;  // image file name as written, e.g. "hero.png"
  int width = 0;     // 0 when the text does not say; the texture's size is used then
  int height = 0;
  bool premultipliedAlpha = false;
};

struct AtlasRegion {
  std::string name;
  int page = 0;  // index into Atlas::pages
  int index = -1;
  // Rectangle of the packed image in the page, in pixels, y down; width and height are those
  // of the image before rotation.
  int x = 0, y = 0, width = 0, height = 0;
  // Whitespace removed by packing: left and bottom offsets, and the original size.
  float offsetX = 0, offsetY = 0;
  int originalWidth = 0, originalHeight = 0;
  int degrees = 0;  // 0, 90, 180 or 270, counter-clockwise in the page

  // Texture coordinates (u right, v down, both 0..1 over the page) of the point (s, t) of the
  // packed image, s across and t down, each 0..1. pageWidth/Height are the page's pixels.
  void MapPacked(float s, float t, float pageWidth, float pageHeight, float& u, float& v) const;
  // The same for a point of the original, unstripped image (mesh texture coordinates).
  void MapOriginal(float s, float t, float pageWidth, float pageHeight, float& u, float& v) const;
};

class Atlas {
 public:
  // Null and a log line for damaged text (a region before any page, a bad number, a region
  // outside its page, a size of more than 65536 pixels).
  static std::shared_ptr<Atlas> Parse(std::string_view text);

  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;

  const AtlasRegion* FindRegion(std::string_view name) const;
  // The page's size for texture coordinates: the text's size, else the given texture size.
  void PageSize(int page, int textureWidth, int textureHeight, float& width, float& height) const;
};

}  // namespace Corvanta::Player::Spine
