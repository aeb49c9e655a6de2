/*
 * Turns clip-space triangles and points into horizontal runs of pixels and blends them into the
 * target. Draw stores its arguments in members and projects the vertices into screen_, then hands
 * primitives to Triangle, ClippedTriangle or Point, which rely on that state and so work only
 * within a Draw call. Clipped pieces go back through Triangle, and all covered runs end in Emit,
 * which shades a run into colors_ and stores it. One instance cannot serve two draws at the same
 * time, because both buffers and the members are reused.
 */
#include "platform/render/internal/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/internal/PixelMath.h"
#include "platform/render/internal/SpanKernels.h"

namespace platform::render_internal {

// Sections: vertex set-up; triangles; clipping; points. The span kernels are in SpanKernels.

// ---- vertex set-up ----

namespace {

// Pixels of room around the target inside which triangles are rasterised as they are; beyond
// it they are clipped first (keeps the fixed-point edge functions far from overflow).
constexpr double kGuard = 4096.0;
// Fixed-point steps per pixel; pixel centres fall on whole steps, so x = 10.5 becomes exactly
// 2688.
constexpr double kSubpixel = 256.0;

// Integer division truncates toward zero, so an inexact negative quotient is moved down by one: -3
// / 2 gives -1, then -2.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Infinity minus itself and NaN minus itself are both NaN, which does not equal 0.
inline bool Finite(double v) { return v - v == 0.0; }

}  // namespace

// The buffers only grow, so a smaller draw keeps the earlier capacity. colors_ needs just one
// target row, since a run never leaves its row.
void Rasterizer::Reserve(int width, std::size_t vertices) {
  if (colors_.size() < static_cast<std::size_t>(width)) colors_.resize(static_cast<std::size_t>(width));
  if (screen_.size() < vertices) screen_.resize(vertices);
}

void Rasterizer::Draw(const Target& target, int rowBegin, int rowEnd, const DrawContext& ctx,
                      const Shader::FragmentFunction& fragment, BlendState blend,
                      std::span<const Varyings> vertices, std::span<const std::uint16_t> indices,
                      MeshTopology topology, bool discards, const FusedUnlit* fused) {
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  // The band is cut to the target here, and Triangle and Point test rows only against the band, so
  // this keeps Emit inside the pixel buffer.
  rowBegin = std::max(rowBegin, 0);
  rowEnd = std::min(rowEnd, target.height);
  if (rowBegin >= rowEnd) return;
  target_ = target;
  rowBegin_ = rowBegin;
  rowEnd_ = rowEnd;
  // Only addresses are kept for the context, fragment function and fused inputs, so they have to
  // outlive this call but no longer.
  ctx_ = &ctx;
  fragment_ = &fragment;
  fused_ = fused;
  blend_ = blend;
  discards_ = discards;
  Reserve(target.width, vertices.size());

  const double w = target.width, h = target.height;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Varyings& v = vertices[i];
    ScreenVertex& s = screen_[i];
    const double cw = v.position.w;
    // Cleared first because screen_ is reused: a vertex skipped below would otherwise still look
    // valid from an earlier draw.
    s.valid = false;
    // Written as a negation so that NaN fails as well. A vertex with w at or below zero is
    // dropped, and a triangle using it is skipped whole.
    if (!(cw > 0.0) || !Finite(cw)) continue;
    // Perspective divide, then -1..1 to pixels: x = 0.5 with w = 1 on a target 200 wide gives 0.75
    // × 200 = 150.
    const double x = (static_cast<double>(v.position.x) / cw * 0.5 + 0.5) * w;
    const double y = (static_cast<double>(v.position.y) / cw * 0.5 + 0.5) * h;
    if (!Finite(x) || !Finite(y)) continue;
    // This order is the layout that Emit unpacks by index, so the two have to change together.
    const float a[kAttributes] = {v.uv.x,     v.uv.y,     v.color.r,  v.color.g,  v.color.b,
                                  v.color.a,  v.extra0.x, v.extra0.y, v.extra0.z, v.extra0.w,
                                  v.extra1.x, v.extra1.y, v.extra1.z, v.extra1.w};
    bool ok = true;
    for (float f : a) ok = ok && (f - f == 0.0f);
    if (!ok) continue;
    s.x = x;
    s.y = y;
    std::copy(a, a + kAttributes, s.a);
    s.valid = true;
  }

