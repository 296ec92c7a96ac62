// Thin value types over the x86 vector registers, so that the block stages of
// the kernel are written once and compiled for two widths: D2 (SSE2, every
// target, also the 32-bit build) and D4 (AVX2, x86-64 only, compiled in its own
// translation unit with -mavx2 and chosen at run time).
//
// Only IEEE basic operations are used (+ - * / sqrt min max): each lane rounds
// exactly as the scalar expression written in the same order would.
#pragma once

#include <cstdint>
#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace qv {
namespace simd {
// Internal linkage: each kernel translation unit has its own copy, compiled for its
// own instruction set.
namespace {

// ---- two doubles (SSE2) ------------------------------------------------------
struct D2 {
  static constexpr int kWidth = 2;
  __m128d v;

  D2() = default;
  D2(__m128d x) : v(x) {}
  D2(double x) : v(_mm_set1_pd(x)) {}

  static D2 load(const double* p) { return _mm_loadu_pd(p); }
  void store(double* p) const { _mm_storeu_pd(p, v); }
  // Two consecutive samples, rounded to the buffer's precision. A float buffer
  // is only 4-byte aligned: the 8 bytes move as one unaligned 64-bit integer.
  void storeSamples(float* p) const {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
  }
  void storeSamples(double* p) const { _mm_storeu_pd(p, v); }
  // Two consecutive samples (unaligned, as above).
  static D2 loadSamples(const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }
  static D2 loadSamples(const double* p) { return _mm_loadu_pd(p); }
  // Unsigned 32-bit integers (the low two lanes of u), exactly.
  static D2 fromUint32(__m128i u) {
    const __m128i flipped = _mm_xor_si128(u, _mm_set1_epi32(INT32_MIN));
    return _mm_add_pd(_mm_cvtepi32_pd(flipped), _mm_set1_pd(2147483648.0));
  }
};

inline D2 operator+(D2 a, D2 b) { return _mm_add_pd(a.v, b.v); }
inline D2 operator-(D2 a, D2 b) { return _mm_sub_pd(a.v, b.v); }
inline D2 operator*(D2 a, D2 b) { return _mm_mul_pd(a.v, b.v); }
inline D2 operator/(D2 a, D2 b) { return _mm_div_pd(a.v, b.v); }
inline D2 operator&(D2 a, D2 b) { return _mm_and_pd(a.v, b.v); }
inline D2 operator|(D2 a, D2 b) { return _mm_or_pd(a.v, b.v); }
inline D2 operator^(D2 a, D2 b) { return _mm_xor_pd(a.v, b.v); }
inline D2 min(D2 a, D2 b) { return _mm_min_pd(a.v, b.v); }  // b when either is NaN
inline D2 max(D2 a, D2 b) { return _mm_max_pd(a.v, b.v); }  // b when either is NaN
inline D2 sqrt(D2 a) { return _mm_sqrt_pd(a.v); }
inline D2 lessThan(D2 a, D2 b) { return _mm_cmplt_pd(a.v, b.v); }
inline D2 greaterThan(D2 a, D2 b) { return _mm_cmpgt_pd(a.v, b.v); }
inline D2 greaterEqual(D2 a, D2 b) { return _mm_cmpge_pd(a.v, b.v); }
inline D2 equal(D2 a, D2 b) { return _mm_cmpeq_pd(a.v, b.v); }
// mask ? a : b, for masks from the comparisons above.
inline D2 select(D2 mask, D2 a, D2 b) { return _mm_or_pd(_mm_and_pd(mask.v, a.v), _mm_andnot_pd(mask.v, b.v)); }
inline bool any(D2 mask) { return _mm_movemask_pd(mask.v) != 0; }
inline bool all(D2 mask) { return _mm_movemask_pd(mask.v) == 3; }
// {l0, r0, l1, r1} to out[0..3].
inline void storeInterleaved(D2 l, D2 r, double* out) {
  _mm_storeu_pd(out, _mm_unpacklo_pd(l.v, r.v));
  _mm_storeu_pd(out + 2, _mm_unpackhi_pd(l.v, r.v));
}
inline D2 abs(D2 a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
inline D2 signBit(D2 a) { return _mm_and_pd(_mm_set1_pd(-0.0), a.v); }
// Nearest integer of each lane (|a| < 2^31), as a double.
inline D2 roundNearest(D2 a) { return _mm_cvtepi32_pd(_mm_cvtpd_epi32(a.v)); }
// 2^k for integral k in -1022 ... 1023.
inline D2 exp2Int(D2 k) {
  const __m128i ki = _mm_unpacklo_epi32(_mm_cvtpd_epi32(k.v), _mm_setzero_si128());
  const __m128i bits = _mm_slli_epi64(_mm_add_epi64(ki, _mm_set1_epi64x(1023)), 52);
  return _mm_castsi128_pd(bits);
}

// A value as it is, opaque to the compiler: a constant made before a loop stays
// made (in a register, or spilled once) instead of being made again in the loop.
inline D2 keep(D2 a) {
  __asm__("" : "+x"(a.v));
  return a;
}

#if defined(__AVX2__)
// ---- four doubles (AVX2) -----------------------------------------------------
struct D4 {
  static constexpr int kWidth = 4;
  __m256d v;

  D4() = default;
  D4(__m256d x) : v(x) {}
  D4(double x) : v(_mm256_set1_pd(x)) {}

  static D4 load(const double* p) { return _mm256_loadu_pd(p); }
  void store(double* p) const { _mm256_storeu_pd(p, v); }
  void storeSamples(float* p) const { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  void storeSamples(double* p) const { _mm256_storeu_pd(p, v); }
  static D4 loadSamples(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static D4 loadSamples(const double* p) { return _mm256_loadu_pd(p); }
  static D4 fromUint32(const uint32_t* p) { return fromUint32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
  static D4 fromUint32(__m128i u) {
    const __m128i flipped = _mm_xor_si128(u, _mm_set1_epi32(INT32_MIN));
    return _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
  }
};

inline D4 operator+(D4 a, D4 b) { return _mm256_add_pd(a.v, b.v); }
inline D4 operator-(D4 a, D4 b) { return _mm256_sub_pd(a.v, b.v); }
inline D4 operator*(D4 a, D4 b) { return _mm256_mul_pd(a.v, b.v); }
inline D4 operator/(D4 a, D4 b) { return _mm256_div_pd(a.v, b.v); }
inline D4 operator&(D4 a, D4 b) { return _mm256_and_pd(a.v, b.v); }
inline D4 operator|(D4 a, D4 b) { return _mm256_or_pd(a.v, b.v); }
inline D4 operator^(D4 a, D4 b) { return _mm256_xor_pd(a.v, b.v); }
inline D4 min(D4 a, D4 b) { return _mm256_min_pd(a.v, b.v); }
inline D4 max(D4 a, D4 b) { return _mm256_max_pd(a.v, b.v); }
inline D4 sqrt(D4 a) { return _mm256_sqrt_pd(a.v); }
inline D4 lessThan(D4 a, D4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ); }
inline D4 greaterThan(D4 a, D4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ); }
inline D4 greaterEqual(D4 a, D4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ); }
inline D4 equal(D4 a, D4 b) { return _mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ); }
inline D4 select(D4 mask, D4 a, D4 b) { return _mm256_blendv_pd(b.v, a.v, mask.v); }
inline bool any(D4 mask) { return _mm256_movemask_pd(mask.v) != 0; }
inline bool all(D4 mask) { return _mm256_movemask_pd(mask.v) == 15; }
// {l0, r0, l1, r1, l2, r2, l3, r3} to out[0..7].
inline void storeInterleaved(D4 l, D4 r, double* out) {
  const __m256d lo = _mm256_unpacklo_pd(l.v, r.v), hi = _mm256_unpackhi_pd(l.v, r.v);
  _mm256_storeu_pd(out, _mm256_permute2f128_pd(lo, hi, 0x20));
  _mm256_storeu_pd(out + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
}
inline D4 abs(D4 a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
inline D4 signBit(D4 a) { return _mm256_and_pd(_mm256_set1_pd(-0.0), a.v); }
inline D4 roundNearest(D4 a) { return _mm256_round_pd(a.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline D4 keep(D4 a) {
  __asm__("" : "+x"(a.v));
  return a;
}
inline D4 exp2Int(D4 k) {
  const __m256i ki = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(k.v));
  return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(ki, _mm256_set1_epi64x(1023)), 52));
}
#endif

}  // namespace
}  // namespace simd
}  // namespace qv
