// C++ ports of three public transition shaders (GLSL, version 1.71.0), with their notices.
//
// The three come from one collection, under its licence:
//   MIT License, Copyright (c) 2017-present gl-transitions contributors.
//
// WaterDrop: Author: Paweł Płóciennik, License: MIT.
// SimpleZoom: Author: 0gust1, License: MIT.
//
// InvertedPageCurl: Author: Hewlett-Packard, License: BSD 3 Clause; adapted by Sergey
// Kosarevsky.
//
//   Copyright (c) 2010 Hewlett-Packard Development Company, L.P. All rights reserved.
//
//   Redistribution and use in source and binary forms, with or without
//   modification, are permitted provided that the following conditions are
//   met:
//
//      * Redistributions of source code must retain the above copyright
//        notice, this list of conditions and the following disclaimer.
//      * Redistributions in binary form must reproduce the above
//        copyright notice, this list of conditions and the following disclaimer
//        in the documentation and/or other materials provided with the
//        distribution.
//      * Neither the name of Hewlett-Packard nor the names of its
//        contributors may be used to endorse or promote products derived from
//        this software without specific prior written permission.
//
//   THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS
//   "AS IS" AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
//   LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR
//   A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT
//   OWNER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL,
//   SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT
//   LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,
//   DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY
//   THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT
//   (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE
//   OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.
#include "player/scene/LibraryTransitions.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Sampling.h"

namespace Corvanta::Player::Scene2D::LibraryTransitions {

using platform::Color;
using platform::Texture;
using platform::Vector2;
using platform::Vector3;

namespace {

Color Sample(const Texture& t, Vector2 uv) { return platform::SampleBilinear(t, uv, platform::TextureWrapMode::Clamp); }

Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float GlslMod(float x, float y) { return x - y * std::floor(x / y); }

// ---------------------------------------------------------------------------------------------
// InvertedPageCurl

constexpr float kMinAmount = -0.16f;
constexpr float kMaxAmount = 1.5f;
constexpr float kPi = 3.141592653589793f;
constexpr float kScale = 512.0f;
constexpr float kSharpness = 3.0f;
constexpr float kCylinderRadius = 1.0f / kPi / 2.0f;

// A GLSL mat3 given column by column, applied to a column vector.
struct Mat3 {
  Vector3 c0, c1, c2;
  Vector3 operator*(const Vector3& v) const {
    return {c0.x * v.x + c1.x * v.y + c2.x * v.z, c0.y * v.x + c1.y * v.y + c2.y * v.z,
            c0.z * v.x + c1.z * v.y + c2.z * v.z};
  }
};

// The old and the new picture at the pixel's own uv.
struct AtP {
  Color from, to;
};

struct Curl {
  const Texture& from;
  const Texture& to;
  float amount;
  float cylinderCenter;
  float cylinderAngle;
  Mat3 rotation;
  Mat3 rrotation;

  Vector3 HitPoint(float hitAngle, Vector3 point) const {
    point.y = hitAngle / (2.0f * kPi);
    return rrotation * point;
  }

  static Color AntiAlias(const Color& color1, const Color& color2, float distance) {
    distance *= kScale;
    if (distance < 0.0f) return color2;
    if (distance > 2.0f) return color1;
    const float dd = std::pow(1.0f - distance / 2.0f, kSharpness);
    return ((color2 - color1) * dd) + color1;
  }

  static float DistanceToEdge(const Vector3& point) {
    float dx = std::fabs(point.x > 0.5f ? 1.0f - point.x : point.x);
    float dy = std::fabs(point.y > 0.5f ? 1.0f - point.y : point.y);
    if (point.x < 0.0f) dx = -point.x;
    if (point.x > 1.0f) dx = point.x - 1.0f;
    if (point.y < 0.0f) dy = -point.y;
    if (point.y > 1.0f) dy = point.y - 1.0f;
    if ((point.x < 0.0f || point.x > 1.0f) && (point.y < 0.0f || point.y > 1.0f)) return std::sqrt(dx * dx + dy * dy);
    return std::min(dx, dy);
  }

  static bool Outside(const Vector3& point) {
    return point.x < 0.0f || point.y < 0.0f || point.x > 1.0f || point.y > 1.0f;
  }

