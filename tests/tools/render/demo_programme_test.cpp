// The built-in demo programme: the same samples every time, about 20 s, with
// quiet and loud passages and its peak just under full scale.
#include "tools/render/demo_programme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// RMS in dBFS of the stereo samples between two times.
double rmsDb(const std::vector<float>& s, double from, double to) {
  const size_t a = static_cast<size_t>(from * qvrender::kDemoSampleRate) * 2;
  const size_t b = static_cast<size_t>(to * qvrender::kDemoSampleRate) * 2;
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
  return 10.0 * std::log10(sum / static_cast<double>(b - a));
}

TEST(DemoProgramme, IsDeterministicAndShaped) {
  const std::vector<float> first = qvrender::synthesiseDemoProgramme();
  const std::vector<float> second = qvrender::synthesiseDemoProgramme();
  ASSERT_EQ(first.size(), static_cast<size_t>(20 * 44100 * 2));
  EXPECT_EQ(first, second);

  float peak = 0.0f;
  for (float x : first) peak = std::max(peak, std::fabs(x));
  EXPECT_NEAR(20.0 * std::log10(peak), -1.0, 1e-3);

  // Quiet intro and break against the loud groove and full mix.
  const double intro = rmsDb(first, 0.5, 1.5), groove = rmsDb(first, 5.0, 9.0);
  const double vocalBreak = rmsDb(first, 10.5, 13.5), fullMix = rmsDb(first, 14.5, 17.0);
  EXPECT_GT(groove - intro, 15.0);
  EXPECT_GT(fullMix - vocalBreak, 8.0);
  EXPECT_GT(vocalBreak, -45.0);  // the break is quiet, not silent

  // Two channels that differ (instruments panned apart), not a copied mono signal.
  double difference = 0.0;
  for (size_t i = 0; i < first.size(); i += 2) difference = std::max(difference, std::fabs(double(first[i]) - first[i + 1]));
  EXPECT_GT(difference, 1e-2);
}

}  // namespace