  const std::size_t n = vertices.size();
  if (topology == MeshTopology::Points) {
    for (std::uint16_t i : indices)
      if (i < n && screen_[i].valid) Point(screen_[i]);
    return;
  }
  // Adding 2 to t, rather than subtracting from the size, avoids unsigned wrap-around on short
  // lists; one or two leftover indices are ignored.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint16_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    const ScreenVertex &a = screen_[i0], &b = screen_[i1], &c = screen_[i2];
    if (!a.valid || !b.valid || !c.valid) continue;
    auto inside = [&](const ScreenVertex& v) {
      return v.x >= -kGuard && v.x <= w + kGuard && v.y >= -kGuard && v.y <= h + kGuard;
    };
    if (inside(a) && inside(b) && inside(c)) {
      Triangle(a, b, c);
    } else {
      ClippedTriangle(a, b, c);
    }
  }
}

// ---- triangles ----

void Rasterizer::Triangle(const ScreenVertex& v0, const ScreenVertex& in1,
                          const ScreenVertex& in2) {
  auto snap = [](double c) { return static_cast<std::int64_t>(std::floor(c * kSubpixel + 0.5)); };
  std::int64_t X0 = snap(v0.x), Y0 = snap(v0.y);
  std::int64_t X1 = snap(in1.x), Y1 = snap(in1.y);
  std::int64_t X2 = snap(in2.x), Y2 = snap(in2.y);
  // Twice the signed area in fixed-point units. Zero means the snapped corners are collinear, and
  // returning then also keeps det below from being zero.
  std::int64_t area = (X1 - X0) * (Y2 - Y0) - (X2 - X0) * (Y1 - Y0);
  if (area == 0) return;
  const ScreenVertex* v1 = &in1;
  const ScreenVertex* v2 = &in2;
  if (area < 0) {  // make it counter-clockwise
    // The vertex pointers move with the coordinates, so each corner keeps its own attributes.
    std::swap(v1, v2);
    std::swap(X1, X2);
    std::swap(Y1, Y2);
    area = -area;
  }

  const std::int64_t W = target_.width;
  const std::int64_t minX = std::min({X0, X1, X2}), maxX = std::max({X0, X1, X2});
  const std::int64_t minY = std::min({Y0, Y1, Y2}), maxY = std::max({Y0, Y1, Y2});
  const std::int64_t half = static_cast<std::int64_t>(kSubpixel) / 2;
  const std::int64_t one = static_cast<std::int64_t>(kSubpixel);
  // First column whose centre, x × 256 + 128, is not left of minX: minX = 300 gives ceil(172 /
  // 256) = 1, centre 384. The other three bounds work the same way.
  const std::int64_t xmin = std::max<std::int64_t>(0, CeilDiv(minX - half, one));
  const std::int64_t xmax = std::min<std::int64_t>(W - 1, FloorDiv(maxX - half, one));
  const std::int64_t ymin = std::max<std::int64_t>(rowBegin_, CeilDiv(minY - half, one));
  const std::int64_t ymax = std::min<std::int64_t>(rowEnd_ - 1, FloorDiv(maxY - half, one));
  if (xmin > xmax || ymin > ymax) return;

  struct Edge {
    std::int64_t ax, ay, dx, dy, threshold;
  };
  const std::int64_t Xs[3] = {X0, X1, X2}, Ys[3] = {Y0, Y1, Y2};
  Edge edges[3];
  for (int e = 0; e < 3; ++e) {
    const int a = e, b = (e + 1) % 3;
    Edge& E = edges[e];
    E.ax = Xs[a];
    E.ay = Ys[a];
    E.dx = Xs[b] - Xs[a];
    E.dy = Ys[b] - Ys[a];
    const bool topLeft = E.dy < 0 || (E.dy == 0 && E.dx < 0);
    // Edge values are integers, so a threshold of 1 means strictly inside. A centre on a shared
    // edge gives 0 in both triangles, but the edge runs in opposite directions in them, so only
    // one accepts it.
    E.threshold = topLeft ? 0 : 1;
  }

  // Attribute planes from the snapped positions: value = a0 + ddx (x - x0) + ddy (y - y0).
  const double fx0 = static_cast<double>(X0) / kSubpixel, fy0 = static_cast<double>(Y0) / kSubpixel;
  const double ex1 = static_cast<double>(X1 - X0) / kSubpixel, ey1 = static_cast<double>(Y1 - Y0) / kSubpixel;
  const double ex2 = static_cast<double>(X2 - X0) / kSubpixel, ey2 = static_cast<double>(Y2 - Y0) / kSubpixel;
  const double det = ex1 * ey2 - ex2 * ey1;
  float a0[kAttributes], ddx[kAttributes], ddy[kAttributes];
  for (int k = 0; k < kAttributes; ++k) {
    const double d1 = static_cast<double>(v1->a[k]) - v0.a[k];
    const double d2 = static_cast<double>(v2->a[k]) - v0.a[k];
    a0[k] = v0.a[k];
    ddx[k] = static_cast<float>((d1 * ey2 - d2 * ey1) / det);
    ddy[k] = static_cast<float>((d2 * ex1 - d1 * ex2) / det);
  }

  float at[kAttributes];
  for (std::int64_t y = ymin; y <= ymax; ++y) {
    const std::int64_t py = y * one + half;
    std::int64_t lo = xmin, hi = xmax;
    bool empty = false;
    for (const Edge& E : edges) {
      // Along this row the edge value is K + A × x, so the covered columns are solved for instead
      // of tested one by one. With A = 512, K = -1000 and threshold 0, lo becomes ceil(1000 / 512)
      // = 2.
      const std::int64_t K = E.dx * (py - E.ay) - E.dy * (half - E.ax);
      const std::int64_t A = -E.dy * one;
      if (A > 0) {
        lo = std::max(lo, CeilDiv(E.threshold - K, A));
      } else if (A < 0) {
        hi = std::min(hi, FloorDiv(K - E.threshold, -A));
      } else if (K < E.threshold) {
        empty = true;
      }
    }
    if (empty || lo > hi) continue;
    // Offset of the first covered pixel's centre from vertex 0, worked out in double before
    // narrowing to float.
    const float cx = static_cast<float>(static_cast<double>(lo) + 0.5 - fx0);
    const float cy = static_cast<float>(static_cast<double>(y) + 0.5 - fy0);
    for (int k = 0; k < kAttributes; ++k) at[k] = a0[k] + ddx[k] * cx + ddy[k] * cy;
    Emit(static_cast<int>(lo), static_cast<int>(y), static_cast<int>(hi - lo + 1), at, ddx);
  }
}

