// The kernel's body, included by one translation unit per vector width
// (kernel_sse2.cpp, kernel_avx2.cpp). See kernel.h for the outline.
#pragma once

#include <emmintrin.h>

#include "engine/kernel.h"
#include "engine/simd.h"
#include "engine/vector_math.h"

namespace qv {
namespace kernel_detail {
namespace {  // one copy per kernel translation unit (see simd.h)

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// ---- sample access -------------------------------------------------------------

inline __m128d loadFrame(const float* l, const float* r, int i) {
  return _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(l + i), _mm_load_ss(r + i)));
}
inline __m128d loadFrame(const double* l, const double* r, int i) {
  return _mm_unpacklo_pd(_mm_load_sd(l + i), _mm_load_sd(r + i));
}

// ---- two filter sections side by side (lane 0, lane 1) ------------------------

struct SectionPair {
  __m128d b0, b1, b2, a1, a2, x1, x2, y0, y1, y2, d;  // y0: last output

  SectionPair(const CFilterSection::State& l, const CFilterSection::State& h)
      : b0(_mm_set_pd(h.b0, l.b0)),
        b1(_mm_set_pd(h.b1, l.b1)),
        b2(_mm_set_pd(h.b2, l.b2)),
        a1(_mm_set_pd(h.a1, l.a1)),
        a2(_mm_set_pd(h.a2, l.a2)),
        x1(_mm_set_pd(h.x1, l.x1)),
        x2(_mm_set_pd(h.x2, l.x2)),
        y0(_mm_set_pd(h.y0, l.y0)),
        y1(_mm_set_pd(h.y1, l.y1)),
        y2(_mm_set_pd(h.y2, l.y2)),
        d(_mm_set_pd(h.flipOffset, l.flipOffset)) {}

  // One tick of both: CFilterSection::tick with the sum regrouped so that the
  // recursion waits for one product and one subtraction per tick,
  //   y1' = ((b1 x1 + b0 x0 + b2 x2 + d) - a2 y2) - a1 y1,  y0 = y1' - d
  // (equal to the filter's own order up to rounding).
  __m128d tick(__m128d x, __m128d sign) {
    d = _mm_xor_pd(d, sign);
    const __m128d x0 = _mm_add_pd(x, d);
    __m128d s = _mm_mul_pd(b1, x1);
    s = _mm_add_pd(s, _mm_mul_pd(b0, x0));
    s = _mm_add_pd(s, _mm_mul_pd(b2, x2));
    s = _mm_sub_pd(_mm_add_pd(s, d), _mm_mul_pd(a2, y2));
    const __m128d stored = _mm_sub_pd(s, _mm_mul_pd(a1, y1));
    y0 = _mm_sub_pd(stored, d);
    y2 = y1;
    x2 = x1;
    x1 = x0;
    y1 = stored;
    return y0;
  }

  void storeTo(CFilterSection::State& l, CFilterSection::State& h) const {
    auto put = [](__m128d v, double& lo, double& hi) {
      _mm_store_sd(&lo, v);
      _mm_storeh_pd(&hi, v);
    };
    put(x1, l.x0, h.x0);  // x0 is the last input, as x1 after the tick
    put(x1, l.x1, h.x1);
    put(x2, l.x2, h.x2);
    put(y0, l.y0, h.y0);
    put(y1, l.y1, h.y1);
    put(y2, l.y2, h.y2);
    put(d, l.flipOffset, h.flipOffset);
  }
};

#if defined(__AVX2__)
// Four sections side by side: two pairs, lanes 0-1 and 2-3, each lane exactly as
// SectionPair::tick computes it.
struct SectionQuad {
  __m256d b0, b1, b2, a1, a2, x1, x2, y0, y1, y2, d;

  SectionQuad(const SectionPair& lo, const SectionPair& hi)
      : b0(join(lo.b0, hi.b0)),
        b1(join(lo.b1, hi.b1)),
        b2(join(lo.b2, hi.b2)),
        a1(join(lo.a1, hi.a1)),
        a2(join(lo.a2, hi.a2)),
        x1(join(lo.x1, hi.x1)),
        x2(join(lo.x2, hi.x2)),
        y0(join(lo.y0, hi.y0)),
        y1(join(lo.y1, hi.y1)),
        y2(join(lo.y2, hi.y2)),
        d(join(lo.d, hi.d)) {}

