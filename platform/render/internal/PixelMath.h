#pragma once
// Four-lane float vectors for per-pixel work (one pixel's r, g, b, a per vector), the
// conversions to and from RGBA8 that every target store uses, and the integer bilinear filter.
// Element-wise IEEE arithmetic and exact integer arithmetic only, so results are the same on
// every machine; SSE2 is used where the compiler has it, with plain code that gives the same
// values elsewhere.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/Color.h"

namespace platform::render_internal {

typedef float V4 __attribute__((vector_size(16)));
typedef std::int32_t V4i __attribute__((vector_size(16)));

inline V4 Splat(float f) { return V4{f, f, f, f}; }
inline V4 Load(const Color& c) { return V4{c.r, c.g, c.b, c.a}; }
inline Color ToColor(V4 v) { return Color{v[0], v[1], v[2], v[3]}; }
inline V4 Min(V4 a, V4 b) { return a < b ? a : b; }
inline V4 Max(V4 a, V4 b) { return a > b ? a : b; }
#if defined(__clang__)
inline V4 AlphaOf(V4 v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3); }
#else
inline V4 AlphaOf(V4 v) { return __builtin_shuffle(v, V4i{3, 3, 3, 3}); }
#endif

// RGBA8 bytes as 0..255 floats.
inline V4 Unpack255(const std::uint8_t* p) {
#if defined(__SSE2__)
  std::int32_t bits;
  std::memcpy(&bits, p, 4);
  const __m128i zero = _mm_setzero_si128();
  __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero);
  x = _mm_unpacklo_epi16(x, zero);
  return reinterpret_cast<V4>(_mm_cvtepi32_ps(x));
#else
  const V4i i{p[0], p[1], p[2], p[3]};
  return __builtin_convertvector(i, V4);
#endif
}

// Clamps to 0..1 with NaN and infinities as 0, then scales to 0..255 rounded half up.
inline V4i Quantise255(V4 v) {
  const V4 finite = v - v;  // 0 for finite lanes, NaN otherwise
  v = (finite == Splat(0.0f)) ? v : Splat(0.0f);
  v = v > Splat(0.0f) ? v : Splat(0.0f);
  v = v < Splat(1.0f) ? v : Splat(1.0f);
  return __builtin_convertvector(v * Splat(255.0f) + Splat(0.5f), V4i);
}

// Stores four 0..255 lanes as bytes.
inline void Store8(std::uint8_t* p, V4i q) {
#if defined(__SSE2__)
  __m128i x = reinterpret_cast<__m128i>(q);
  x = _mm_packs_epi32(x, x);
  x = _mm_packus_epi16(x, x);
  const std::int32_t bits = _mm_cvtsi128_si32(x);
  std::memcpy(p, &bits, 4);
#else
  p[0] = static_cast<std::uint8_t>(q[0]);
  p[1] = static_cast<std::uint8_t>(q[1]);
  p[2] = static_cast<std::uint8_t>(q[2]);
  p[3] = static_cast<std::uint8_t>(q[3]);
#endif
}

// As Quantise255 and Store8 for lanes known to be finite (the same bytes for those).
inline void StoreFinite255(std::uint8_t* p, V4 v) {
#if defined(__SSE2__)
  __m128 x = _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()), _mm_set1_ps(1.0f));
  x = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  Store8(p, reinterpret_cast<V4i>(_mm_cvttps_epi32(x)));
#else
  Store8(p, Quantise255(v));
#endif
}

// The bilinear filter, as texture units do it: weights in 1/128 steps (wx, wy in 0..127 for the
// second texel of each pair), exact integer sums, the result as 0..255 floats.
//   top = a × (128 − wx) + b × wx, bottom = c × (128 − wx) + d × wx  (a, b the lower row)
//   value = (top × (128 − wy) + bottom × wy) / 16384
inline V4 Bilerp(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                 const std::uint8_t* d, int wx, int wy) {
#if defined(__SSE2__)
  std::int32_t ab[2], cd[2];
  std::memcpy(&ab[0], a, 4);
  std::memcpy(&ab[1], b, 4);
  std::memcpy(&cd[0], c, 4);
  std::memcpy(&cd[1], d, 4);
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ab)), zero);
  __m128i hi = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cd)), zero);
  const __m128i w = _mm_set_epi16(static_cast<short>(wx), static_cast<short>(wx), static_cast<short>(wx),
                                  static_cast<short>(wx), static_cast<short>(128 - wx),
                                  static_cast<short>(128 - wx), static_cast<short>(128 - wx),
                                  static_cast<short>(128 - wx));
  lo = _mm_mullo_epi16(lo, w);
  hi = _mm_mullo_epi16(hi, w);
  const __m128i top = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
  const __m128i bottom = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
  const __m128i pairs = _mm_unpacklo_epi16(top, bottom);
  const __m128i wv = _mm_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(wy) << 16) |
                                                              static_cast<std::uint32_t>(128 - wy)));
  const __m128i sum = _mm_madd_epi16(pairs, wv);
  return reinterpret_cast<V4>(_mm_cvtepi32_ps(sum)) * Splat(1.0f / 16384.0f);
#else
  V4i out;
  for (int k = 0; k < 4; ++k) {
    const int top = a[k] * (128 - wx) + b[k] * wx;
    const int bottom = c[k] * (128 - wx) + d[k] * wx;
    out[k] = top * (128 - wy) + bottom * wy;
  }
  return __builtin_convertvector(out, V4) * Splat(1.0f / 16384.0f);
#endif
}

#if defined(__SSE2__)
// Bilerp of the texel pairs at a (lower row) and c (upper row), each pair adjacent in memory,
// with the weights already spread: wx as (128 − wx) × 4, wx × 4 in 16-bit lanes, wy as the
// 32-bit lanes (wy << 16) | (128 − wy).
inline V4 BilerpAdjacent(const std::uint8_t* a, const std::uint8_t* c, __m128i wx, __m128i wy) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
  __m128i hi = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), zero);
  lo = _mm_mullo_epi16(lo, wx);
  hi = _mm_mullo_epi16(hi, wx);
  const __m128i top = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
  const __m128i bottom = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
  const __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wy);
  return reinterpret_cast<V4>(_mm_cvtepi32_ps(sum)) * Splat(1.0f / 16384.0f);
}

inline __m128i SpreadWx(int wx) {
  return _mm_set_epi16(static_cast<short>(wx), static_cast<short>(wx), static_cast<short>(wx),
                       static_cast<short>(wx), static_cast<short>(128 - wx), static_cast<short>(128 - wx),
                       static_cast<short>(128 - wx), static_cast<short>(128 - wx));
}
inline __m128i SpreadWy(int wy) {
  return _mm_set1_epi32(static_cast<std::int32_t>((static_cast<std::uint32_t>(wy) << 16) |
                                                  static_cast<std::uint32_t>(128 - wy)));
}
#endif

}  // namespace platform::render_internal