// Callers pass a run already cut to the target, so count fits colors_. The attributes in at belong
// to the first pixel's centre, and step is their change per pixel to the right.
void Rasterizer::Emit(int x, int y, int count, const float* at, const float* step) {
  FragmentSpan s;
  s.x = x;
  s.y = y;
  s.count = count;
  s.uv = {at[0], at[1]};
  s.uvStep = {step[0], step[1]};
  s.color = {at[2], at[3], at[4], at[5]};
  s.colorStep = {step[2], step[3], step[4], step[5]};
  s.extra0 = {at[6], at[7], at[8], at[9]};
  s.extra0Step = {step[6], step[7], step[8], step[9]};
  s.extra1 = {at[10], at[11], at[12], at[13]};
  s.extra1Step = {step[10], step[11], step[12], step[13]};
  std::uint8_t* row = target_.pixels +
                      (static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) +
                       static_cast<std::size_t>(x)) * 4;
  // The kernel returns false for a span it does not take, which then goes through the fragment
  // function.
  if (fused_ && UnlitSpanFused(row, *fused_->texture, s, fused_->materialColor, blend_, target_.format))
    return;
  (*fragment_)(*ctx_, s, colors_.data());
  if (!discards_) {
    BlendSpan(row, colors_.data(), count, blend_, target_.format);
    return;
  }
  // Blend the runs between discarded pixels.
  int start = 0;
  // Runs one past the end so that the last run is flushed too: with 5 pixels and pixel 2
  // discarded, it blends 0..1 and then 3..4.
  for (int i = 0; i <= count; ++i) {
    if (i < count && !IsDiscardedFragment(colors_[static_cast<std::size_t>(i)])) continue;
    if (i > start) BlendSpan(row + static_cast<std::size_t>(start) * 4, colors_.data() + start, i - start, blend_, target_.format);
    start = i + 1;
  }
}

