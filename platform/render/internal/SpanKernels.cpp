#include "platform/render/internal/SpanKernels.h"

#include <algorithm>

#include "platform/render/internal/PixelMath.h"

namespace platform::render_internal {

// Sections: stores; blend factors and operations; BlendSpan; the fused unlit kernel.

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

// ---- stores ----

inline V4i QuantiseScaled(V4 v, float scale) {
  const V4 finite = v - v;
  v = (finite == Splat(0.0f)) ? v : Splat(0.0f);
  v = v > Splat(0.0f) ? v : Splat(0.0f);
  v = v < Splat(1.0f) ? v : Splat(1.0f);
  return __builtin_convertvector(v * Splat(scale) + Splat(0.5f), V4i);
}

template <RenderTextureFormat F>
inline void StoreT(std::uint8_t* p, V4 v) {
  if constexpr (F == RenderTextureFormat::Default) {
    Store8(p, Quantise255(v));
  } else if constexpr (F == RenderTextureFormat::ARGB4444) {
    Store8(p, QuantiseScaled(v, 15.0f) * 17);
  } else {
    const V4i r5 = QuantiseScaled(v, 31.0f);
    const V4i g6 = QuantiseScaled(v, 63.0f);
    p[0] = static_cast<std::uint8_t>((r5[0] * 255 + 15) / 31);
    p[1] = static_cast<std::uint8_t>((g6[1] * 255 + 31) / 63);
    p[2] = static_cast<std::uint8_t>((r5[2] * 255 + 15) / 31);
    p[3] = 255;
  }
}

inline void StoreRuntime(std::uint8_t* p, V4 v, RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::Default:
      StoreT<RenderTextureFormat::Default>(p, v);
      return;
    case RenderTextureFormat::ARGB4444:
      StoreT<RenderTextureFormat::ARGB4444>(p, v);
      return;
    case RenderTextureFormat::RGB565:
      StoreT<RenderTextureFormat::RGB565>(p, v);
      return;
  }
}

// ---- blend factors and operations ----

inline V4 FactorOf(BlendFactor f, V4 s, V4 d) {
  switch (f) {
    case BlendFactor::Zero:
      return Splat(0.0f);
    case BlendFactor::One:
      return Splat(1.0f);
    case BlendFactor::DstColor:
      return d;
    case BlendFactor::SrcColor:
      return s;
    case BlendFactor::OneMinusDstColor:
      return Splat(1.0f) - d;
    case BlendFactor::SrcAlpha:
      return AlphaOf(s);
    case BlendFactor::OneMinusSrcColor:
      return Splat(1.0f) - s;
    case BlendFactor::DstAlpha:
      return AlphaOf(d);
    case BlendFactor::OneMinusDstAlpha:
      return Splat(1.0f) - AlphaOf(d);
    case BlendFactor::SrcAlphaSaturate:
      return Min(AlphaOf(s), Splat(1.0f) - AlphaOf(d));
    case BlendFactor::OneMinusSrcAlpha:
      return Splat(1.0f) - AlphaOf(s);
  }
  return Splat(0.0f);
}

// rgb from the first vector, alpha from the second.
inline V4 WithAlpha(V4 rgb, V4 a) {
  const V4i m{0, 0, 0, -1};
  return reinterpret_cast<V4>((reinterpret_cast<V4i>(rgb) & ~m) | (reinterpret_cast<V4i>(a) & m));
}

// The blend of every state: colour by the factors and the operation, alpha always as
// source + destination × (1 − source alpha).
inline V4 Combine(BlendOp op, BlendFactor sf, BlendFactor df, V4 s, V4 d) {
  const V4 sa = AlphaOf(s);
  if (op == BlendOp::Add) {
    // Lane 3 gets factors 1 and 1 − source alpha, which is the alpha rule.
    const V4 fs = WithAlpha(FactorOf(sf, s, d), Splat(1.0f));
    const V4 fd = WithAlpha(FactorOf(df, s, d), Splat(1.0f) - sa);
    return s * fs + d * fd;
  }
  V4 rgb;
  switch (op) {
    case BlendOp::Min:
      rgb = Min(s, d);
      break;
    case BlendOp::Max:
      rgb = Max(s, d);
      break;
    case BlendOp::Subtract:
      rgb = s * FactorOf(sf, s, d) - d * FactorOf(df, s, d);
      break;
    default:  // ReverseSubtract
      rgb = d * FactorOf(df, s, d) - s * FactorOf(sf, s, d);
      break;
  }
  return WithAlpha(rgb, s + d * (Splat(1.0f) - sa));
}

