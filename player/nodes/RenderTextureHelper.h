#pragma once
// Temporary render textures from the renderer's pool, shrunk to what the device affords and in
// a 16-bit format when memory is short. Scene transitions capture the whole scene with them and
// object transitions single objects; whoever takes one gives it back with ReleaseTemporary.
#include <memory>

#include "platform/render/RenderTexture.h"

namespace Corvanta::Player::Scene2DNodes {

class RenderTextureHelper {
 public:
  // Devices with this much memory (MB) or less get 1024-texel textures and low precision.
  static constexpr int kLowMemoryMB = 1899;

  // The size scaled down (aspect kept, integer division) to the limit: the device's largest
  // texture size, at most 2048, or 1024 on a low-memory device; no side becomes 0. Low
  // precision (ARGB4444 with alpha, else RGB565; the default format where the device lacks
  // it) when forced, or on a low-memory device unless `keepPrecision`.
  static std::shared_ptr<platform::RenderTexture> GetTemporary(int width, int height, bool forceLowPrecision,
                                                               bool keepPrecision, bool withAlpha);
  // Null is ignored.
  static void ReleaseTemporary(const std::shared_ptr<platform::RenderTexture>& texture);

  // The size and format GetTemporary would ask the pool for.
  struct Request {
    int width = 0;
    int height = 0;
    platform::RenderTextureFormat format = platform::RenderTextureFormat::Default;
  };
  static Request Plan(int width, int height, bool forceLowPrecision, bool keepPrecision, bool withAlpha);
};

}  // namespace Corvanta::Player::Scene2DNodes
