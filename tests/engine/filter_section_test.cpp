/*
 * Checks a second-order filter section through its public interface, both as a design and as a
 * running filter. The design tests read the coefficients back and turn them into a magnitude
 * response or an effective Q, which are compared with theory. The others feed samples through tick
 * and tick4 and look at the outputs and the offset that keeps silence out of the denormal range.
 * Each test builds its own sections, so the order of the tests does not matter.
 */
#include "engine/filter_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// |H(e^jw)| of the normalised coefficients at frequency f.
double magnitudeAt(const CFilterSection& f, double hz) {
  // Uses the section's own current rate, so the result stays right after setRate.
  const double w = 2.0 * kPi * hz / f.getSampleRate();
  const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
  const std::complex<double> num = f.getB0() + f.getB1() * z1 + f.getB2() * z2;
  const std::complex<double> den = 1.0 + f.getA1() * z1 + f.getA2() * z2;
  return std::abs(num / den);
}

// The Q the coefficients were computed with: alpha = a0 - 1 = sin(w) / (2 Q).
double designedQ(const CFilterSection& f) {
  // Needs a0 as it was before normalisation, and a stored frequency equal to the one designed for.
  // After tuneLowPass with an out-of-range request the second condition fails, so the tuning test
  // below measures b and not a.
  const double w = 2.0 * kPi * f.getFrequency() / f.getSampleRate();
  return std::sin(w) / (2.0 * (f.getA0() - 1.0));
}

TEST(FilterSection, LimitsCutOffBelowNyquistAtConstruction) {
  CFilterSection lp(44100.0, CFilterSection::kLowPass, 30000.0, 0.5, 0.0);
  EXPECT_DOUBLE_EQ(lp.getFrequency(), 0.499 * 44100.0);
}

// 20000 Hz is below 0.499 * 44100 = 22005.9, so the constructor leaves it alone; the move to 8000
// Hz then pulls it down to 3992.
TEST(FilterSection, SetRateLimitsAgainstUsableRateThenActualRate) {
  CFilterSection lp(44100.0, CFilterSection::kLowPass, 20000.0, 0.5, 0.0);
  lp.setRate(8000.0);
  EXPECT_EQ(lp.getSampleRate(), 8000.0);
  EXPECT_DOUBLE_EQ(lp.getFrequency(), 0.499 * 8000.0);
}

