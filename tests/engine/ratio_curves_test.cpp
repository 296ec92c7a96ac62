/*
 * Pins the seven gain curves and the valve stage to known values, using the readable forms from
 * the test support. The valve tests feed those forms with the engine's own constant table, so a
 * changed constant shows up here too.
 */
#include "tests/support/readable_curves.h"

#include <gtest/gtest.h>

namespace {

TEST(RatioCurves, ReferenceValues) {
  // The first level is the square root of 0.001, where the kernel rests in silence.
  const double levels[4] = {0.0316228, 0.1, 1.0, 10.0};
  const double expected[7][4] = {
      {0.992505, 0.976923, 0.828571, 0.52},     {0.990007, 0.969231, 0.771429, 0.36},
      {0.992971, 0.977382, 0.76216, 0.268216},  {0.996064, 0.985817, 0.747101, 0.200441},
      {0.999535, 0.995384, 0.738147, 0.150252}, {0.999601, 0.996033, 0.750396, 0.12797},
      {0.99967, 0.996713, 0.763978, 0.109},
  };
  for (int curve = 0; curve < 7; ++curve)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(qvtest::ratioCurve(curve, levels[j]), expected[curve][j], 5e-7) << "curve " << curve << " L " << levels[j];
}

TEST(RatioCurves, HigherRatiosCompressLoudLevelsHarder) {
  // Holds for loud levels only: at L = 1.0 curve 5 gives 0.750 and curve 4 gives 0.738.
  for (int curve = 1; curve < 7; ++curve)
    EXPECT_LT(qvtest::ratioCurve(curve, 10.0), qvtest::ratioCurve(curve - 1, 10.0)) << curve;
}

TEST(ValveStage, UnityGainForSmallSignals) {
  for (int r = 0; r < 7; ++r) {
    const qv::ValveConstants& c = qv::kValveTable[r];
    // For small y the stage is close to ceiling * slope * y, so this product is its gain.
    EXPECT_NEAR(c.ceiling * c.slope, 1.0, 1e-8) << r;
    EXPECT_NEAR(qvtest::valveStage(1e-6, c), 1e-6, 1e-12) << r;
    EXPECT_NEAR(qvtest::valveStage(-1e-6, c), -1e-6, 1e-12) << r;
  }
}

TEST(ValveStage, HalfWavesSaturateDifferently) {
  for (int r = 0; r < 7; ++r) {
    const qv::ValveConstants& c = qv::kValveTable[r];
    const double y = 1.0 / c.slope;  // slope * |y| = 1
    EXPECT_NEAR(qvtest::valveStage(y, c) / c.ceiling, 0.785398, 1e-6) << r;
    // With slope * |y| = 1 the positive half gives atan(1) = 0.785398 and the negative half
    // tanh(0.64) / 0.64 = 0.883.
    EXPECT_NEAR(qvtest::valveStage(-y, c) / c.ceiling, -0.883, 1e-3) << r;
    // Limits: ceiling * pi/2 above, ceiling / 0.64 below.
    EXPECT_NEAR(qvtest::valveStage(1e9, c), c.ceiling * 1.5707963, 1e-4 * c.ceiling) << r;
    EXPECT_NEAR(qvtest::valveStage(-1e9, c), -c.ceiling / 0.64, 1e-9) << r;
  }
}

TEST(ValveStage, CeilingsPerRatio) {
  const double ceilings[7] = {22.4, 15.83904, 8.0, 5.6568, 4.0, 2.82, 2.8};
  for (int r = 0; r < 7; ++r) EXPECT_NEAR(qv::kValveTable[r].ceiling, ceilings[r], 1e-12) << r;
}

}  // namespace
