#pragma once
// An axis-aligned box given by its centre and extents (half sizes), in whatever space its owner
// says (a mesh's local space, a renderer's world space).
#include "platform/core/Math3D.h"

namespace platform {

struct Bounds {
  Vector3 center;
  Vector3 extents;
  bool operator==(const Bounds&) const = default;

  static Bounds FromMinMax(const Vector3& min, const Vector3& max);
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  // The smallest box holding this one and `point` / `other`.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  // Inclusive of the faces.
  bool Contains(const Vector3& point) const;
  // The axis-aligned box around this box after `m` (all eight corners transformed).
  Bounds Transformed(const Matrix4x4& m) const;
};

}  // namespace platform