  static __m256d join(__m128d lo, __m128d hi) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1); }

  __m256d tick(__m256d x, __m256d sign) {
    d = _mm256_xor_pd(d, sign);
    const __m256d x0 = _mm256_add_pd(x, d);
    __m256d s = _mm256_mul_pd(b1, x1);
    s = _mm256_add_pd(s, _mm256_mul_pd(b0, x0));
    s = _mm256_add_pd(s, _mm256_mul_pd(b2, x2));
    s = _mm256_sub_pd(_mm256_add_pd(s, d), _mm256_mul_pd(a2, y2));
    const __m256d stored = _mm256_sub_pd(s, _mm256_mul_pd(a1, y1));
    y0 = _mm256_sub_pd(stored, d);
    y2 = y1;
    x2 = x1;
    x1 = x0;
    y1 = stored;
    return y0;
  }

  // The history back into the pairs (their coefficients are unchanged).
  void split(SectionPair& lo, SectionPair& hi) const {
    auto put = [](__m256d v, __m128d& l, __m128d& h) {
      l = _mm256_castpd256_pd128(v);
      h = _mm256_extractf128_pd(v, 1);
    };
    put(x1, lo.x1, hi.x1);
    put(x2, lo.x2, hi.x2);
    put(y0, lo.y0, hi.y0);
    put(y1, lo.y1, hi.y1);
    put(y2, lo.y2, hi.y2);
    put(d, lo.d, hi.d);
  }
};
#endif

// One scalar section (the meter smoother).
struct Section {
  double b0, b1, b2, a1, a2, x0, x1, x2, y0, y1, y2, d;
  explicit Section(const CFilterSection::State& s)
      : b0(s.b0), b1(s.b1), b2(s.b2), a1(s.a1), a2(s.a2), x0(s.x0), x1(s.x1), x2(s.x2), y0(s.y0), y1(s.y1),
        y2(s.y2), d(s.flipOffset) {}
  // CFilterSection::tick, regrouped as in SectionPair::tick.
  double tick(double x) {
    d = -d;
    x0 = x + d;
    const double stored = ((b1 * x1 + b0 * x0 + b2 * x2 + d) - a2 * y2) - a1 * y1;
    y0 = stored - d;
    y2 = y1;
    x2 = x1;
    x1 = x0;
    y1 = stored;
    return y0;
  }
  void storeTo(CFilterSection::State& s) const {
    s.x0 = x0, s.x1 = x1, s.x2 = x2;
    s.y0 = y0, s.y1 = y1, s.y2 = y2;
    s.flipOffset = d;
  }
};

// ---- the dither: two generator steps per frame, then the scaling on vectors ------

template <class V>
inline void ditherPass(NoiseGenerator& noise, int n, KernelScratch& w) {
  const int values = 2 * n;
#if defined(__AVX2__)
  // The three registers side by side, each with its own shifts and mask.
  __m128i s = _mm_set_epi32(0, static_cast<int>(noise.s3), static_cast<int>(noise.s2), static_cast<int>(noise.s1));
  const __m128i shiftA = _mm_set_epi32(0, 6, 2, 9);
  const __m128i shiftB = _mm_set_epi32(0, 8, 7, 6);
  const __m128i shiftC = _mm_set_epi32(0, 17, 20, 13);
  const __m128i mask = _mm_set_epi32(0, 0x1FFFF, 0xFFFFF, 0x1FFF);
  auto step = [&] {
    const __m128i t = _mm_and_si128(_mm_srlv_epi32(_mm_xor_si128(_mm_srlv_epi32(s, shiftA), s), shiftB), mask);
    s = _mm_xor_si128(t, _mm_sllv_epi32(s, shiftC));
    return s;
  };
  // Four steps {a1 a2 a3 0} ... {d1 d2 d3 0} give two frames' values a1^a2^a3 ...
  // d1^d2^d3: transposed, three rows xored, scaled straight from the register.
  const V scale(2.3283064365e-10), two(2.0), one(1.0), level(1e-10);
  for (int i = 0; i < values; i += 4) {
    const __m128i a = step();
    const __m128i b = step();
    const __m128i ab = _mm_unpacklo_epi32(a, b), ab3 = _mm_unpackhi_epi32(a, b);  // a1 b1 a2 b2, a3 b3 0 0
    __m128i cd = _mm_setzero_si128(), cd3 = _mm_setzero_si128();
    if (i + 2 < values) {  // not past the last frame: the registers step exactly twice per frame
      const __m128i c = step();
      const __m128i d = step();
      cd = _mm_unpacklo_epi32(c, d);
      cd3 = _mm_unpackhi_epi32(c, d);
    }
    const __m128i u = _mm_xor_si128(_mm_xor_si128(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd)),
                                    _mm_unpacklo_epi64(ab3, cd3));
    ((V::fromUint32(u) * scale * two - one) * level).store(w.dither + i);
  }
  noise.s1 = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
  noise.s2 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1)));
  noise.s3 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(s, 2)));
