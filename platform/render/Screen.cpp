/*
 * Keeps the screen as one shared render texture, created on first use. A change of size swaps in a
 * new texture, so code holding the old pointer keeps the old pixels and must call target() again.
 */
#include "platform/render/Screen.h"

#include "base/Log.h"
#include "platform/render/SystemInfo.h"

namespace platform {

namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

std::shared_ptr<RenderTexture>& TheScreen() {
  static std::shared_ptr<RenderTexture> screen =
      std::make_shared<RenderTexture>(kDefaultWidth, kDefaultHeight, RenderTextureFormat::Default, "Screen");
  return screen;
}

}  // namespace

int Screen::width() { return TheScreen()->Width(); }
int Screen::height() { return TheScreen()->Height(); }

bool Screen::SetResolution(int w, int h) {
  const int limit = SystemInfo::maxTextureSize();
  if (w <= 0 || h <= 0 || w > limit || h > limit) {
    base::LogError("Screen::SetResolution: " + std::to_string(w) + " x " + std::to_string(h) +
                   " refused (1 to " + std::to_string(limit) + ")");
    return false;
  }
  // Asking for the current size keeps the same texture and its pixels.
  if (w == width() && h == height()) return true;
  TheScreen() = std::make_shared<RenderTexture>(w, h, RenderTextureFormat::Default, "Screen");
  return true;
}

// The reference is to the shared slot itself, so it shows the new texture after a resize; a copied
// pointer does not.
const std::shared_ptr<RenderTexture>& Screen::target() { return TheScreen(); }

void Screen::Reset() {
  TheScreen() = std::make_shared<RenderTexture>(kDefaultWidth, kDefaultHeight,
                                                RenderTextureFormat::Default, "Screen");
}

}  // namespace platform