template <RenderTextureFormat Fmt, BlendFactor S, BlendFactor D, BlendOp O>
void BlendSpanT(std::uint8_t* dst, const Color* src, int count) {
  for (int i = 0; i < count; ++i, dst += 4) {
    const V4 s = Load(src[i]);
    const V4 d = Unpack255(dst) * Splat(kInv255);
    StoreT<Fmt>(dst, Combine(O, S, D, s, d));
  }
}

#if defined(__SSE2__)
// Four pixels at once, one vector per channel ("structure of arrays"), for the states with
// operation Add: every lane sees the operations the one-pixel Combine gives its channel, in
// the same order, so the bytes are the same.
struct Quad4 {
  __m128 r, g, b, a;
};

template <BlendFactor F>
inline __m128 FactorSoA(__m128 sc, __m128 dc, __m128 sa, __m128 da) {
  const __m128 one = _mm_set1_ps(1.0f);
  if constexpr (F == BlendFactor::Zero) return _mm_setzero_ps();
  if constexpr (F == BlendFactor::One) return one;
  if constexpr (F == BlendFactor::DstColor) return dc;
  if constexpr (F == BlendFactor::SrcColor) return sc;
  if constexpr (F == BlendFactor::OneMinusDstColor) return _mm_sub_ps(one, dc);
  if constexpr (F == BlendFactor::SrcAlpha) return sa;
  if constexpr (F == BlendFactor::OneMinusSrcColor) return _mm_sub_ps(one, sc);
  if constexpr (F == BlendFactor::DstAlpha) return da;
  if constexpr (F == BlendFactor::OneMinusDstAlpha) return _mm_sub_ps(one, da);
  if constexpr (F == BlendFactor::SrcAlphaSaturate) {
    // As Min(a, b) = a < b ? a : b.
    const __m128 x = sa, y = _mm_sub_ps(one, da);
    const __m128 m = _mm_cmplt_ps(x, y);
    return _mm_or_ps(_mm_and_ps(m, x), _mm_andnot_ps(m, y));
  }
  if constexpr (F == BlendFactor::OneMinusSrcAlpha) return _mm_sub_ps(one, sa);
  return _mm_setzero_ps();
}

template <BlendFactor S, BlendFactor D>
inline __m128 ChannelSoA(__m128 sc, __m128 dc, __m128 sa, __m128 da) {
  return _mm_add_ps(_mm_mul_ps(sc, FactorSoA<S>(sc, dc, sa, da)),
                    _mm_mul_ps(dc, FactorSoA<D>(sc, dc, sa, da)));
}

inline __m128i QuantiseFiniteSoA(__m128 v) {
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// A channel kept in `levels` + 1 steps (15, 31 or 63) and widened back to 0..255, as StoreT
// stores it: q = trunc(v × levels + 0.5), then (q × 255 + levels / 2) / levels in integers
// (17 q for 15 levels). The integer quotient is taken as trunc(x / levels + 0.5 / levels): the
// exact quotient's fraction is a multiple of 1 / levels, so the half step keeps it at least
// 0.5 / levels from an integer, far more than the float product's error on these small values.
inline __m128i QuantiseLevelsSoA(__m128 v, float levels) {
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128 q = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(levels)), _mm_set1_ps(0.5f))));
  const __m128 wide = _mm_add_ps(_mm_mul_ps(q, _mm_set1_ps(255.0f)), _mm_set1_ps(static_cast<float>(static_cast<int>(levels) / 2)));
  return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(wide, _mm_set1_ps(1.0f / levels)), _mm_set1_ps(0.5f / levels)));
}

template <RenderTextureFormat Fmt>
inline __m128i PackSoA(__m128 r, __m128 g, __m128 b, __m128 a) {
  __m128i cr, cg, cb, ca;
  if constexpr (Fmt == RenderTextureFormat::Default) {
    cr = QuantiseFiniteSoA(r), cg = QuantiseFiniteSoA(g), cb = QuantiseFiniteSoA(b), ca = QuantiseFiniteSoA(a);
  } else if constexpr (Fmt == RenderTextureFormat::ARGB4444) {
    cr = QuantiseLevelsSoA(r, 15), cg = QuantiseLevelsSoA(g, 15), cb = QuantiseLevelsSoA(b, 15);
    ca = QuantiseLevelsSoA(a, 15);
  } else {
    cr = QuantiseLevelsSoA(r, 31), cg = QuantiseLevelsSoA(g, 63), cb = QuantiseLevelsSoA(b, 31);
    ca = _mm_set1_epi32(255);
  }
  return _mm_or_si128(_mm_or_si128(cr, _mm_slli_epi32(cg, 8)),
                      _mm_or_si128(_mm_slli_epi32(cb, 16), _mm_slli_epi32(ca, 24)));
}

