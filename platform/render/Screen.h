#pragma once
// The screen: the target of every camera without a target texture. Headless, it is an RGBA8
// render texture in memory (default 1280 × 720), y up from the bottom-left, that can be read
// back or written as a PNG file; a window back end shows it.
#include <memory>

#include "platform/render/RenderTexture.h"

namespace platform {

class Screen {
 public:
  static int width();
  static int height();
  // Resizes the screen (its content is cleared). Sizes outside 1..SystemInfo::maxTextureSize
  // are refused with a log line (false).
  static bool SetResolution(int width, int height);
  // The screen's pixels.
  static const std::shared_ptr<RenderTexture>& target();
  // Back to 1280 × 720 (tests).
  static void Reset();
};

}  // namespace platform
