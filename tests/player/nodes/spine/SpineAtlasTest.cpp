#include "player/nodes/spine/SpineAtlas.h"

#include <gtest/gtest.h>

#include "base/Log.h"

using Corvanta::Player::Spine::Atlas;
using Corvanta::Player::Spine::AtlasRegion;

namespace {

TEST(SpineAtlas, ReadsBothGenerationsOfRegionLines) {
  // Older lines (xy, size, orig, offset, rotate true) and newer ones (bounds, offsets, degrees),
  // with carriage returns and a second page after a blank line.
  const char* text =
      "\r\nhero.png\r\nsize: 128,64\r\nformat: RGBA8888\r\nfilter: Linear,Linear\r\nrepeat: none\r\n"
      "arm\r\n  rotate: true\r\n  xy: 10, 20\r\n  size: 30, 40\r\n  orig: 34, 44\r\n  offset: 1, 3\r\n  index: -1\r\n"
      "\r\npage2.png\r\nsize: 32, 32\r\npma: true\r\nleg\r\n  bounds: 2, 4, 8, 6\r\n  offsets: 1, 2, 10, 9\r\n  rotate: 90\r\n";
  auto atlas = Atlas::Parse(text);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->pages.size(), 2u);
  EXPECT_EQ(atlas->pages[0].name, "hero.png");
  EXPECT_EQ(atlas->pages[0].width, 128);
  EXPECT_EQ(atlas->pages[1].name, "page2.png");
  EXPECT_TRUE(atlas->pages[1].premultipliedAlpha);
  const AtlasRegion* arm = atlas->FindRegion("arm");
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->page, 0);
  EXPECT_EQ(arm->degrees, 90);
  EXPECT_EQ(arm->x, 10);
  EXPECT_EQ(arm->width, 30);
  EXPECT_EQ(arm->originalWidth, 34);
  EXPECT_EQ(arm->offsetY, 3);
  const AtlasRegion* leg = atlas->FindRegion("leg");
  ASSERT_TRUE(leg);
  EXPECT_EQ(leg->page, 1);
  EXPECT_EQ(leg->height, 6);
  EXPECT_EQ(leg->originalHeight, 9);
  EXPECT_EQ(leg->offsetX, 1);
}

TEST(SpineAtlas, MapsPointsOfRotatedAndStrippedRegions) {
  AtlasRegion r;
  r.x = 10;
  r.y = 20;
  r.width = 30;
  r.height = 40;
  float u, v;
  // Unrotated: the packed image's top-left is (x, y), its bottom-right (x + w, y + h).
  r.MapPacked(1, 1, 100, 100, u, v);
  EXPECT_FLOAT_EQ(u, 0.40f);
  EXPECT_FLOAT_EQ(v, 0.60f);
  // Turned 90° counter-clockwise: its top-right corner lands on the footprint's top-left,
  // its top-left on the footprint's bottom-left (footprint 40 wide, 30 high).
  r.degrees = 90;
  r.MapPacked(1, 0, 100, 100, u, v);
  EXPECT_FLOAT_EQ(u, 0.10f);
  EXPECT_FLOAT_EQ(v, 0.20f);
  r.MapPacked(0, 0, 100, 100, u, v);
  EXPECT_FLOAT_EQ(u, 0.10f);
  EXPECT_FLOAT_EQ(v, 0.50f);
  // Stripped: original 40 × 50 with 5 px off the left and 4 off the bottom; the original's
  // bottom-left corner lies outside the packed image by those offsets.
  r.degrees = 0;
  r.originalWidth = 40;
  r.originalHeight = 50;
  r.offsetX = 5;
  r.offsetY = 4;
  r.MapOriginal(0, 1, 100, 100, u, v);
  EXPECT_FLOAT_EQ(u, 0.05f);
  EXPECT_FLOAT_EQ(v, (20.0f + 44.0f) / 100.0f);
}

TEST(SpineAtlas, DamagedTextGivesNullAndALogLine) {
  const char* cases[] = {
      "page.png\nsize: 64, 64\nr\n  bounds: 1, 2, three, 4\n",   // bad number
      "page.png\nsize: 64, 64\nr\n  bounds: 60, 0, 10, 10\n",    // outside the page
      "page.png\nsize: 64, 64\nr\n  xy: 1\n",                    // too few numbers
      "page.png\nsize: 64, 64\nr\n  rotate: 45\n  xy: 0, 0\n",   // not a right angle
      "page.png\nsize: 99999999, 64\n",                         // absurd size
  };
  for (const char* text : cases) {
    base::LogCapture log;
    EXPECT_FALSE(Atlas::Parse(text)) << text;
    EXPECT_EQ(log.Count(base::LogLevel::Error, "Spine atlas"), 1) << text;
  }
}

}  // namespace
