/*
 * Computes world placement by walking the parent chain on each request; nothing is cached, so a
 * changed local value shows in the next call. Points go through the composed matrix or its
 * inverse, while rotation is also composed alone so that scale can be told apart from it.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace platform {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::CopyLocalFrom(const Transform& o) {
  localPosition = o.localPosition;
  localEulerAngles = o.localEulerAngles;
  localScale = o.localScale;
}

Matrix4x4 Transform::LocalMatrix() const {
  return Matrix4x4::TRS(localPosition, localEulerAngles, localScale);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
  Matrix4x4 m = LocalMatrix();
  // Each ancestor multiplies on the left, so a point passes through this object's matrix first and
  // the root's last.
  for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::position() const { return LocalToWorldMatrix().MultiplyPoint({}); }

void Transform::SetPosition(const Vector3& world) {
  Transform* p = parent();
  // localPosition is relative to the parent, so the world point is first taken into the parent's
  // space.
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return LocalToWorldMatrix().MultiplyPoint(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return WorldToLocalMatrix().MultiplyPoint(world);
}

Matrix4x4 Transform::WorldRotation() const {
  Matrix4x4 r = Matrix4x4::RotationEulerDegrees(localEulerAngles);
  for (Transform* p = parent(); p; p = p->parent())
    r = Matrix4x4::RotationEulerDegrees(p->localEulerAngles) * r;
  return r;
}

Vector3 Transform::lossyScale() const {
  // Undo the world rotation from the world rotation-scale matrix; the diagonal is the scale.
  const Matrix4x4 rs = WorldRotation().Transposed() * LocalToWorldMatrix();
  return {rs.At(0, 0), rs.At(1, 1), rs.At(2, 2)};
}

}  // namespace platform
