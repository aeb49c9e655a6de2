#pragma once
// The placement of a game object: local position (z is depth), Euler rotation in degrees
// (applied about z, then x, then y) and scale, relative to the parent object. World values are
// computed from the chain of parents on request.
#include "platform/core/Math3D.h"

namespace platform {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  // The parent's transform, or null for a root object.
  Transform* parent() const;

  Vector3 localPosition = {};
  Vector3 localEulerAngles = {};
  Vector3 localScale = {1, 1, 1};

  // Copies the local values (used by cloning).
  void CopyLocalFrom(const Transform& other);

  Matrix4x4 LocalMatrix() const;
  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;

  Vector3 position() const;  // world position
  // Moves the object so that its world position is `world` (keeps rotation and scale).
  void SetPosition(const Vector3& world);
  // Local space of this object -> world, and back.
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  // The world scale as far as one vector can hold it: exact without skew, approximate with
  // rotated non-uniform parents.
  Vector3 lossyScale() const;
  // The rotation part of the chain alone (product of every level's Euler rotation).
  Matrix4x4 WorldRotation() const;

 private:
  GameObject* owner_;
};

}  // namespace platform