TEST(FilterSection, LowPassAndHighPassHaveTextbookResponse) {
  struct Case {
    int type;
    double hz, q, fs;
  };
  const Case cases[] = {
      {CFilterSection::kLowPass, 5.0, 0.5, 44100.0},   {CFilterSection::kLowPass, 1000.0, 0.707, 48000.0},
      {CFilterSection::kHighPass, 40.0, 0.3, 44100.0}, {CFilterSection::kHighPass, 40.0, 0.3, 96000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    CFilterSection f(c.fs, c.type, c.hz, c.q, 0.0);
    const bool low = c.type == CFilterSection::kLowPass;
    // Unity in the pass band, nothing in the stop band, |H| = Q at the cut-off.
    EXPECT_NEAR(magnitudeAt(f, low ? 1e-3 : c.fs / 2 - 1e-3), 1.0, 1e-6);
    // The probe points sit 0.001 Hz inside 0 and Nyquist and swap places with the filter type.
    EXPECT_NEAR(magnitudeAt(f, low ? c.fs / 2 - 1e-3 : 1e-3), 0.0, 1e-6);
    EXPECT_NEAR(magnitudeAt(f, c.hz), c.q, 1e-3 * c.q);
  }
}

TEST(FilterSection, QReductionMattersOnlyNearNyquist) {
  CFilterSection hp(44100.0, CFilterSection::kHighPass, 40.0, 0.3, 0.0);
  EXPECT_NEAR(designedQ(hp) / 0.3, 1.0, 1e-12);

  CFilterSection nearNyquist(44100.0, CFilterSection::kHighPass, 30000.0, 0.3, 0.0);
  // The cut-off is first limited to 22005.9 Hz, and there the design uses a Q of only about 0.0039
  // instead of 0.3.
  EXPECT_NEAR(designedQ(nearNyquist) / 0.3, 0.0131, 0.0005);
}

TEST(FilterSection, TuneLowPassStoresRequestAndDesignsForLimitedFrequency) {
  CFilterSection a(44100.0, CFilterSection::kLowPass, 1.0, 0.1, 0.0);
  CFilterSection b(44100.0, CFilterSection::kLowPass, 1.0, 0.1, 0.0);
  a.tuneLowPass(0.0);
  b.tuneLowPass(0.001);
  // getFrequency returns the request, while the equal coefficients show that 0 Hz was designed as
  // 0.001 Hz.
  EXPECT_EQ(a.getFrequency(), 0.0);
  EXPECT_EQ(a.getB0(), b.getB0());
  EXPECT_EQ(a.getA1(), b.getA1());
  EXPECT_EQ(a.getA2(), b.getA2());

  // Above Nyquist: designed at 0.499 fs, with the stored q unreduced.
  a.tuneLowPass(1e9);
  b.tuneLowPass(0.499 * 44100.0);
  EXPECT_EQ(a.getFrequency(), 1e9);
  EXPECT_EQ(a.getB0(), b.getB0());
  EXPECT_NEAR(designedQ(b), 0.1, 1e-12);
}

TEST(FilterSection, TuneLowPassTurnsAHighPassIntoALowPass) {
  CFilterSection f(44100.0, CFilterSection::kHighPass, 40.0, 0.3, 0.0);
  f.tuneLowPass(100.0);
  // Left as a 40 Hz high-pass, the section would pass almost nothing at 0.001 Hz.
  EXPECT_NEAR(magnitudeAt(f, 1e-3), 1.0, 1e-9);
}

TEST(FilterSection, SilenceNeverDecaysIntoDenormals) {
  for (int type : {CFilterSection::kLowPass, CFilterSection::kHighPass}) {
    CFilterSection f(44100.0, type, 5.0, 0.5, 0.0);
    double previous = f.tick(0.0);
    for (int i = 0; i < 200000; ++i) {
      const double y = f.tick(0.0);
      ASSERT_NE(y, 0.0) << i;
      // FP_NORMAL rules out denormals, and infinities and NaN as well.
      ASSERT_EQ(std::fpclassify(y), FP_NORMAL) << i;
      ASSERT_LT(std::abs(y), 1e-9);
      if (i > 100000) {  // once the start-up transient has died away
        ASSERT_LT(y * previous, 0.0) << "sign alternates";
      }
      previous = y;
    }
  }
}

TEST(FilterSection, LowPassUsesTheLargerOffset) {
  CFilterSection hp(44100.0, CFilterSection::kHighPass, 40.0, 0.3, 0.0);
  CFilterSection lp(44100.0, CFilterSection::kLowPass, 40.0, 0.3, 0.0);
  EXPECT_EQ(hp.getFlipOffset(), 1e-14);
  EXPECT_EQ(lp.getFlipOffset(), 1e-12);
  hp.tick(0.0);
  EXPECT_EQ(hp.getFlipOffset(), -1e-14);
  hp.clear();
  // The sign is still the one left by the single tick above.
  EXPECT_EQ(hp.getFlipOffset(), -1e-14) << "clear keeps the offset";
}

TEST(FilterSection, Tick4OnSettledLowPassMatchesTick) {
  CFilterSection a(44100.0, CFilterSection::kLowPass, 100.0, 0.5, 0.0);
  for (int i = 0; i < 20000; ++i) a.tick(0.25);
  // Copied after settling, so both start from identical state; with constant input the number of
  // passes then hardly matters.
  CFilterSection b = a;
  EXPECT_NEAR(a.tick4(0.25), b.tick(0.25), 1e-11);
  EXPECT_NEAR(a.getLastOutput(), 0.25, 1e-11);
}

TEST(FilterSection, Tick4RunsFourPassesOfTheRecursion) {
  // From rest, four passes move a slow low-pass four times as far toward a step as one pass.
  CFilterSection four(44100.0, CFilterSection::kLowPass, 10.0, 0.5, 0.0);
  CFilterSection one(44100.0, CFilterSection::kLowPass, 10.0, 0.5, 0.0);
  double y4 = 0.0, y1 = 0.0;
  for (int i = 0; i < 50; ++i) y4 = four.tick4(1.0);
  // 50 calls of four passes equal 200 single ones. After 200 samples the output is only about 3 %
  // of the way to the step, so a wrong pass count would show clearly.
  for (int i = 0; i < 200; ++i) y1 = one.tick(1.0);
  EXPECT_NEAR(y4 / y1, 1.0, 1e-6);
}

}  // namespace