// Blends four source pixels (channels 0..255 before the tint, as the samples come) into the
// four destination pixels at p and stores them.
template <RenderTextureFormat Fmt, BlendFactor S, BlendFactor D>
inline void BlendStore4(std::uint8_t* p, const Quad4& texel, V4 tint255) {
  const __m128 k = _mm_set1_ps(1.0f / 16384.0f);
  const __m128 sr = _mm_mul_ps(_mm_mul_ps(texel.r, k), _mm_set1_ps(tint255[0]));
  const __m128 sg = _mm_mul_ps(_mm_mul_ps(texel.g, k), _mm_set1_ps(tint255[1]));
  const __m128 sb = _mm_mul_ps(_mm_mul_ps(texel.b, k), _mm_set1_ps(tint255[2]));
  const __m128 sa = _mm_mul_ps(_mm_mul_ps(texel.a, k), _mm_set1_ps(tint255[3]));
  const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128 inv = _mm_set1_ps(kInv255);
  const __m128 dr = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(px, byte)), inv);
  const __m128 dg = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 8), byte)), inv);
  const __m128 db = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, 16), byte)), inv);
  const __m128 da = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(px, 24)), inv);
  const __m128 r = ChannelSoA<S, D>(sr, dr, sa, da);
  const __m128 g = ChannelSoA<S, D>(sg, dg, sa, da);
  const __m128 b = ChannelSoA<S, D>(sb, db, sa, da);
  const __m128 a = _mm_add_ps(_mm_mul_ps(sa, _mm_set1_ps(1.0f)),
                              _mm_mul_ps(da, _mm_sub_ps(_mm_set1_ps(1.0f), sa)));
  const __m128i out = PackSoA<Fmt>(r, g, b, a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
}

// The integer bilinear sums of one pixel (channels × 16384), as BilerpAdjacent before its
// conversion.
inline __m128i BilerpSums(const std::uint8_t* a, const std::uint8_t* c, __m128i wx, __m128i wy) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
  __m128i hi = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), zero);
  lo = _mm_mullo_epi16(lo, wx);
  hi = _mm_mullo_epi16(hi, wx);
  const __m128i top = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
  const __m128i bottom = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
  return _mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wy);
}
#endif

