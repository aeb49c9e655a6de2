#pragma once
// Small vector and matrix types for transforms: Vector2, Vector3, Vector4 and a column-major
// 4x4 matrix that multiplies column vectors (p' = M * p). All arithmetic is single precision.
#include <array>
#include <cmath>

namespace platform {

struct Vector2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
  bool operator==(const Vector3&) const = default;

  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Vector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;
  bool operator==(const Vector4&) const = default;

  Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
};

inline constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// m[column][row].
struct Matrix4x4 {
  std::array<std::array<float, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translation(const Vector3& t);
  static Matrix4x4 Scale(const Vector3& s);
  // Rotation by Euler angles in degrees, applied about z first, then x, then y.
  static Matrix4x4 RotationEulerDegrees(const Vector3& euler);
  // Translation * rotation * scale.
  static Matrix4x4 TRS(const Vector3& t, const Vector3& eulerDegrees, const Vector3& s);

  float At(int row, int column) const { return m[column][row]; }
  float& At(int row, int column) { return m[column][row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(const Vector3& p) const;   // affine: w = 1, no projection divide
  Vector3 MultiplyVector(const Vector3& v) const;  // w = 0
  Vector4 Multiply(const Vector4& v) const;        // the full product, w included
  // General inverse; the identity when the matrix is singular.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transposed() const;
  bool operator==(const Matrix4x4&) const = default;
};

}  // namespace platform
