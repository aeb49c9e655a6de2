#pragma once
// Two small helpers of the scene code.
//
// RenderTextureHelper hands out temporary render textures from the renderer's pool, shrunk to
// what the device can afford: the longer side is at most the device's maximum texture size and
// never more than 2048 (1024 on a device with 1899 MB of memory or less), keeping the aspect
// ratio, and no side is ever shrunk to 0. Low precision (ARGB4444 with alpha, RGB565 without)
// is used when forced, or on a low-memory device unless the caller keeps precision; a format
// the device cannot render into falls back to the default format.
//
// QuadMeshBuilder builds a four-vertex quad of a given size around a pivot (0..1 of the size)
// with a texture rectangle: vertices bottom-left, bottom-right, top-left, top-right and the
// triangles (0, 2, 1), (2, 3, 1).
#include <memory>

#include "platform/core/Math3D.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"

namespace Corvanta::Player::Scene2DNodes {

class RenderTextureHelper {
 public:
  static constexpr int kLowMemoryMegabytes = 1899;
  static constexpr int kMaxSide = 2048;
  static constexpr int kLowMemoryMaxSide = 1024;

  struct Request {
    int width = 0;
    int height = 0;
    platform::RenderTextureFormat format = platform::RenderTextureFormat::Default;
  };

  // The size and format GetTemporary asks the pool for (sizes of 0 or less are passed through,
  // for the pool to refuse with its log line).
  static Request Plan(int width, int height, bool forceLowPrecision, bool keepPrecision,
                      bool withAlpha);
  static std::shared_ptr<platform::RenderTexture> GetTemporary(int width, int height,
                                                               bool forceLowPrecision,
                                                               bool keepPrecision,
                                                               bool withAlpha);
  // Null is ignored.
  static void ReleaseTemporary(const std::shared_ptr<platform::RenderTexture>& texture);
};

class QuadMeshBuilder {
 public:
  static std::shared_ptr<platform::Mesh> BuildQuad(float width, float height,
                                                   platform::Vector2 pivot,
                                                   platform::Vector2 uvMin = {0, 0},
                                                   platform::Vector2 uvMax = {1, 1});
};

}  // namespace Corvanta::Player::Scene2DNodes