// One row of the fused kernel: the span's pixels sampled exactly as TextureView::Row::At does,
// with the per-pixel decisions hoisted out of the loop where the whole span allows it.
template <RenderTextureFormat Fmt, BlendFactor S, BlendFactor D, BlendOp O>
void UnlitRowT(std::uint8_t* dst, const TextureView::Row& row, float u0, float du, int count,
               V4 tint255) {
  const int width = row.width();
  const float wf = static_cast<float>(width);
  auto blend = [&](std::uint8_t* p, V4 texel) {
    const V4 s = texel * tint255;
    const V4 d = Unpack255(p) * Splat(kInv255);
    StoreT<Fmt>(p, Combine(O, S, D, s, d));
  };
  // The coordinates of the first and last pixel bound all of them (they move monotonically).
  const float first = u0 * wf - 0.5f;
  const float last = (u0 + du * static_cast<float>(count - 1)) * wf - 0.5f;
  const bool inRange = first > -1.0e9f && first < 1.0e9f && last > -1.0e9f && last < 1.0e9f;
  if (!row.bilinear() || !inRange || row.empty()) {
    for (int i = 0; i < count; ++i, dst += 4) blend(dst, row.At(u0 + du * static_cast<float>(i)));
    return;
  }
  const std::uint8_t* r0 = row.row0();
  const std::uint8_t* r1 = row.row1();
  const int wy = row.wy();
#if defined(__SSE2__)
  static const struct WxTable {
    __m128i w[128];
    WxTable() {
      for (int i = 0; i < 128; ++i) w[i] = SpreadWx(i);
    }
  } kWx;
  const __m128i wyv = SpreadWy(wy);
  // Texels, tint and the blend are finite here, so the store needs no checks.
  auto blendFinite = [&](std::uint8_t* p, V4 texel) {
    const V4 src = texel * tint255;
    const V4 d = Unpack255(p) * Splat(kInv255);
    StoreFinite255(p, Combine(O, S, D, src, d));
  };
#endif
  int i = 0;
#if defined(__SSE2__)
  if constexpr (O == BlendOp::Add) {
    const __m128 u0v = _mm_set1_ps(u0), duv = _mm_set1_ps(du), wfv = _mm_set1_ps(wf);
    const __m128i lastTexel = _mm_set1_epi32(width - 1);
    alignas(16) std::int32_t ts[4], ws[4];
    for (; i + 4 <= count; i += 4, dst += 16) {
      // The coordinates of four pixels as the one-pixel loop below computes each.
      const __m128 fi = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), _mm_set_epi32(3, 2, 1, 0)));
      const __m128 fx = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(u0v, _mm_mul_ps(duv, fi)), wfv), _mm_set1_ps(0.5f));
      __m128i t = _mm_cvttps_epi32(fx);
      t = _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), fx)));
      const __m128 frac = _mm_sub_ps(fx, _mm_cvtepi32_ps(t));
      __m128i w = _mm_cvttps_epi32(_mm_mul_ps(frac, _mm_set1_ps(128.0f)));
      const __m128i over = _mm_cmpgt_epi32(w, _mm_set1_epi32(127));
      t = _mm_sub_epi32(t, over);
      w = _mm_andnot_si128(over, w);
      const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(t, _mm_set1_epi32(-1)), _mm_cmplt_epi32(t, lastTexel));
      if (_mm_movemask_ps(_mm_castsi128_ps(inside)) != 0xF) {
        // Near an edge of the texture: these four one by one.
        for (int k = 0; k < 4; ++k) blend(dst + k * 4, row.At(u0 + du * static_cast<float>(i + k)));
        continue;
      }
      _mm_store_si128(reinterpret_cast<__m128i*>(ts), t);
      _mm_store_si128(reinterpret_cast<__m128i*>(ws), w);
      __m128i sums[4];
      for (int k = 0; k < 4; ++k) sums[k] = BilerpSums(r0 + ts[k] * 4, r1 + ts[k] * 4, kWx.w[ws[k]], wyv);
      // Pixels in rows to channels in rows.
      const __m128i t0 = _mm_unpacklo_epi32(sums[0], sums[1]);  // r0 r1 g0 g1
      const __m128i t1 = _mm_unpacklo_epi32(sums[2], sums[3]);  // r2 r3 g2 g3
      const __m128i t2 = _mm_unpackhi_epi32(sums[0], sums[1]);  // b0 b1 a0 a1
      const __m128i t3 = _mm_unpackhi_epi32(sums[2], sums[3]);  // b2 b3 a2 a3
      const __m128i alpha = _mm_unpackhi_epi64(t2, t3);
      if constexpr (S == BlendFactor::SrcAlpha &&
                    (D == BlendFactor::OneMinusSrcAlpha || D == BlendFactor::One)) {
        // Source alpha 0 leaves the destination as it is (d × 1 + s × 0 stores the same byte,
        // in the low-precision formats too: their bytes quantise back to themselves), so
        // wholly transparent texels are skipped.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
      }
      const Quad4 q{_mm_cvtepi32_ps(_mm_unpacklo_epi64(t0, t1)), _mm_cvtepi32_ps(_mm_unpackhi_epi64(t0, t1)),
                    _mm_cvtepi32_ps(_mm_unpacklo_epi64(t2, t3)), _mm_cvtepi32_ps(alpha)};
      BlendStore4<Fmt, S, D>(dst, q, tint255);
    }
  }
#endif
  for (; i < count; ++i, dst += 4) {
    const float fx = (u0 + du * static_cast<float>(i)) * wf - 0.5f;
    int t = static_cast<int>(fx);
    if (static_cast<float>(t) > fx) --t;
    const float frac = fx - static_cast<float>(t);
    int wx = static_cast<int>(frac * 128.0f);
    if (wx >= 128) {
      ++t;
      wx = 0;
    }
    if (static_cast<unsigned>(t) < static_cast<unsigned>(width - 1)) {
      const std::uint8_t* a = r0 + t * 4;
      const std::uint8_t* c = r1 + t * 4;
#if defined(__SSE2__)
      if constexpr (Fmt == RenderTextureFormat::Default) {
        blendFinite(dst, BilerpAdjacent(a, c, kWx.w[wx], wyv));
      } else {
        blend(dst, BilerpAdjacent(a, c, kWx.w[wx], wyv));
      }
#else
      blend(dst, Bilerp(a, a + 4, c, c + 4, wx, wy));
#endif
    } else {
      blend(dst, row.At(u0 + du * static_cast<float>(i)));
    }
  }
}

