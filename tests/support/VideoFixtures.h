#pragma once
// The clips of tests/fixtures/video/ (made by tools/make-video-fixtures.py) and what a test can
// read off their pictures.
//
// Every clip shows the RGB test pattern: red, green and blue bands from top to bottom, each
// going from black on the left to full on the right (value x * 256 / width). count-1280x720.mp4
// adds a white 64 x 64 square at left edge 64 x (picture index), 40 rows from the top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/media/Texture.h"

namespace testing_video {

inline std::string ClipPath(const std::string& name) {
  return std::string(CORVANTA_SOURCE_DIR) + "/tests/fixtures/video/" + name;
}

inline constexpr int kCountPictures = 20;
inline constexpr float kCountFrameSeconds = 0.1f;

inline bool IsWhite(platform::Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The index of the picture of count-1280x720.mp4 on show, from where its square is; -1 when
// no square (or more than one) is found.
inline int CountPictureIndex(const platform::Texture& t) {
  const int row = t.Height() - 1 - (40 + 32);  // the square's middle row, counted from the bottom
  int found = -1;
  for (int i = 0; i < kCountPictures; ++i) {
    if (IsWhite(t.GetPixel(64 * i + 32, row))) {
      if (found >= 0) return -1;
      found = i;
    }
  }
  return found;
}

// The pattern's colour at texture pixel (x, y), y counted from the bottom, of a picture
// `width` × `height`.
inline platform::Color32 PatternColour(int x, int y, int width, int height) {
  const int top = height - 1 - y;
  const auto c = static_cast<std::uint8_t>(std::min(255, x * 256 / width));
  if (3 * top < height) return {c, 0, 0, 255};
  if (3 * top < 2 * height) return {0, c, 0, 255};
  return {0, 0, c, 255};
}

inline bool Near(platform::Color32 a, platform::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Probes the three bands at a few columns, away from the square and the band edges.
inline void ExpectPattern(const platform::Texture& t, int xOffset = 0, int width = 0) {
  const int w = width > 0 ? width : t.Width();
  const int h = t.Height();
  for (int x : {w / 10, w / 2, w * 9 / 10}) {
    for (int y : {h / 6, h / 2, h - 1 - h / 4}) {
      const platform::Color32 got = t.GetPixel(xOffset + x, y);
      const platform::Color32 want = PatternColour(x, y, w, h);
      EXPECT_TRUE(Near(got, want, 8)) << "pixel " << x << "," << y << ": got " << int(got.r) << " "
                                      << int(got.g) << " " << int(got.b) << " " << int(got.a)
                                      << ", want " << int(want.r) << " " << int(want.g) << " "
                                      << int(want.b);
    }
  }
}

}  // namespace testing_video
