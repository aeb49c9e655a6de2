/*
 * Chooses the size and format of a temporary render texture from the device's memory and texture
 * limit, then takes it from the platform's pool. Plan makes the whole decision without touching
 * the pool, and GetTemporary passes its answer on. A texture taken here goes back through
 * ReleaseTemporary.
 */
#include "player/nodes/RenderTextureHelper.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/SystemInfo.h"

namespace Corvanta::Player::Scene2DNodes {

RenderTextureHelper::Request RenderTextureHelper::Plan(int width, int height, bool forceLowPrecision,
                                                       bool keepPrecision, bool withAlpha) {
  const int memory = platform::SystemInfo::systemMemorySize();
  int limit = std::min(platform::SystemInfo::maxTextureSize(), 2048);
  if (memory <= kLowMemoryMB) limit = 1024;
  // In 64 bits: width × limit can pass the int range.
  const auto scaled = [limit](int side, int other) {
    // With a limit of 2048, the short side of a 3000 x 1 request gives 1 * 2048 / 3000 = 0, which
    // is raised to 1.
    return static_cast<int>(std::max<std::int64_t>(1, static_cast<std::int64_t>(side) * limit / other));
  };
  Request r{width, height};
  // Scaling happens only when the longer side is above the limit, and that side is the divisor.
  // With a limit of 2048, 4096 x 1024 becomes 2048 x 512.
  if (width < height && height > limit) {
    r.width = scaled(width, height);
    r.height = limit;
  } else if (width >= height && width > limit) {
    r.height = scaled(height, width);
    r.width = limit;
  }
  // Keeping precision overrides the memory rule but not a forced low precision.
  const bool low = forceLowPrecision || (memory <= kLowMemoryMB && !keepPrecision);
  if (low) {
    const auto format = withAlpha ? platform::RenderTextureFormat::ARGB4444 : platform::RenderTextureFormat::RGB565;
    // Without support the request keeps the Default format it started with.
    if (platform::SystemInfo::SupportsRenderTextureFormat(format)) r.format = format;
  }
  return r;
}

std::shared_ptr<platform::RenderTexture> RenderTextureHelper::GetTemporary(int width, int height, bool forceLowPrecision,
                                                                           bool keepPrecision, bool withAlpha) {
  const Request r = Plan(width, height, forceLowPrecision, keepPrecision, withAlpha);
  return platform::RenderTexture::GetTemporary(r.width, r.height, r.format);
}

void RenderTextureHelper::ReleaseTemporary(const std::shared_ptr<platform::RenderTexture>& texture) {
  if (texture) platform::RenderTexture::ReleaseTemporary(texture);
}

}  // namespace Corvanta::Player::Scene2DNodes