// ---- clipping ----

void Rasterizer::ClippedTriangle(const ScreenVertex& a, const ScreenVertex& b,
                                 const ScreenVertex& c) {
  const double lo[2] = {-kGuard, -kGuard};
  const double hi[2] = {target_.width + kGuard, target_.height + kGuard};
  // Each of the four planes adds at most one corner to a convex polygon, so 7 is the most needed.
  // The two buffers swap roles after each plane.
  ScreenVertex poly[2][12];
  int count = 3;
  poly[0][0] = a;
  poly[0][1] = b;
  poly[0][2] = c;
  int cur = 0;
  for (int plane = 0; plane < 4 && count > 0; ++plane) {
    const int axis = plane / 2;
    const bool isMax = plane % 2 == 1;
    auto dist = [&](const ScreenVertex& v) {
      const double p = axis == 0 ? v.x : v.y;
      return isMax ? hi[axis] - p : p - lo[axis];
    };
    ScreenVertex* in = poly[cur];
    ScreenVertex* out = poly[1 - cur];
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const ScreenVertex& p = in[i];
      const ScreenVertex& q = in[(i + 1) % count];
      const double dp = dist(p), dq = dist(q);
      if (dp >= 0) out[n++] = p;
      if ((dp >= 0) != (dq >= 0)) {
        // Intersect from a fixed end of the edge so that a neighbour sharing it gets the same
        // point.
        const bool pFirst = p.x < q.x || (p.x == q.x && p.y < q.y);
        const ScreenVertex& s = pFirst ? p : q;
        const ScreenVertex& e = pFirst ? q : p;
        const double ds = pFirst ? dp : dq, de = pFirst ? dq : dp;
        // The ends lie on different sides, so the divisor is not zero: ds = 3 and de = -1 give t =
        // 0.75.
        const double t = ds / (ds - de);
        ScreenVertex r;
        r.x = s.x + (e.x - s.x) * t;
        r.y = s.y + (e.y - s.y) * t;
        for (int k = 0; k < kAttributes; ++k)
          r.a[k] = static_cast<float>(s.a[k] + (static_cast<double>(e.a[k]) - s.a[k]) * t);
        r.valid = true;
        out[n++] = r;
      }
    }
    count = n;
    cur = 1 - cur;
  }
  // The clipped polygon is convex, so a fan from its first corner covers it; fewer than three
  // corners draw nothing.
  for (int i = 1; i + 1 < count; ++i) Triangle(poly[cur][0], poly[cur][i], poly[cur][i + 1]);
}

// ---- points ----

void Rasterizer::Point(const ScreenVertex& v) {
  const double fx = std::floor(v.x), fy = std::floor(v.y);
  // Compared as doubles before the casts, since a far-off point may not fit an int.
  if (fx < 0 || fy < rowBegin_ || fx >= target_.width || fy >= rowEnd_) return;
  const float zero[kAttributes] = {};
  // A single pixel needs no steps, so the vertex's attributes are used unchanged.
  Emit(static_cast<int>(fx), static_cast<int>(fy), 1, v.a, zero);
}

}  // namespace platform::render_internal
