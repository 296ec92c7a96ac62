// The kernel's own vector sin, cos, atan and tanh against the C library over the
// ranges the kernel feeds them, with the largest error in ulp measured and shown.
// The library is asked in long double and its answer rounded to double; cos
// beyond pi/4 is asked as -sin(x - pi/2) with pi/2 in two parts, as some
// libraries (the x87 instruction under mingw, msvcrt) lose digits near its zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/vector_math.h"

namespace {

using qv::simd::D2;

// Distance in units in the last place; different signs count as far apart.
double ulpDistance(double a, double b) {
  if (a == b) return 0.0;
  if (std::isnan(a) || std::isnan(b) || (a < 0) != (b < 0)) return std::numeric_limits<double>::infinity();
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return std::fabs(static_cast<double>(ia - ib));
}

enum class Fn { Sin, Cos, Atan, Tanh };

struct Range {
  const char* name;
  Fn fn;
  double lo, hi;
  bool logarithmic;  // samples spread evenly in log(x)
  double maxUlp;
};

D2 evaluate(Fn fn, D2 x) {
  D2 s, c;
  switch (fn) {
    case Fn::Sin:
      qv::vmath::sinCos(x, s, c);
      return s;
    case Fn::Cos:
      qv::vmath::sinCos(x, s, c);
      return c;
    case Fn::Atan:
      return qv::vmath::atan(x);
    case Fn::Tanh:
      return qv::vmath::tanh(x);
  }
  return x;
}

double library(Fn fn, double x) {
  const long double lx = x;
  switch (fn) {
    case Fn::Sin:
      return static_cast<double>(std::sin(lx));
    case Fn::Cos:
      if (std::fabs(x) > 0.78539816339744831) {
        const long double r = (static_cast<long double>(std::fabs(x)) - 1.57079632679489655800L) -
                              6.12323399573676588613e-17L;
        return static_cast<double>(-std::sin(r));
      }
      return static_cast<double>(std::cos(lx));
    case Fn::Atan:
      return static_cast<double>(std::atan(lx));
    case Fn::Tanh:
      return static_cast<double>(std::tanh(lx));
  }
  return x;
}

// omega of the envelope re-tune: 2 pi 0.001 Hz / 200 kHz ... 0.998 pi, in use below 0.2.
// atan: ratio curves take 1.2 L with L >= 0.0316, the valve any slope * y; tanh likewise.
const Range kRanges[] = {
    {"SinRetune", Fn::Sin, 3e-8, 0.2, true, 2},
    {"SinToPi", Fn::Sin, 0.2, 3.1352, false, 2},
    {"CosRetune", Fn::Cos, 3e-8, 0.2, true, 2},
    {"CosToPi", Fn::Cos, 0.2, 3.1352, false, 2},
    {"AtanSmall", Fn::Atan, 1e-12, 0.5, true, 3},
    {"AtanMiddle", Fn::Atan, 0.3, 3.0, false, 3},
    {"AtanLarge", Fn::Atan, 2.0, 1e30, true, 3},
    {"TanhSmall", Fn::Tanh, 1e-12, 0.5, true, 5},
    {"TanhMiddle", Fn::Tanh, 0.3, 3.0, false, 5},
    {"TanhLarge", Fn::Tanh, 2.0, 1e6, true, 5},
};

class VectorMath : public testing::TestWithParam<Range> {};

TEST_P(VectorMath, AgreesWithTheLibraryWithinAFewUlp) {
  const Range& r = GetParam();
  constexpr int kSteps = 400000;
  double worst = 0.0, worstAt = r.lo;
  for (int i = 0; i <= kSteps; ++i) {
    const double u = static_cast<double>(i) / kSteps;
    const double x = r.logarithmic ? r.lo * std::pow(r.hi / r.lo, u) : r.lo + (r.hi - r.lo) * u;
    // Both signs in one vector: the functions are odd (cos even).
    const double in[2] = {x, -x};
    double out[2];
    evaluate(r.fn, D2::load(in)).store(out);
    for (int lane = 0; lane < 2; ++lane) {
      const double e = ulpDistance(out[lane], library(r.fn, in[lane]));
      if (!(e <= worst)) worst = e, worstAt = in[lane];
    }
  }
  std::printf("%s: max %.0f ulp at %.17g\n", r.name, worst, worstAt);
  RecordProperty("max_ulp", static_cast<int>(std::fmin(worst, 1e9)));
  EXPECT_LE(worst, r.maxUlp) << "at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(Ranges, VectorMath, testing::ValuesIn(kRanges),
                         [](const testing::TestParamInfo<Range>& info) { return std::string(info.param.name); });

// The edges: zero keeps its sign, infinities give the limits, tanh saturates to exactly 1.
TEST(VectorMath, EdgeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Edge {
    Fn fn;
    double x, expected;
  } const edges[] = {
      {Fn::Sin, 0.0, 0.0},    {Fn::Cos, 0.0, 1.0},      {Fn::Atan, 0.0, 0.0},          {Fn::Tanh, 0.0, 0.0},
      {Fn::Atan, inf, std::atan(inf)}, {Fn::Atan, -inf, std::atan(-inf)}, {Fn::Tanh, inf, 1.0},
      {Fn::Tanh, -inf, -1.0}, {Fn::Tanh, 25.0, 1.0},   {Fn::Tanh, -700.0, -1.0},
  };
  for (const Edge& e : edges) {
    double out[2];
    evaluate(e.fn, D2(e.x)).store(out);
    EXPECT_EQ(out[0], e.expected) << static_cast<int>(e.fn) << " at " << e.x;
    EXPECT_EQ(std::signbit(out[0]), std::signbit(e.expected)) << static_cast<int>(e.fn) << " at " << e.x;
  }
}

}  // namespace