#else
  // The registers in the low halves of 64-bit lanes, {s1, s2} and {s3, 0}. The
  // 32 x 32 -> 64-bit multiply by 2^k gives each lane its own shift: s << k in the
  // low half, s >> (32 - k) in the high one. A step is
  //   s' = (((s >> B) ^ (s >> (A + B))) & mask) ^ (s << C)
  // (the generator's ((s >> A) ^ s) >> B with the shift spread). The multiply reads
  // only the low halves, so the high ones may hold anything in between; the
  // unused lane stays 0.
  static_assert(V::kWidth == 2, "two values per frame, one vector");
  __m128i x = _mm_set_epi32(0, static_cast<int>(noise.s2), 0, static_cast<int>(noise.s1));
  __m128i y = _mm_cvtsi32_si128(static_cast<int>(noise.s3));
  const __m128i xByB = _mm_set_epi32(0, 1 << (32 - 7), 0, 1 << (32 - 6));
  const __m128i xByAB = _mm_set_epi32(0, 1 << (32 - 9), 0, 1 << (32 - 15));
  const __m128i xByC = _mm_set_epi32(0, 1 << 20, 0, 1 << 13);
  const __m128i xMask = _mm_set_epi32(0, 0xFFFFF, 0, 0x1FFF);
  const __m128i yByB = _mm_cvtsi32_si128(1 << (32 - 8));
  const __m128i yByAB = _mm_cvtsi32_si128(1 << (32 - 14));
  const __m128i yByC = _mm_cvtsi32_si128(1 << 17);
  const __m128i yMask = _mm_cvtsi32_si128(0x1FFFF);
  auto step = [](__m128i v, __m128i byB, __m128i byAB, __m128i byC, __m128i mask) {
    const __m128i t =
        _mm_and_si128(_mm_srli_epi64(_mm_xor_si128(_mm_mul_epu32(v, byB), _mm_mul_epu32(v, byAB)), 32), mask);
    return _mm_xor_si128(t, _mm_mul_epu32(v, byC));
  };
  const V scale(2.3283064365e-10), two(2.0), one(1.0), level(1e-10);
#pragma GCC unroll 2
  for (int i = 0; i < values; i += 2) {
    x = step(x, xByB, xByAB, xByC, xMask);
    y = step(y, yByB, yByAB, yByC, yMask);
    const __m128i a = _mm_xor_si128(x, y);  // s1 ^ s3 in 32-bit lane 0, s2 in lane 2
    x = step(x, xByB, xByAB, xByC, xMask);
    y = step(y, yByB, yByAB, yByC, yMask);
    const __m128i b = _mm_xor_si128(x, y);
    // {a0 b0 ..} ^ {a2 b2 ..}: the two values of the frame in lanes 0 and 1.
    const __m128i u = _mm_xor_si128(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
    ((V::fromUint32(u) * scale * two - one) * level).store(w.dither + i);
  }
  noise.s1 = static_cast<uint32_t>(_mm_cvtsi128_si32(x));
  noise.s2 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(x, 2)));
  noise.s3 = static_cast<uint32_t>(_mm_cvtsi128_si32(y));