  // `atP` holds the two pictures at p.
  Color SeeThrough(float yc, Vector2 p, const AtP& atP) const {
    const float hitAngle = kPi - (std::acos(std::clamp(yc / kCylinderRadius, -1.0f, 1.0f)) - cylinderAngle);
    const Vector3 point = HitPoint(hitAngle, rotation * Vector3{p.x, p.y, 1.0f});
    if (yc <= 0.0f && Outside(point)) return atP.to;
    if (yc > 0.0f) return atP.from;
    const Color color = Sample(from, {point.x, point.y});
    return AntiAlias(color, Color{0, 0, 0, 0}, DistanceToEdge(point));
  }

  Color SeeThroughWithShadow(float yc, Vector2 p, const Vector3& point, const AtP& atP) const {
    float shadow = DistanceToEdge(point) * 30.0f;
    shadow = (1.0f - shadow) / 3.0f;
    if (shadow < 0.0f) shadow = 0.0f;
    else shadow *= amount;
    Color shadowColor = SeeThrough(yc, p, atP);
    shadowColor.r -= shadow;
    shadowColor.g -= shadow;
    shadowColor.b -= shadow;
    return shadowColor;
  }

  Color Backside(float yc, const Vector3& point) const {
    Color color = Sample(from, {point.x, point.y});
    float gray = (color.r + color.b + color.g) / 15.0f;
    gray += (8.0f / 10.0f) *
            (std::pow(std::max(0.0f, 1.0f - std::fabs(yc / kCylinderRadius)), 2.0f / 10.0f) / 2.0f + (5.0f / 10.0f));
    color.r = color.g = color.b = gray;
    return color;
  }

  Color BehindSurface(float yc, Vector3 point, const AtP& atP) const {
    const float safeAmount = amount >= 0.0f ? std::max(amount, 1e-4f) : std::min(amount, -1e-4f);
    float shado = (1.0f - ((-kCylinderRadius - yc) / safeAmount * 7.0f)) / 6.0f;
    shado *= 1.0f - std::fabs(point.x - 0.5f);

    yc = (-kCylinderRadius - kCylinderRadius - yc);
    // The hit point matters only where yc < 0 (the original works it out everywhere and then
    // drops it): farther behind the curl, no shadow.
    bool shadowed = false;
    if (yc < 0.0f) {
      const float hitAngle = (std::acos(std::clamp(yc / kCylinderRadius, -1.0f, 1.0f)) + cylinderAngle) - kPi;
      point = HitPoint(hitAngle, point);
      shadowed = !Outside(point) && (hitAngle < kPi || amount > 0.5f);
    }
    if (shadowed) {
      const float dx = point.x - 0.5f;
      const float dy = point.y - 0.5f;
      shado = 1.0f - (std::sqrt(dx * dx + dy * dy) / (71.0f / 100.0f));
      const float nyc = -yc / kCylinderRadius;
      shado *= nyc * nyc * nyc;
      shado *= 0.5f;
    } else {
      shado = 0.0f;
    }
    const Color& c = atP.to;
    return {c.r - shado, c.g - shado, c.b - shado, 1.0f};
  }

