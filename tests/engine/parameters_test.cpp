#include "engine/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/compressor_engine.h"

namespace {

struct DisplayCase {
  int index;
  float value;
  const char* display;
};

class ParameterDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(ParameterDisplay, ShowsTheSteppedText) {
  const DisplayCase& c = GetParam();
  qv::CompressorEngine engine;
  engine.setParameter(c.index, qv::clampNormalised(c.value));
  char text[32] = {};
  engine.getParameterDisplay(c.index, text);
  EXPECT_STREQ(text, c.display) << "index " << c.index << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterDisplay,
    testing::Values(DisplayCase{0, 0.0f, "Off"}, DisplayCase{0, 0.2f, "Off"}, DisplayCase{0, 0.2499f, "Off"},
                    DisplayCase{0, 0.25f, "Clear"}, DisplayCase{0, 0.5f, "Clear"}, DisplayCase{0, 0.75f, "Valve"},
                    DisplayCase{0, 1.0f, "Valve"}, DisplayCase{2, 0.0f, "1.2:1"}, DisplayCase{2, 0.08f, "1.2:1"},
                    DisplayCase{2, 0.09f, "1.5:1"}, DisplayCase{2, 2.0f / 6, "2:1"}, DisplayCase{2, 0.5f, "3:1"},
                    DisplayCase{2, 4.0f / 6, "4:1"}, DisplayCase{2, 5.0f / 6, "6:1"}, DisplayCase{2, 1.0f, "10:1"},
                    DisplayCase{4, 0.0f, "0.00"}, DisplayCase{4, 0.5f, "5.00"}, DisplayCase{4, 0.52f, "5.00"},
                    DisplayCase{4, 0.53f, "5.50"}, DisplayCase{4, 1.0f, "10.00"}, DisplayCase{4, 1.7f, "10.00"},
                    DisplayCase{5, 0.5f, "5.00"}, DisplayCase{5, 0.225f, "2.25"}, DisplayCase{5, 0.775f, "7.75"},
                    DisplayCase{5, 1.0f, "10.00"}, DisplayCase{6, -0.2f, "0.00"}, DisplayCase{6, 1.0f / 60, "0.50"},
                    DisplayCase{6, 0.25f, "7.50"}, DisplayCase{6, 0.425f, "13.00"}, DisplayCase{6, 1.0f, "30.00"},
                    DisplayCase{1, 0.3f, " "}, DisplayCase{3, 1.0f, " "}, DisplayCase{9, 0.3f, " "},
                    DisplayCase{11, 0.7f, " "}));

TEST(ParameterValues, DerivedEngineValues) {
  struct Case {
    int index;
    float v;
    double expected;
    double tolerance;
  };
  const Case cases[] = {
      {qv::kCompression, 0.0f, 0.125, 0.0},
      {qv::kCompression, 0.1f, 0.5, 1e-12},          // j = 8
      {qv::kCompression, 0.5f, std::pow(2.0, 3.25), 1e-12},  // j = 25, about 9.5137
      {qv::kCompression, 0.75f, 0.125 * std::pow(2.0, 33 / 4.0), 1e-9},  // j = 33, about 38.05
      {qv::kCompression, 1.0f, 128.0, 1e-12},
      {qv::kOutput, 0.0f, 1.0, 0.0},
      {qv::kOutput, 1.0f / 60, 1.05925, 1e-5},
      {qv::kOutput, 1.0f, 31.6227766, 1e-6},
      {qv::kTime, 0.0f, 0.005, 1e-15},
      {qv::kTime, 0.5f, 0.05, 1e-15},
      {qv::kTime, 0.52f, 0.05482, 1e-5},  // not stepped
      {qv::kTime, 1.0f, 0.5, 1e-15},
  };
  for (const Case& c : cases) {
    qv::CompressorEngine engine;
    engine.setParameter(c.index, c.v);
    const double actual = c.index == qv::kCompression ? engine.getDriveTarget()
                          : c.index == qv::kOutput    ? engine.getOutputGainTarget()
                                                      : engine.getTimeConstant();
    EXPECT_NEAR(actual, c.expected, c.tolerance) << "index " << c.index << " v " << c.v;
  }
}

TEST(ParameterValues, DriveTakesFortyOneStepsOfAQuarterOctave) {
  double previous = 0.0;
  int distinct = 0;
  for (int i = 0; i <= 4000; ++i) {
    const double d = qv::driveTargetFrom(i / 4000.0f);
    if (d != previous) {
      if (previous != 0.0) {
        EXPECT_NEAR(d / previous, std::pow(2.0, 0.25), 1e-12);
      }
      previous = d;
      ++distinct;
    }
  }
  EXPECT_EQ(distinct, 41);
}

TEST(ParameterValues, ClampHandlesOutOfRangeAndNonFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(qv::clampNormalised(nan), 0.0f);
  EXPECT_EQ(qv::clampNormalised(inf), 1.0f);
  EXPECT_EQ(qv::clampNormalised(-inf), 0.0f);
  EXPECT_EQ(qv::clampNormalised(-0.2f), 0.0f);
  EXPECT_EQ(qv::clampNormalised(1.7f), 1.0f);
  EXPECT_EQ(qv::clampNormalised(0.3f), 0.3f);
}

TEST(ParameterNames, TableNamesAndSpares) {
  const char* expected[qv::kNumParameters] = {"Process", " ", "Ratio", " ", "Time", "Compression",
                                             "Output",  " ", " ",     " ", " ",    " "};
  for (int i = 0; i < qv::kNumParameters; ++i) EXPECT_STREQ(qv::kParameterTable[i].name, expected[i]) << i;
}

// What an edition with unit-carrying controls publishes must be what the host's
// display shows: at every step k of a parameter, the real value (linear between
// the row's ends, the ratio itself for Ratio) reads as the display text's number.
TEST(ParameterTable, RealUnitsAgreeWithTheDisplayAtEveryStep) {
  for (const qv::ParameterInfo& p : qv::kParameterTable) {
    qv::CompressorEngine engine;
    char text[32] = {};
    if (p.display == qv::DisplayKind::Blank) {
      engine.setParameter(p.index, 0.7f);
      engine.getParameterDisplay(p.index, text);
      EXPECT_STREQ(text, " ") << p.index;
      continue;
    }
    for (int k = 0; k <= p.steps; ++k) {
      engine.setParameter(p.index, static_cast<float>(k) / static_cast<float>(p.steps));
      engine.getParameterDisplay(p.index, text);
      const double real = p.display == qv::DisplayKind::RatioText
                              ? qv::kRatioValues[k]
                              : p.minimum + k * (double(p.maximum) - p.minimum) / p.steps;
      if (p.display == qv::DisplayKind::ProcessMode) {
        EXPECT_STREQ(text, qv::processModeText(static_cast<int>(real))) << "step " << k;
      } else {
        EXPECT_NEAR(std::strtod(text, nullptr), real, 1e-6) << p.name << " step " << k << " shows " << text;
      }
    }
  }
}

// A new program, as the program store makes it, runs Valve at 1.2:1 with Time and
// Compression in the middle and no make-up gain.
TEST(ParameterTable, NewProgramValuesShowTheIntendedSettings) {
  const char* const expected[qv::kNumParameters] = {"Valve", " ", "1.2:1", " ", "5.00", "5.00", "0.00",
                                                    " ",     " ", " ",     " ", " "};
  qv::CompressorEngine engine;
  for (const qv::ParameterInfo& p : qv::kParameterTable) engine.setParameter(p.index, p.defaultValue);
  for (int i = 0; i < qv::kNumParameters; ++i) {
    char text[32] = {};
    engine.getParameterDisplay(i, text);
    EXPECT_STREQ(text, expected[i]) << i;
  }
}

}  // namespace
