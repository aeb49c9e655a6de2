/*
 * Turns atlas text into a list of pages and their regions, and converts points on a region's image
 * into texture coordinates on its page. Parse walks the text once, keeping the current page and
 * region as state, while the small readers above it turn values into numbers. Bad input raises
 * AtlasError, which Parse catches, so callers get null and a log line instead of an exception. The
 * mapping methods work on the checked regions: MapOriginal undoes the trimming and hands over to
 * MapPacked, which undoes the rotation.
 */
#include "player/nodes/spine/SpineAtlas.h"

#include <charconv>
#include <stdexcept>

#include "base/Log.h"

namespace Corvanta::Player::Spine {

namespace {

// Limits each number ReadInts accepts, in both directions, so sums such as x plus width stay far
// from int overflow.
constexpr int kMaxPixels = 65536;

// The result is a view into the caller's text and is empty for a blank line. Removing '\r' lets
// files with CRLF endings parse the same way.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

struct AtlasError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "a, b, c" into up to 4 integers; exactly `count` are required.
void ReadInts(std::string_view value, int count, int* out, int line) {
  int n = 0;
  size_t pos = 0;
  while (n < count) {
    size_t comma = value.find(',', pos);
    std::string_view part = Trim(value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The end check refuses trailing characters, so "12px" and "1.5" fail instead of being read as
    // 12 and 1. An empty part, as after the comma in "10,", fails too.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v < -kMaxPixels ||
        v > kMaxPixels) {
      throw AtlasError("line " + std::to_string(line) + ": bad number \"" + std::string(part) + "\"");
    }
    out[n++] = v;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (n != count) throw AtlasError("line " + std::to_string(line) + ": expected " + std::to_string(count) + " numbers");
}

int ReadDegrees(std::string_view value, int line) {
  if (value == "true") return 90;
  if (value == "false") return 0;
  int d = 0;
  ReadInts(value, 1, &d, line);
  // Brings the angle into 0 to 359: -90 becomes 270 and 450 becomes 90. MapPacked handles just the
  // quarter turns, so 45 is refused.
  d %= 360;
  if (d < 0) d += 360;
  if (d % 90 != 0) throw AtlasError("line " + std::to_string(line) + ": rotation of " + std::to_string(d) + " degrees");
  return d;
}

}  // namespace

void AtlasRegion::MapPacked(float s, float t, float pageWidth, float pageHeight, float& u, float& v) const {
  // Position in the page of the packed image's point: the image was turned counter-clockwise
  // by `degrees` when packed, so its footprint is height × width for 90 and 270.
  float px, py;
  // Width and height are those of the unturned image. With x 10, y 20, width 100, height 40 and 90
  // degrees, the image's top left (0, 0) lands at (10, 120) and its top right (1, 0) at (10, 20).
  float w = static_cast<float>(width), h = static_cast<float>(height);
  switch (degrees) {
    case 90:  // top edge went to the left edge: (s, t) -> (t, 1 - s)
      px = t * h;
      py = (1 - s) * w;
      break;
    case 180:
      px = (1 - s) * w;
      py = (1 - t) * h;
      break;
    case 270:
      px = (1 - t) * h;
      py = s * w;
      break;
    default:
      px = s * w;
      py = t * h;
      break;
  }
  u = pageWidth > 0 ? (static_cast<float>(x) + px) / pageWidth : 0;
  v = pageHeight > 0 ? (static_cast<float>(y) + py) / pageHeight : 0;
}

void AtlasRegion::MapOriginal(float s, float t, float pageWidth, float pageHeight, float& u, float& v) const {
  float ow = static_cast<float>(originalWidth), oh = static_cast<float>(originalHeight);
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // Offsets are from the left and bottom of the original; t runs down.
  float top = oh - h - offsetY;
  // Example: original 100 by 80, packed 60 by 40, offsets 10 and 15. Then top is 25, and s 0.1, t
  // 0.5 become 0 and 0.375. Points in the trimmed margin fall outside 0 to 1 and are not clamped
  // here.
  float ps = w > 0 ? (s * ow - offsetX) / w : 0;
  float pt = h > 0 ? (t * oh - top) / h : 0;
  MapPacked(ps, pt, pageWidth, pageHeight, u, v);
}

// The first match wins when names repeat; index plays no part. The pointer refers into regions, so
// it must not outlive the atlas or a change to that list.
const AtlasRegion* Atlas::FindRegion(std::string_view name) const {
  for (const auto& r : regions) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

void Atlas::PageSize(int page, int textureWidth, int textureHeight, float& width, float& height) const {
  // Region positions are in the page's declared pixels, so the declared size is preferred: x 256
  // on a 1024 page gives 0.25 even if the texture was loaded at 512. Each dimension falls back to
  // the texture separately.
  const AtlasPage* p = page >= 0 && page < static_cast<int>(pages.size()) ? &pages[page] : nullptr;
  width = static_cast<float>(p && p->width > 0 ? p->width : textureWidth);
  height = static_cast<float>(p && p->height > 0 ? p->height : textureHeight);
}

std::shared_ptr<Atlas> Atlas::Parse(std::string_view text) {
  auto atlas = std::make_shared<Atlas>();
  try {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool expectPage = true;
    bool originalGiven = false;
    // Entries may come in any order, so defaults and bounds are settled once the region is
    // complete.
    auto finishRegion = [&] {
      if (!region) return;
      if (!originalGiven) {
        region->originalWidth = region->width;
        region->originalHeight = region->height;
      }
      const AtlasPage& p = atlas->pages[region->page];
      bool turned = region->degrees == 90 || region->degrees == 270;
      // A quarter turn swaps the footprint: a 100 by 40 region takes 40 across and 100 down. An
      // undeclared page size, 0, skips the upper limit.
      int fw = turned ? region->height : region->width, fh = turned ? region->width : region->height;
      if (region->width < 0 || region->height < 0 || region->x < 0 || region->y < 0 ||
          (p.width > 0 && region->x + fw > p.width) || (p.height > 0 && region->y + fh > p.height)) {
        throw AtlasError("region \"" + region->name + "\" lies outside its page");
      }
      region = nullptr;
    };
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      // Going one past the end stops the loop after a last line that has no newline.
      pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
      ++lineNo;
      std::string_view line = Trim(raw);
      if (line.empty()) {
        finishRegion();
        expectPage = true;
        continue;
      }
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) {
        // The region must be closed before the lists grow, since its pointer refers into one of
        // them.
        finishRegion();
        if (expectPage) {
          atlas->pages.push_back(AtlasPage{std::string(line)});
          page = &atlas->pages.back();
          expectPage = false;
        } else {
          if (!page) throw AtlasError("region before any page");
          atlas->regions.push_back(AtlasRegion{std::string(line), static_cast<int>(atlas->pages.size()) - 1});
          region = &atlas->regions.back();
          originalGiven = false;
        }
        continue;
      }
      std::string_view key = Trim(line.substr(0, colon));
      std::string_view value = Trim(line.substr(colon + 1));
      if (!page) throw AtlasError("line " + std::to_string(lineNo) + ": entry before any page");
      int n[4];
      // The same key can belong to either level: "size" before the first region name sets the
      // page, afterwards the region.
      if (!region) {
        // Page entries; unknown ones (format, filter, repeat, scale) do not change drawing.
        expectPage = false;
        if (key == "size") {
          ReadInts(value, 2, n, lineNo);
          if (n[0] < 0 || n[1] < 0) throw AtlasError("negative page size");
          page->width = n[0];
          page->height = n[1];
        } else if (key == "pma") {
          page->premultipliedAlpha = value == "true";
        }
        continue;
      }
      if (key == "xy") {
        ReadInts(value, 2, n, lineNo);
        region->x = n[0];
        region->y = n[1];
      } else if (key == "size") {
        ReadInts(value, 2, n, lineNo);
        region->width = n[0];
        region->height = n[1];
      } else if (key == "bounds") {
        ReadInts(value, 4, n, lineNo);
        region->x = n[0];
        region->y = n[1];
        region->width = n[2];
        region->height = n[3];
      } else if (key == "orig") {
        ReadInts(value, 2, n, lineNo);
        region->originalWidth = n[0];
        region->originalHeight = n[1];
        originalGiven = true;
      } else if (key == "offset") {
        ReadInts(value, 2, n, lineNo);
        region->offsetX = static_cast<float>(n[0]);
        region->offsetY = static_cast<float>(n[1]);
      } else if (key == "offsets") {
        ReadInts(value, 4, n, lineNo);
        region->offsetX = static_cast<float>(n[0]);
        region->offsetY = static_cast<float>(n[1]);
        region->originalWidth = n[2];
        region->originalHeight = n[3];
        originalGiven = true;
      } else if (key == "rotate") {
        region->degrees = ReadDegrees(value, lineNo);
      } else if (key == "index") {
        ReadInts(value, 1, n, lineNo);
        region->index = n[0];
      }
    }
    // Closes a last region that no blank line followed; otherwise does nothing.
    finishRegion();
  } catch (const AtlasError& e) {
    base::LogError(std::string("Spine atlas: ") + e.what());
    // A partly filled atlas is dropped, never returned.
    return nullptr;
  }
  return atlas;
}

}  // namespace Corvanta::Player::Spine
