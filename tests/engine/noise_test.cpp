/*
 * Pins the generator's first integers exactly and checks over a million draws that the dither
 * fills its range without leaving it.
 */
#include "engine/noise.h"

#include <gtest/gtest.h>

namespace {

TEST(Noise, FirstValuesFromTheSeeds) {
  // Worked out by hand from the register updates and the seeds 592, 153768, 1526.
  qv::NoiseGenerator noise;
  const uint32_t expected[] = {2166752657u, 433761069u, 2733492204u, 3444313225u};
  for (uint32_t e : expected) EXPECT_EQ(noise.next(), e);
}

TEST(Noise, DitherStaysWithinTenToTheMinusTen) {
  qv::NoiseGenerator noise;
  double sum = 0.0, lo = 1.0, hi = -1.0;
  const int n = 1000000;
  for (int i = 0; i < n; ++i) {
    const double d = noise.nextDither();
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    sum += d;
  }
  EXPECT_GE(lo, -1e-10);
  EXPECT_LE(hi, 1e-10);
  EXPECT_LT(lo, -0.99e-10);
  EXPECT_GT(hi, 0.99e-10);
  // Evenly spread values would give a mean that strays by about 5.8e-14, so 2e-13 leaves ample
  // room.
  EXPECT_NEAR(sum / n, 0.0, 2e-13);
}

}  // namespace