  Color Transition(Vector2 p, const AtP& atP) const {
    Vector3 point = rotation * Vector3{p.x, p.y, 1.0f};
    const float yc = point.y - cylinderCenter;
    if (yc < -kCylinderRadius) return BehindSurface(yc, point, atP);  // behind the surface
    if (yc > kCylinderRadius) return atP.from;                       // flat surface

    const float hitAngle = (std::acos(std::clamp(yc / kCylinderRadius, -1.0f, 1.0f)) + cylinderAngle) - kPi;
    const float hitAngleMod = GlslMod(hitAngle, 2.0f * kPi);
    if ((hitAngleMod > kPi && amount < 0.5f) || (hitAngleMod > kPi / 2.0f && amount < 0.0f)) {
      return SeeThrough(yc, p, atP);
    }

    point = HitPoint(hitAngle, point);
    if (Outside(point)) return SeeThroughWithShadow(yc, p, point, atP);

    Color color = Backside(yc, point);
    Color otherColor;
    if (yc < 0.0f) {
      const float dx2 = point.x - 0.5f;
      const float dy2 = point.y - 0.5f;
      float shado = 1.0f - (std::sqrt(dx2 * dx2 + dy2 * dy2) / 0.71f);
      const float nyc2 = -yc / kCylinderRadius;
      shado *= nyc2 * nyc2 * nyc2;
      shado *= 0.5f;
      otherColor = Color{0.0f, 0.0f, 0.0f, shado};
    } else {
      otherColor = atP.from;
    }
    color = AntiAlias(color, otherColor, kCylinderRadius - std::fabs(yc));
    const Color cl = SeeThroughWithShadow(yc, p, point, atP);
    const float dist = DistanceToEdge(point);
    return AntiAlias(color, cl, dist);
  }
};

Mat3 CurlRotation() {
  const float angle = 100.0f * kPi / 180.0f;
  const float c = std::cos(-angle);
  const float s = std::sin(-angle);
  return {{c, s, 0}, {-s, c, 0}, {-0.801f, 0.8900f, 1}};
}

Mat3 CurlReverseRotation() {
  const float angle = 100.0f * kPi / 180.0f;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {{c, s, 0}, {-s, c, 0}, {0.98500f, 0.985f, 1}};
}

// Spans are worked in chunks: the pictures at the pixels' own uv come from one row sampler.
constexpr int kChunk = 128;

// Calls pixel(p, atP) for every pixel i of the span, p its uv and atP the pictures there
// (`from` only sampled when wanted), writing out[i].
template <class Pixel>
void ForSpan(const Texture& from, const Texture& to, bool wantFrom, Vector2 uv, Vector2 step, int count, Color* out,
             Pixel pixel) {
  Color fromRow[kChunk], toRow[kChunk];
  for (int first = 0; first < count; first += kChunk) {
    const int n = std::min(kChunk, count - first);
    if (wantFrom) platform::SampleBilinearSpan(from, uv, step, first, n, platform::TextureWrapMode::Clamp, fromRow);
    platform::SampleBilinearSpan(to, uv, step, first, n, platform::TextureWrapMode::Clamp, toRow);
    for (int j = 0; j < n; ++j) {
      const float f = static_cast<float>(first + j);
      const Vector2 p{uv.x + step.x * f, uv.y + step.y * f};
      out[first + j] = pixel(p, AtP{wantFrom ? fromRow[j] : Color{}, toRow[j]});
    }
  }
}

}  // namespace

void InvertedPageCurl(const Texture& from, const Texture& to, float progress, Vector2 uv, Vector2 step, int count,
                      Color* out) {
  static const Mat3 rotation = CurlRotation();
  static const Mat3 rrotation = CurlReverseRotation();
  const float amount = progress * (kMaxAmount - kMinAmount) + kMinAmount;
  const Curl curl{from, to, amount, amount, 2.0f * kPi * amount, rotation, rrotation};
  ForSpan(from, to, true, uv, step, count, out, [&](Vector2 p, const AtP& atP) { return curl.Transition(p, atP); });
}

void WaterDrop(const Texture& from, const Texture& to, float progress, Vector2 uv, Vector2 step, int count,
               Color* out, float amplitude, float speed) {
  ForSpan(from, to, true, uv, step, count, out, [&](Vector2 p, const AtP& atP) {
    const Vector2 dir{p.x - 0.5f, p.y - 0.5f};
    const float dist = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (dist > progress) return Mix(atP.from, atP.to, progress);
    const float wave = std::sin(dist * amplitude - progress * speed);
    const Vector2 offset{dir.x * wave, dir.y * wave};
    return Mix(Sample(from, {p.x + offset.x, p.y + offset.y}), atP.to, progress);
  });
}

void SimpleZoom(const Texture& from, const Texture& to, float progress, Vector2 uv, Vector2 step, int count,
                Color* out, float zoomQuickness) {
  const float nQuick = std::clamp(zoomQuickness, 0.2f, 1.0f);
  const float amount = SmoothStep(0.0f, nQuick, progress);
  const float mix = SmoothStep(nQuick - 0.2f, 1.0f, progress);
  ForSpan(from, to, false, uv, step, count, out, [&](Vector2 p, const AtP& atP) {
    const Vector2 zoomed{0.5f + (p.x - 0.5f) * (1.0f - amount), 0.5f + (p.y - 0.5f) * (1.0f - amount)};
    return Mix(Sample(from, zoomed), atP.to, mix);
  });
}

}  // namespace Corvanta::Player::Scene2D::LibraryTransitions