#endif
}

// ---- the input: read as double, non-finite as 0, huge ones limited (vectors) ----

template <class V, typename Sample>
inline void inputPass(const Sample* inL, const Sample* inR, int n, KernelScratch& w) {
  constexpr int W = V::kWidth;
  const V zero(0.0), limit(kSampleLimit), negLimit(-kSampleLimit);
  // x - x is 0 only for finite x.
  auto sanitise = [&](V s) { return min(max(s & equal(s - s, zero), negLimit), limit); };
  int i = 0;
  for (; i + W <= n; i += W)
    storeInterleaved(sanitise(V::loadSamples(inL + i)), sanitise(V::loadSamples(inR + i)), w.input + 2 * i);
  for (; i < n; ++i) {  // the rest, one frame at a time: never read past the host's buffers
    const __m128d s = loadFrame(inL, inR, i);
    _mm_storeu_pd(w.input + 2 * i,
                  _mm_min_pd(_mm_max_pd(_mm_and_pd(s, _mm_cmpeq_pd(_mm_sub_pd(s, s), _mm_setzero_pd())),
                                        _mm_set1_pd(-kSampleLimit)),
                             _mm_set1_pd(kSampleLimit)));
  }
}

// ---- pass 1: smoothing, dither, detector, power averages (frame by frame) -------

inline void detectorPass(KernelState& st, const KernelSettings& k, int n, KernelScratch& w) {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d targets = _mm_set_pd(k.outputGainTarget, k.driveTarget);
  const __m128d smoothing = _mm_set1_pd(0.001);
  const __m128d linkWeight = _mm_set_sd(0.7071);

  __m128d offset = _mm_set1_pd(st.denormalOffset);
  __m128d gains = _mm_set_pd(st.outputGain, st.drive);  // drive low, output gain high
  SectionPair highPass(st.highPassL, st.highPassR);
  SectionPair averages(st.averageA, st.averageB);

  // Drive and output gain, the driven and dithered input; answers x.
  auto drivenInput = [&](int i) {
    offset = _mm_xor_pd(offset, sign);
    gains = _mm_add_pd(gains, _mm_add_pd(_mm_mul_pd(_mm_sub_pd(targets, gains), smoothing), offset));
    _mm_store_sd(w.drive + i, gains);
    _mm_storeh_pd(w.outputGain + i, gains);
    const __m128d s = _mm_loadu_pd(w.input + 2 * i);
    const __m128d x = _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(gains, gains), s), _mm_loadu_pd(w.dither + 2 * i));
    _mm_store_sd(w.xL + i, x);
    _mm_storeh_pd(w.xR + i, x);
    return x;
  };
  // The linked power of the high-passed pair (lane 0).
  auto power = [&](__m128d h) {
    const __m128d h2 = _mm_mul_pd(h, h);
    return _mm_mul_sd(linkWeight, _mm_add_sd(h2, _mm_unpackhi_pd(h2, h2)));
  };

#if defined(__AVX2__)
  // The high-passes of frame i and the power averages of frame i - 1 in one
  // four-lane tick: the averages follow one frame behind.
  __m128d p = power(highPass.tick(drivenInput(0), sign));
  _mm_store_sd(w.power, p);
  if (n > 1) {
    const __m256d sign4 = _mm256_set1_pd(-0.0);
    SectionQuad both(highPass, averages);
#pragma GCC unroll 8
    for (int i = 1; i < n; ++i) {
      const __m128d x = drivenInput(i);
      const __m256d y = both.tick(SectionQuad::join(x, _mm_unpacklo_pd(p, p)), sign4);
      const __m128d a = _mm256_extractf128_pd(y, 1);
      _mm_store_sd(w.averageA + i - 1, a);
      _mm_storeh_pd(w.averageB + i - 1, a);
      p = power(_mm256_castpd256_pd128(y));
      _mm_store_sd(w.power + i, p);
    }
    both.split(highPass, averages);
  }
  const __m128d a = averages.tick(_mm_unpacklo_pd(p, p), sign);
  _mm_store_sd(w.averageA + n - 1, a);
  _mm_storeh_pd(w.averageB + n - 1, a);
