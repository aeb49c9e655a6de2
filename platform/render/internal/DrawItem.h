#pragma once
// One draw as a camera collects it: a submesh with its material, placement and sort data.
#include <cstdint>
#include <string>

#include "platform/core/Math3D.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace platform {
class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture;
}  // namespace platform

namespace platform::render_internal {

struct DrawItem {
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  // A texture that stands in for "_MainTex" (a sprite's), or null.
  const Texture* mainTexture = nullptr;
  bool hasMainTextureOverride = false;
  Color tint = Color::White();  // multiplies the vertex colours
  Matrix4x4 objectToWorld;
  Bounds worldBounds;
  // What drew it, for log lines: the kind of renderer and its object's name (may be null).
  const char* what = "";
  const std::string* objectName = nullptr;
  // Filled by the camera.
  int queue = 0;
  float depth = 0;
  std::uint64_t order = 0;
};

}  // namespace platform::render_internal
