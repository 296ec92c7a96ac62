// The summary's arithmetic: gain reduction from the meter's gain, and the
// statistics that leave out the meter's settling after resume.
#include "tools/render/render_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ReductionCase {
  double meterGain;
  double db;
};

class GainReduction : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(GainReduction, FromMeterGain) { EXPECT_NEAR(qvrender::gainReductionDb(GetParam().meterGain), GetParam().db, 1e-3); }

INSTANTIATE_TEST_SUITE_P(Values, GainReduction,
                         ::testing::Values(ReductionCase{1.0, 0.0}, ReductionCase{1.02, 0.0},  // smoother overshoot
                                           ReductionCase{0.5, 6.021}, ReductionCase{0.1, 20.0},
                                           ReductionCase{0.0, 240.0}, ReductionCase{-0.5, 240.0},
                                           ReductionCase{std::numeric_limits<double>::quiet_NaN(), 240.0}));

TEST(GainReductionStats, LeaveOutTheMeterSettling) {
  qvrender::GainReductionStats stats;
  // The meter starts near zero gain after resume: a swing that is not compression.
  stats.addBlock(0.001, 4410, 0.1);
  stats.addBlock(0.9, 4410, 0.4);
  EXPECT_FALSE(stats.hasValues());
  stats.addBlock(0.5, 4410, 0.6);   // 6.02 dB
  stats.addBlock(1.0, 13230, 0.9);  // 0 dB, three times as long
  ASSERT_TRUE(stats.hasValues());
  EXPECT_NEAR(stats.maxDb(), 6.0206, 1e-3);
  EXPECT_NEAR(stats.averageDb(), 6.0206 / 4.0, 1e-3);  // weighted by frames
}

TEST(LevelStats, PeakAndRms) {
  qvrender::LevelStats silence;
  EXPECT_TRUE(std::isinf(silence.peakDb()) && silence.peakDb() < 0);
  EXPECT_TRUE(std::isinf(silence.rmsDb()) && silence.rmsDb() < 0);

  qvrender::LevelStats square;
  for (int i = 0; i < 100; ++i) square.add(i % 2 ? 0.5 : -0.5);
  EXPECT_NEAR(square.peakDb(), -6.0206, 1e-3);
  EXPECT_NEAR(square.rmsDb(), -6.0206, 1e-3);
}

TEST(RenderTrace, PointsCoverTheBlocksInOrder) {
  // 10 blocks of 100 frames into points of at least 250 frames: 3 full points and a rest.
  qvrender::RenderTrace trace(1000.0, 250);
  std::vector<double> in(200, 0.5), out(200, 0.25);  // stereo, 100 frames
  for (int b = 0; b < 10; ++b) trace.addBlock(in.data(), out.data(), 100, 2, b == 4 ? 0.5 : 1.0);
  trace.finish();
  const auto& points = trace.points();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_DOUBLE_EQ(points[0].startSeconds, 0.0);
  EXPECT_DOUBLE_EQ(points[1].startSeconds, 0.3);
  EXPECT_DOUBLE_EQ(points[3].startSeconds, 0.9);
  EXPECT_NEAR(points[0].inputRmsDb, -6.0206, 1e-3);
  EXPECT_NEAR(points[0].outputRmsDb, -12.0412, 1e-3);
  EXPECT_EQ(points[0].gainReductionDb, 0.0);
  EXPECT_NEAR(points[1].gainReductionDb, 6.0206, 1e-3);  // block 4 falls into the second point
}

}  // namespace