#else
#pragma GCC unroll 8
  for (int i = 0; i < n; ++i) _mm_store_sd(w.power + i, power(highPass.tick(drivenInput(i), sign)));

  // The power averages in a loop of their own: fewer live values, no spills on the
  // recursion.
#pragma GCC unroll 8
  for (int i = 0; i < n; ++i) {
    const __m128d a = averages.tick(_mm_load1_pd(w.power + i), sign);
    _mm_store_sd(w.averageA + i, a);
    _mm_storeh_pd(w.averageB + i, a);
  }
#endif

  _mm_store_sd(&st.denormalOffset, offset);
  _mm_store_sd(&st.drive, gains);
  _mm_storeh_pd(&st.outputGain, gains);
  highPass.storeTo(st.highPassL, st.highPassR);
  averages.storeTo(st.averageA, st.averageB);
}

// ---- the envelope filter's ten passes on a rising power, as one affine map -------
//
// Stored outputs Z_j = y_j + d_j of passes j = 1 ... 10 follow
// Z_j = G_j - a1 Z_(j-1) - a2 Z_(j-2), with Z_0 = Y1, Z_-1 = Y2 (the history before
// the frame); h is the impulse response of that recursion. The forcing G_j holds the
// power p (with b0 in pass 1, b0 + b1 in pass 2, all three after), the history X1, X2
// (passes 1 and 2), and the offset f of the filter before the frame: passes 1-4 and 9
// take -f, passes 5-8 and 10 take +f, on their input and on their stored output.

template <class T>
struct RisingMap {
  T y1, y2, x1, x2, k, q;  // Z_10 = y1 Y1 + y2 Y2 + x1 X1 + x2 X2 + k + q f
  T sy1, sy2, sx1, sx2, sk, sq;  // Z_9 likewise
};

template <class T>
inline RisingMap<T> risingMap(T a1, T a2, T b0, T b1, T p) {
  const T zero(0.0), c1(1.0);
  const T na1 = zero - a1, na2 = zero - a2;
  const T h1 = na1;
  const T h2 = na1 * h1 + na2;
  const T h3 = na1 * h2 + na2 * h1;
  const T h4 = na1 * h3 + na2 * h2;
  const T h5 = na1 * h4 + na2 * h3;
  const T h6 = na1 * h5 + na2 * h4;
  const T h7 = na1 * h6 + na2 * h5;
  const T h8 = na1 * h7 + na2 * h6;
  const T h9 = na1 * h8 + na2 * h7;
  const T h10 = na1 * h9 + na2 * h8;
  const T sum6 = c1 + h1 + h2 + h3 + h4 + h5 + h6;
  const T sum7 = sum6 + h7;

  const T b2 = b0;
  const T b01 = b0 + b1;
  const T all = b01 + b2;
  const T e1 = zero - (b0 + c1);
  const T e2 = zero - (b01 + c1);
  const T e34 = zero - (all + c1);
  const T e5 = b0 - b1 - b2 + c1;
  const T e6 = b01 - b2 + c1;
  const T e78 = all + c1;
  const T e9 = b1 + b2 - b0 - c1;
  const T e10 = b0 - b1 + b2 + c1;

  RisingMap<T> m;
  m.y1 = h10;
  m.y2 = na2 * h9;
  m.x1 = h9 * b1 + h8 * b2;
  m.x2 = h9 * b2;
  m.k = p * (all * sum7 + b01 * h8 + b0 * h9);
  m.q = h9 * e1 + h8 * e2 + (h7 + h6) * e34 + h5 * e5 + h4 * e6 + (h3 + h2) * e78 + h1 * e9 + e10;
  m.sy1 = h9;
  m.sy2 = na2 * h8;
  m.sx1 = h8 * b1 + h7 * b2;
  m.sx2 = h8 * b2;
  m.sk = p * (all * sum6 + b01 * h7 + b0 * h8);
  m.sq = h8 * e1 + h7 * e2 + (h6 + h5) * e34 + h4 * e5 + h3 * e6 + (h2 + h1) * e78 + e9;
  return m;
}

// ---- between the passes: the envelope filter's re-tune (vectors) --------------