using SpanFn = void (*)(std::uint8_t*, const Color*, int);
using RowFn = void (*)(std::uint8_t*, const TextureView::Row&, float, float, int, V4);

// One entry per target format, in the order of RenderTextureFormat.
struct Kernels {
  BlendState state;
  SpanFn blend[3];
  RowFn unlit[3];
};

using F = BlendFactor;
using O = BlendOp;
using Fmt = RenderTextureFormat;

#define CORVANTA_KERNEL(s, d, o)                                                                \
  {{F::s, F::d, O::o},                                                                          \
   {BlendSpanT<Fmt::Default, F::s, F::d, O::o>, BlendSpanT<Fmt::ARGB4444, F::s, F::d, O::o>,      \
    BlendSpanT<Fmt::RGB565, F::s, F::d, O::o>},                                                  \
   {UnlitRowT<Fmt::Default, F::s, F::d, O::o>, UnlitRowT<Fmt::ARGB4444, F::s, F::d, O::o>,        \
    UnlitRowT<Fmt::RGB565, F::s, F::d, O::o>}}
const Kernels kKernels[] = {
    CORVANTA_KERNEL(SrcAlpha, OneMinusSrcAlpha, Add),
    CORVANTA_KERNEL(One, OneMinusSrcAlpha, Add),
    CORVANTA_KERNEL(SrcAlpha, One, Add),
    CORVANTA_KERNEL(One, One, Add),
    CORVANTA_KERNEL(DstColor, OneMinusSrcAlpha, Add),
    CORVANTA_KERNEL(One, Zero, Add),
    CORVANTA_KERNEL(DstColor, Zero, Add),
    CORVANTA_KERNEL(One, OneMinusSrcColor, Add),
};
#undef CORVANTA_KERNEL

const Kernels* Find(BlendState state) {
  for (const Kernels& k : kKernels)
    if (k.state == state) return &k;
  return nullptr;
}

inline bool Finite(float f) { return f - f == 0.0f; }

inline std::size_t FormatIndex(RenderTextureFormat format) {
  static_assert(static_cast<int>(Fmt::Default) == 0 && static_cast<int>(Fmt::ARGB4444) == 1 &&
                static_cast<int>(Fmt::RGB565) == 2);
  return static_cast<std::size_t>(format);
}

}  // namespace

// ---- BlendSpan ----

void BlendSpan(std::uint8_t* dst, const Color* src, int count, BlendState state,
               RenderTextureFormat format) {
  if (const Kernels* k = Find(state)) {
    k->blend[FormatIndex(format)](dst, src, count);
    return;
  }
  for (int i = 0; i < count; ++i, dst += 4) {
    const V4 s = Load(src[i]);
    const V4 d = Unpack255(dst) * Splat(kInv255);
    StoreRuntime(dst, Combine(state.op, state.src, state.dst, s, d), format);
  }
}

void StoreColor(std::uint8_t* dst, const Color& c, RenderTextureFormat format) {
  StoreRuntime(dst, Load(c), format);
}

// ---- the fused unlit kernel ----

bool UnlitSpanFused(std::uint8_t* dst, const TextureView& texture, const FragmentSpan& span,
                    const Color& materialColor, BlendState state, RenderTextureFormat format) {
  if (span.uvStep.y != 0.0f) return false;
  const Color& cs = span.colorStep;
  if (cs.r != 0 || cs.g != 0 || cs.b != 0 || cs.a != 0) return false;
  const Color tint = span.color * materialColor;
  if (!Finite(tint.r) || !Finite(tint.g) || !Finite(tint.b) || !Finite(tint.a)) return false;
  const Kernels* k = Find(state);
  if (!k) return false;
  if (texture.empty()) {
    // As the general path: transparent black fragments, blended.
    const Color clear{};
    for (int i = 0; i < span.count; ++i) BlendSpan(dst + i * 4, &clear, 1, state, format);
    return true;
  }
  const TextureView::Row row(texture, span.uv.y);
  k->unlit[FormatIndex(format)](dst, row, span.uv.x, span.uvStep.x, span.count, Load(tint) * Splat(kInv255));
  return true;
}

}  // namespace platform::render_internal
