/*
 * Builds, grows and transforms axis-aligned boxes by going from centre and extents to corners and
 * back. Each change ends in FromMinMax, which expects min <= max on each axis for the extents to
 * be non-negative.
 */
#include "platform/render/Bounds.h"

#include <algorithm>

namespace platform {

Bounds Bounds::FromMinMax(const Vector3& mn, const Vector3& mx) {
  return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

void Bounds::Encapsulate(const Vector3& p) {
  const Vector3 mn = min(), mx = max();
  *this = FromMinMax({std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)},
                     {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)});
}

void Bounds::Encapsulate(const Bounds& o) {
  // Two opposite corners are enough, because they carry the other box's extremes on all three
  // axes.
  Encapsulate(o.min());
  Encapsulate(o.max());
}

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 mn = min(), mx = max();
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z &&
         p.z <= mx.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
  const Vector3 mn = min(), mx = max();
  Vector3 lo{}, hi{};
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose max over min for x, y and z: i = 5 is (max, min, max).
    const Vector3 c{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    const Vector3 w = m.MultiplyPoint(c);
    if (i == 0) {
      // The first corner seeds both limits; starting from zero would pull the origin into the box.
      lo = hi = w;
      continue;
    }
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  return FromMinMax(lo, hi);
}

}  // namespace platform