template <class V>
inline void envelopeCoefficients(const KernelState& st, const KernelSettings& k, int n, KernelScratch& w) {
  constexpr int W = V::kWidth;
  const V floor6(1e-6), c08(0.8), c02(0.2), c1(1.0), c01(0.1), cm2(-2.0), half(0.5), one(1.0);
  // omega = 2 pi (0.7 t / timeConstant) / rate, limited as the cut-off is (0.001 Hz ... 0.499 rate)
  const V omegaPerT(0.7 * kTwoPi / (k.timeConstant * st.envelopeRate));
  const V omegaMin(kTwoPi * 0.001 / st.envelopeRate), omegaMax(kTwoPi * 0.499);
  const V inverseTwoQ(1.0 / (2.0 * st.envelopeQ));

  for (int i = 0; i < n; i += W) {
    // Programme dependence: q = 0.2 pa / pb, t = 4 q / (1 + q) + 0.1.
    const V pa = max(V::load(w.averageA + i), floor6);
    const V pb = max(V::load(w.averageB + i), floor6);
    const V t = c08 * pa / (pb + c02 * pa) + c01;
    const V omega = min(max(t * omegaPerT, omegaMin), omegaMax);

    V sn, cs;
    vmath::sinCos(omega, sn, cs);
    // From here on in the filter's own order: the response near DC hangs on the
    // rounding of 1 - cos and of the quotients.
    const V alpha = sn * inverseTwoQ;
    const V a0 = c1 + alpha;
    (cm2 * cs / a0).store(w.a1 + i);
    ((c1 - alpha) / a0).store(w.a2 + i);
    // b0 = (1 - cos) / 2 / a0 is exactly half of b1: halving commutes with rounding.
    const V b1 = (c1 - cs) / a0;
    b1.store(w.b1 + i);
    (b1 * half).store(w.b0 + i);
    (one / V::load(w.drive + i)).store(w.inverseDrive + i);
  }
}

// ---- pass 2: the envelope (frame by frame) ------------------------------------

inline void envelopePass(KernelState& st, int n, KernelScratch& w) {
  CFilterSection::State& e = st.envelopeFilter;
  double x1 = e.x1, x2 = e.x2, y1 = e.y1, y2 = e.y2, y0 = e.y0, x0 = e.x0, f = e.flipOffset;
  double envelope = st.envelope;
  int i = 0;
  while (i < n) {
    // Falling (or steady) power: one pass, as CFilterSection::tick and in its order
    // (which of one or ten passes follows hangs on the envelope's last bits). A tight loop of
    // its own, left at the first rising frame, keeps its state in registers.
#pragma GCC unroll 8
    for (; i < n; ++i) {
      const double p = w.power[i];
      if (envelope < p) break;
      f = -f;
      x0 = p + f;
      const double b0 = w.b0[i];
      const double out = w.b1[i] * x1 + b0 * x0 + b0 * x2 - w.a1[i] * y1 - w.a2[i] * y2;
      y2 = y1;
      x2 = x1;
      x1 = x0;
      y1 = out + f;
      y0 = out;
      envelope = out > 0.001 ? out : 0.001;
      w.envelope[i] = envelope;
    }
    if (i == n) break;
    // Rising power: ten passes; the offset is flipped four times, so f stays.
    const double p = w.power[i];
    const RisingMap<double> m = risingMap(w.a1[i], w.a2[i], w.b0[i], w.b1[i], p);
    const double z10 = m.y1 * y1 + m.y2 * y2 + m.x1 * x1 + m.x2 * x2 + m.k + m.q * f;
    const double z9 = m.sy1 * y1 + m.sy2 * y2 + m.sx1 * x1 + m.sx2 * x2 + m.sk + m.sq * f;
    x0 = p + f;
    x1 = x0;
    x2 = p - f;
    y2 = z9;
    y1 = z10;
    const double out = z10 - f;
    y0 = out;
    envelope = out > 0.001 ? out : 0.001;
    w.envelope[i] = envelope;
    ++i;
  }
  e.x0 = x0, e.x1 = x1, e.x2 = x2;
  e.y0 = y0, e.y1 = y1, e.y2 = y2;
  e.flipOffset = f;
  st.envelope = envelope;
}

