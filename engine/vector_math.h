// Sine, cosine, arc tangent and hyperbolic tangent on vectors of doubles (simd.h),
// accurate to about one ulp over the ranges the kernel feeds them:
//   sinCos  |x| <= pi (the envelope filter's omega lies in 0 ... 0.998 pi, in use below 0.2);
//   atan    every finite x and +-inf;
//   tanh    every finite x and +-inf (|x| >= 20 gives +-1 exactly, as tanh rounds there).
// Polynomials only, no tables. The coefficients of atan and expm1 are near-minimax
// fits (Chebyshev) on the reduced ranges; sine and cosine use their Taylor series.
#pragma once

#include "engine/simd.h"

namespace qv {
namespace vmath {
namespace {  // one copy per kernel translation unit (see simd.h)

namespace detail {
// Evaluates c[0] + t c[1] + ... + t^(n-1) c[n-1] for n = 7, 9, 10 or 11 (doubles, or
// vectors made of them beforehand) by Estrin's scheme (pairs, then pairs of pairs with t^2, t^4, t^8): a dependency chain of
// four steps instead of n, so that many evaluations overlap in the processor.
template <class V, class C>
inline V poly(V t, const C (&c)[7]) {
  const V t2 = t * t;
  const V t4 = t2 * t2;
  const V p01 = V(c[0]) + V(c[1]) * t, p23 = V(c[2]) + V(c[3]) * t, p45 = V(c[4]) + V(c[5]) * t;
  return (p01 + p23 * t2) + (p45 + V(c[6]) * t2) * t4;
}
template <class V, class C>
inline V poly(V t, const C (&c)[9]) {
  const V t2 = t * t;
  const V t4 = t2 * t2;
  const V p01 = V(c[0]) + V(c[1]) * t, p23 = V(c[2]) + V(c[3]) * t, p45 = V(c[4]) + V(c[5]) * t;
  const V p67 = V(c[6]) + V(c[7]) * t;
  return ((p01 + p23 * t2) + (p45 + p67 * t2) * t4) + V(c[8]) * (t4 * t4);
}
template <class V, class C>
inline V poly(V t, const C (&c)[10]) {
  const V t2 = t * t;
  const V t4 = t2 * t2;
  const V p01 = V(c[0]) + V(c[1]) * t, p23 = V(c[2]) + V(c[3]) * t, p45 = V(c[4]) + V(c[5]) * t;
  const V p67 = V(c[6]) + V(c[7]) * t, p89 = V(c[8]) + V(c[9]) * t;
  return ((p01 + p23 * t2) + (p45 + p67 * t2) * t4) + p89 * (t4 * t4);
}
template <class V, class C>
inline V poly(V t, const C (&c)[11]) {
  const V t2 = t * t;
  const V t4 = t2 * t2;
  const V t8 = t4 * t4;
  const V p01 = V(c[0]) + V(c[1]) * t, p23 = V(c[2]) + V(c[3]) * t, p45 = V(c[4]) + V(c[5]) * t;
  const V p67 = V(c[6]) + V(c[7]) * t, p89 = V(c[8]) + V(c[9]) * t;
  return ((p01 + p23 * t2) + (p45 + p67 * t2) * t4) + (p89 + V(c[10]) * t2) * t8;
}

// (sin(x) - x) / x^3 as a series in t = x^2, up to x^15: below 1 ulp for |x| <= pi/4.
inline constexpr double kSin[] = {
    -1.0 / 6.0,          1.0 / 120.0,           -1.0 / 5040.0,           1.0 / 362880.0,
    -1.0 / 39916800.0,   1.0 / 6227020800.0,    -1.0 / 1307674368000.0,
};
// (1/2 - (1 - cos x) / x^2) / x^2 as a series in t, up to x^16.
inline constexpr double kCos[] = {
    1.0 / 24.0,          -1.0 / 720.0,          1.0 / 40320.0,          -1.0 / 3628800.0,
    1.0 / 479001600.0,   -1.0 / 87178291200.0,  1.0 / 20922789888000.0,
};
// (atan(r) - r) / r^3 in t = r^2 on 0 <= t <= tan^2(pi/8).
inline constexpr double kAtan[] = {
    -0.333333333333332462497,  0.199999999998984081297, -0.142857142660966179172, 0.111111096365343614425,
    -0.0909085255717604935672, 0.0769105515839314925804, -0.0664961369529166934457, 0.0573633216590764250884,
    -0.0448333462227288607997, 0.0227505269933616720839,
};
// (expm1(r) - r - r^2/2) / r^3 on |r| <= ln(2)/2.
inline constexpr double kExpm1[] = {
    0.166666666666666666667,   0.0416666666666513550254,   0.00833333333333215574798,
    0.00138888889058815424973, 0.000198412698543386114091, 0.0000248015363886907678144,
    0.00000275572800670169795884, 2.7613806861538288093e-7, 2.50955546771111109704e-8,
};

constexpr double kPio4 = 0.785398163397448309616;
constexpr double kPio2Hi = 1.57079632679489655800;  // nearest double to pi/2
constexpr double kPio2Lo = 6.12323399573676588613e-17;
constexpr double kPio4Hi = 0.785398163397448279000;
constexpr double kPio4Lo = 3.06161699786838294307e-17;
constexpr double kTanPio8 = 0.414213562373095048802;
constexpr double kTan3Pio8 = 2.41421356237309504880;
constexpr double kInvLn2 = 1.44269504088896340736;
constexpr double kLn2Hi = 0.6931467056274414;  // low 32 bits zero: k * kLn2Hi is exact
constexpr double kLn2Lo = 4.74932503903167232121e-7;

// Both on |x| <= pi/4.
template <class V>
inline void sinCosKernel(V x, V& s, V& c) {
  const V t = x * x;
  s = x + x * t * poly(t, kSin);
  c = V(1.0) - (t * V(0.5) - t * t * poly(t, kCos));
}
}  // namespace detail

// sin and cos of every lane, |x| <= pi.
template <class V>
inline void sinCos(V x, V& s, V& c) {
  using namespace detail;
  if (!any(greaterThan(abs(x), V(kPio4)))) {
    sinCosKernel(x, s, c);
    return;
  }
  // x = k pi/2 + r with k in -2 ... 2 and |r| <= pi/4.
  const V k = roundNearest(x * V(2.0 / 3.14159265358979323846));
  const V r = (x - k * V(kPio2Hi)) - k * V(kPio2Lo);
  V sr, cr;
  sinCosKernel(r, sr, cr);
  const V odd = equal(abs(k), V(1.0));
  const V two = equal(abs(k), V(2.0));
  const V negative = lessThan(k, V(0.0));
  const V minus = V(-0.0);
  // k = 1: (cr, -sr); k = -1: (-cr, sr); k = +-2: (-sr, -cr).
  const V sOdd = cr ^ (negative & minus);
  const V cOdd = sr ^ select(negative, V(0.0), minus);
  s = select(odd, sOdd, select(two, sr ^ minus, sr));
  c = select(odd, cOdd, select(two, cr ^ minus, cr));
}

// The constants of atan and tanh as vectors, made once before a loop and kept as
// they are (simd::keep): the compiler then holds them in registers or on the stack
// instead of making each again in every pass of the loop.
template <class V>
struct AtanConstants {
  V c[10];
  V tanPio8, tan3Pio8, one, minusOne, zero, pio2Hi, pio2Lo, pio4Hi, pio4Lo;
  AtanConstants()
      : tanPio8(keep(V(detail::kTanPio8))),
        tan3Pio8(keep(V(detail::kTan3Pio8))),
        one(keep(V(1.0))),
        minusOne(keep(V(-1.0))),
        zero(keep(V(0.0))),
        pio2Hi(keep(V(detail::kPio2Hi))),
        pio2Lo(keep(V(detail::kPio2Lo))),
        pio4Hi(keep(V(detail::kPio4Hi))),
        pio4Lo(keep(V(detail::kPio4Lo))) {
    for (int i = 0; i < 10; ++i) c[i] = keep(V(detail::kAtan[i]));
  }
};

template <class V>
struct TanhConstants {
  V c[9];
  V two, twenty, invLn2, ln2Hi, ln2Lo, half, one;
  TanhConstants()
      : two(keep(V(2.0))),
        twenty(keep(V(20.0))),
        invLn2(keep(V(detail::kInvLn2))),
        ln2Hi(keep(V(detail::kLn2Hi))),
        ln2Lo(keep(V(detail::kLn2Lo))),
        half(keep(V(0.5))),
        one(keep(V(1.0))) {
    for (int i = 0; i < 9; ++i) c[i] = keep(V(detail::kExpm1[i]));
  }
};

template <class V>
inline V atan(V x, const AtanConstants<V>& k) {
  using namespace detail;
  const V ax = abs(x);
  const V big = greaterThan(ax, k.tan3Pio8);
  const V mid = greaterThan(ax, k.tanPio8);
  // atan(ax) = offset + atan(r), |r| <= tan(pi/8). Every big lane is also mid:
  // ax - (mid ? 1 : 0) is ax - 1 or exactly ax, (mid ? ax : 0) + 1 is ax + 1 or
  // exactly 1, so two operations take the place of a choice each.
  const V num = select(big, k.minusOne, ax - (mid & k.one));
  const V den = select(big, ax, (mid & ax) + k.one);
  const V offHi = select(big, k.pio2Hi, mid & k.pio4Hi);
  const V offLo = select(big, k.pio2Lo, mid & k.pio4Lo);
  const V r = num / den;
  const V t = r * r;
  const V result = offHi + (r + (r * t * poly(t, k.c) + offLo));
  return result ^ signBit(x);
}

template <class V>
inline V atan(V x) {
  return atan(x, AtanConstants<V>());
}

template <class V>
inline V tanh(V x, const TanhConstants<V>& k) {
  using namespace detail;
  // tanh |x| = e / (e + 2) with e = expm1(2 |x|); e^(2 |x|) = 2^k e^r, |r| <= ln(2)/2.
  const V z = k.two * min(abs(x), k.twenty);
  const V n = roundNearest(z * k.invLn2);
  const V r = (z - n * k.ln2Hi) - n * k.ln2Lo;
  const V r2 = r * r;
  const V er = r + (r2 * k.half + r2 * r * poly(r, k.c));
  const V scale = exp2Int(n);
  const V e = scale * er + (scale - k.one);
  return (e / (e + k.two)) ^ signBit(x);
}

template <class V>
inline V tanh(V x) {
  return tanh(x, TanhConstants<V>());
}

}  // namespace
}  // namespace vmath
}  // namespace qv
