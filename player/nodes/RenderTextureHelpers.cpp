/*
 * Plans and takes temporary render textures, and builds quad meshes; the two parts share no state.
 * For textures, Plan turns the wanted size and the device's memory and texture limit into a
 * request, GetTemporary passes that request to the platform's pool, and ReleaseTemporary gives the
 * texture back. BuildQuad fills a new mesh on each call, so a caller can change its copy without
 * affecting other quads.
 */
#include "player/nodes/RenderTextureHelpers.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/SystemInfo.h"

namespace Corvanta::Player::Scene2DNodes {

using platform::RenderTextureFormat;
using platform::SystemInfo;

namespace {

// side × limit / longSide in 64 bits (no overflow for large requests), at least 1.
int ScaledSide(int side, int limit, int longSide) {
  // Multiplying before dividing keeps the fraction: 1000 * 2048 / 4000 = 512, while 2048 / 4000 on
  // its own would truncate to 0.
  const auto scaled = static_cast<std::int64_t>(side) * limit / longSide;
  return static_cast<int>(std::max<std::int64_t>(1, scaled));
}

}  // namespace

RenderTextureHelper::Request RenderTextureHelper::Plan(int width, int height,
                                                       bool forceLowPrecision,
                                                       bool keepPrecision, bool withAlpha) {
  const int memory = SystemInfo::systemMemorySize();
  const bool lowMemory = memory <= kLowMemoryMegabytes;
  const int limit =
      lowMemory ? kLowMemoryMaxSide : std::min(SystemInfo::maxTextureSize(), kMaxSide);

  Request request{width, height, RenderTextureFormat::Default};
  // Without this test a 3000 x 0 request would come out as 2048 x 1 under a limit of 2048, because
  // ScaledSide raises 0 to 1, and the pool would not see the bad size.
  if (width > 0 && height > 0) {
    if (width < height) {
      if (height > limit) {
        request.width = ScaledSide(width, limit, height);
        request.height = limit;
      }
    } else if (width > limit) {
      request.height = ScaledSide(height, limit, width);
      request.width = limit;
    }
  }

  // When both flags are set, forceLowPrecision wins; keepPrecision only cancels the low-memory
  // rule.
  const bool lowPrecision = forceLowPrecision || (lowMemory && !keepPrecision);
  if (lowPrecision) {
    const auto wanted = withAlpha ? RenderTextureFormat::ARGB4444 : RenderTextureFormat::RGB565;
    // The request already holds Default, so an unsupported format needs no further step.
    if (SystemInfo::SupportsRenderTextureFormat(wanted)) request.format = wanted;
  }
  return request;
}

std::shared_ptr<platform::RenderTexture> RenderTextureHelper::GetTemporary(
    int width, int height, bool forceLowPrecision, bool keepPrecision, bool withAlpha) {
  const Request request = Plan(width, height, forceLowPrecision, keepPrecision, withAlpha);
  return platform::RenderTexture::GetTemporary(request.width, request.height, request.format);
}

void RenderTextureHelper::ReleaseTemporary(
    const std::shared_ptr<platform::RenderTexture>& texture) {
  if (texture) platform::RenderTexture::ReleaseTemporary(texture);
}

std::shared_ptr<platform::Mesh> QuadMeshBuilder::BuildQuad(float width, float height,
                                                           platform::Vector2 pivot,
                                                           platform::Vector2 uvMin,
                                                           platform::Vector2 uvMax) {
  auto mesh = std::make_shared<platform::Mesh>();
  // The pivot becomes the origin. A 4 x 2 quad with pivot (0, 1) gets left 0, right 4, bottom -2
  // and top 0, so it hangs down from its top-left corner.
  const float left = -pivot.x * width;
  const float right = (1 - pivot.x) * width;
  const float bottom = -pivot.y * height;
  const float top = (1 - pivot.y) * height;
  mesh->vertices = {{left, bottom, 0}, {right, bottom, 0}, {left, top, 0}, {right, top, 0}};
  mesh->uv = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}};
  // The indices rely on the vertex order above: the triangles share the edge from bottom-right to
  // top-left and, for positive sizes, wind clockwise with y up.
  const std::uint16_t triangles[] = {0, 2, 1, 2, 3, 1};
  mesh->SetIndices(triangles, platform::MeshTopology::Triangles);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace Corvanta::Player::Scene2DNodes