// ---- the ratio curves (vectors) -----------------------------------------------
// The shipped ratio curves, rearranged for vectors; their written-out forms are the
// tests' oracle (tests/support/readable_curves.h, ratioCurve).

template <class V, int Curve>
inline void gainLoop(int n, KernelScratch& w) {
  constexpr int W = V::kWidth;
  const V c1(1.0), c12(1.2);
  const vmath::AtanConstants<V> atanK;
  const vmath::TanhConstants<V> tanhK;
  for (int i = 0; i < n; i += W) {
    const V L = sqrt(V::load(w.envelope + i));
    V g;
    // The curves with their constants gathered (equal to the written-out forms up
    // to rounding).
    switch (Curve) {
      case 0:
        g = V(0.4) + V(0.6) / (c1 + V(0.4) * L);
        break;
      case 1:
        g = V(0.2) + V(0.8) / (c1 + V(0.4) * L);
        break;
      case 2: {  // 0.3 (0.92 atan(1.2 L) / 1.2 + 0.08 L) + 0.7 (0.9 L / (1 + 0.35 L) + 0.1 L), over L
        const V d = c1 + V(0.35) * L;  // the two quotients over one divisor
        g = (V(0.3 * 0.92 / 1.2) * vmath::atan(c12 * L, atanK) * d + V(0.7 * 0.9) * L) / (L * d) +
            V(0.3 * 0.08 + 0.7 * 0.1);
        break;
      }
      case 3: {  // 0.65 (0.95 atan(1.2 L) / 1.2 + 0.05 L) + 0.35 (0.05 L + 0.95 L / (1 + 0.35 L)), over L
        const V d = c1 + V(0.35) * L;
        g = (V(0.65 * 0.95 / 1.2) * vmath::atan(c12 * L, atanK) * d + V(0.35 * 0.95) * L) / (L * d) +
            V(0.65 * 0.05 + 0.35 * 0.05);
        break;
      }
      case 4:  // (0.97 atan(1.2 L) / 1.2 + 0.03 L) / L
        g = V(0.97 / 1.2) * vmath::atan(c12 * L, atanK) / L + V(0.03);
        break;
      case 5:  // 0.5 (0.982 tanh L + 0.018 L) + 0.5 (0.982 atan(1.2 L) / 1.2 + 0.018 L), over L
        g = (V(0.5 * 0.982) * vmath::tanh(L, tanhK) + V(0.5 * 0.982 / 1.2) * vmath::atan(c12 * L, atanK)) / L +
            V(0.5 * 0.018 + 0.5 * 0.018);
        break;
      default:  // 6: (0.99 tanh L + 0.01 L) / L
        g = V(0.99) * vmath::tanh(L, tanhK) / L + V(0.01);
        break;
    }
    g.store(w.gain + i);
  }
}

// One loop per curve: no choice per vector, the curve's constants kept out of the loop.
template <class V>
inline void gainPass(int curve, int n, KernelScratch& w) {
  switch (curve) {
    case 0: return gainLoop<V, 0>(n, w);
    case 1: return gainLoop<V, 1>(n, w);
    case 2: return gainLoop<V, 2>(n, w);
    case 3: return gainLoop<V, 3>(n, w);
    case 4: return gainLoop<V, 4>(n, w);
    case 5: return gainLoop<V, 5>(n, w);
    default: return gainLoop<V, 6>(n, w);
  }
}

// ---- pass 3: gain, valve, output (vectors over interleaved L R) and the meter ---

// The valve stage of one vector (written out as the tests' oracle valveStage in
// tests/support/readable_curves.h).
template <class V>
struct ValveStage {
  V zero, ceiling, slope, negSlope, negCeiling, tiny;
  vmath::AtanConstants<V> atanK;
  vmath::TanhConstants<V> tanhK;
  explicit ValveStage(const KernelSettings& k)
      : zero(keep(V(0.0))),
        ceiling(keep(V(k.valveCeiling))),
        slope(keep(V(k.valveSlope))),
        negSlope(keep(V(-0.64 * k.valveSlope))),
        negCeiling(keep(V(k.valveCeiling / -0.64))),
        tiny(keep(V(1.0 / 268435456.0))) {}  // 2^-28

  V operator()(V y) const {
    // Arc tangent on the positive half-wave, tanh on the negative one; most
    // vectors (of one channel's consecutive samples) hold one sign only.
    const V positive = greaterEqual(y, zero);
    if (all(lessThan(abs(slope * y), tiny)))
      // Both half-waves are linear here to the last bit (atan z and tanh z round to z
      // below 2^-27): silence and the dither take this way, whatever their signs.
      return select(positive, ceiling * (slope * y), negCeiling * (negSlope * y));
    if (all(positive)) return ceiling * vmath::atan(slope * y, atanK);
    if (!any(positive)) return negCeiling * vmath::tanh(negSlope * y, tanhK);
    return select(positive, ceiling * vmath::atan(slope * y, atanK), negCeiling * vmath::tanh(negSlope * y, tanhK));
  }
};

template <class V, typename Sample>
inline void outputPass(KernelState& st, const KernelSettings& k, Sample* outL, Sample* outR, int n,
                       KernelScratch& w) {
  // Gain, valve and output gain of both channels on consecutive samples, a vector
  // of each channel per step: no recursion, so the processor overlaps the long arc
  // tangent and tanh evaluations of many vectors. Outputs are written only here,
  // after every input of the sub-block was read; the right channel after the left
  // (with outR == outL it remains).
  constexpr int W = V::kWidth;
  const int whole = n / W * W;
  // One loop with the valve stage and one without: the stage's constants are made
  // (and held) only where they are used.
  auto run = [&](auto stage) {
    for (int i = 0; i < n; i += W) {
      const V g = V::load(w.gain + i);
      const V yL = stage(g * V::load(w.xL + i));
      const V yR = stage(g * V::load(w.xR + i));
      const V og = V::load(w.outputGain + i), id = V::load(w.inverseDrive + i);
      const V oL = og * (id * yL), oR = og * (id * yR);
      if (i < whole) {
        oL.storeSamples(outL + i);
        oR.storeSamples(outR + i);
      } else {
        oL.store(w.out);
        oR.store(w.out + W);
      }
    }
  };
  if (k.valve)
    run(ValveStage<V>(k));
  else
    run([](V y) { return y; });
  for (int i = whole; i < n; ++i) outL[i] = static_cast<Sample>(w.out[i - whole]);
  for (int i = whole; i < n; ++i) outR[i] = static_cast<Sample>(w.out[W + i - whole]);

  // The meter smoother's recursion.
  Section meter(st.meterSmoother);
  double gain = st.meterGain;
#pragma GCC unroll 8
  for (int i = 0; i < n; ++i) gain = meter.tick(w.gain[i]);
  meter.storeTo(st.meterSmoother);
  st.meterGain = gain;
}

// ---- one sub-block ----------------------------------------------------------------

template <class V, typename Sample>
void runSubBlock(KernelState& st, const KernelSettings& k, const Sample* inL, const Sample* inR, Sample* outL,
                 Sample* outR, int n, KernelScratch& w) noexcept {
  constexpr int W = V::kWidth;
  // Vector passes run to a whole number of vectors; lanes past n hold earlier,
  // finite values and are never used.
  const int nv = (n + W - 1) / W * W;
  inputPass<V>(inL, inR, n, w);
  ditherPass<V>(st.noise, n, w);
  detectorPass(st, k, n, w);
  envelopeCoefficients<V>(st, k, nv, w);
  envelopePass(st, n, w);
  gainPass<V>(k.curve, nv, w);
  outputPass<V>(st, k, outL, outR, n, w);
  // The last re-tune's cut-off, computed as the filter's own re-tune would.
  double pa = w.averageA[n - 1], pb = w.averageB[n - 1];
  if (pa < 1e-6) pa = 1e-6;
  if (pb < 1e-6) pb = 1e-6;
  const double q = 0.2 * pa / pb;
  const double t = 4.0 * q / (1.0 + q) + 0.1;
  st.lastFrequency = 0.7 * t / k.timeConstant;
}

}  // namespace
}  // namespace kernel_detail
}  // namespace qv
