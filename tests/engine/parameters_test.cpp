/*
 * Checks how normalised values from 0 to 1 turn into display texts and engine values, and how
 * plain values and typed text turn back into them. The display and derived-value tests set a
 * parameter on an engine and read the result without processing audio, so they see targets and not
 * smoothed values. The others call the parameter functions directly or walk the parameter table,
 * whose steps, ranges and defaults must agree with what the display shows.
 */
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
  // The value is limited before the engine gets it, which is why 1.7 shows as 10.00 and -0.2 as
  // 0.00 in the table below.
  engine.setParameter(c.index, qv::clampNormalised(c.value));
  char text[32] = {};
  engine.getParameterDisplay(c.index, text);
  EXPECT_STREQ(text, c.display) << "index " << c.index << " value " << c.value;
}

// The pairs sit on either side of a rounding point. Process has 2 steps: 0.2499 * 2 = 0.4998 goes
// to Off, 0.25 * 2 = 0.5 to Clear. Ratio has 6: 0.08 gives 0.48 and stays at 1.2:1, 0.09 gives
// 0.54 and moves to 1.5:1. Time has 20: 0.52 gives 10.4 and shows 5.00, 0.53 gives 10.6 and shows
// 5.50.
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
  // Drive is 0.125 * 2^(j/4), where j is not simply 40 * v: the middle gives 25, not 20. Output is
  // 10^(30 * v / 20), so 1/60 is 0.5 dB or 1.05925. Time is 0.005 * 100^v and follows v
  // continuously, so 0.52 gives 0.05482 although the display still shows 5.00.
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
    // Picks the getter that belongs to the parameter; an index other than Compression and Output
    // is read as Time.
    const double actual = c.index == qv::kCompression ? engine.getDriveTarget()
                          : c.index == qv::kOutput    ? engine.getOutputGainTarget()
                                                      : engine.getTimeConstant();
    EXPECT_NEAR(actual, c.expected, c.tolerance) << "index " << c.index << " v " << c.v;
  }
}

// From 0.125 to 128 is ten octaves, so quarter octaves make 40 intervals and 41 values. The sweep
// is much finer than the steps, so a skipped step would show as too large a ratio and a step back
// as a ratio below one.
TEST(ParameterValues, DriveTakesFortyOneStepsOfAQuarterOctave) {
  double previous = 0.0;
  int distinct = 0;
  for (int i = 0; i <= 4000; ++i) {
    const double d = qv::driveTargetFrom(i / 4000.0f);
    if (d != previous) {
      // The first value has no predecessor to be compared with.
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
  // NaN has no place in the range and is given the lower end, while the infinities go to the end
  // on their side.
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
  // Spare entries carry a single space, not an empty name.
  for (int i = 0; i < qv::kNumParameters; ++i) EXPECT_STREQ(qv::kParameterTable[i].name, expected[i]) << i;
}

// What an edition with unit-carrying controls publishes must be what the host's
// display shows: at every step k of a parameter, the real value (linear between
// the row's ends, the ratio itself for Ratio) reads as the display text's number.
TEST(ParameterTable, RealUnitsAgreeWithTheDisplayAtEveryStep) {
  for (const qv::ParameterInfo& p : qv::kParameterTable) {
    qv::CompressorEngine engine;
    char text[32] = {};
    // Spare rows have no real value to compare, so a blank text is all they are held to.
    if (p.display == qv::DisplayKind::Blank) {
      engine.setParameter(p.index, 0.7f);
      engine.getParameterDisplay(p.index, text);
      EXPECT_STREQ(text, " ") << p.index;
      continue;
    }
    for (int k = 0; k <= p.steps; ++k) {
      engine.setParameter(p.index, static_cast<float>(k) / static_cast<float>(p.steps));
      engine.getParameterDisplay(p.index, text);
      // The ratios are not evenly spaced and come from their table by step number. The other rows
      // are linear: step 9 of 60 between 0 and 30 is 4.5.
      const double real = p.display == qv::DisplayKind::RatioText
                              ? qv::kRatioValues[k]
                              : p.minimum + k * (double(p.maximum) - p.minimum) / p.steps;
      if (p.display == qv::DisplayKind::ProcessMode) {
        EXPECT_STREQ(text, qv::processModeText(static_cast<int>(real))) << "step " << k;
      } else {
        // strtod stops at the first character that is no number, so "1.2:1" is read as 1.2 and the
        // same check serves ratios and plain numbers.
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

namespace {

// Bad input to the parameter face gets a defined answer, never a crash: NaN plain
// values read as the minimum, spare and unknown indices have no value and no text.
TEST(ParameterFace, BadInputHasADefinedAnswer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Plain {
    int index;
    double plain;
    double normalised;
  };
  // NaN goes to the lower end and the infinities to the end on their side. Spare indices, -1 and
  // the first index past the table all give 0, whatever the plain value.
  for (const Plain& c : {Plain{qv::kProcess, nan, 0.0}, Plain{qv::kRatio, nan, 0.0}, Plain{qv::kTime, nan, 0.0},
                         Plain{qv::kOutput, inf, 1.0}, Plain{qv::kOutput, -inf, 0.0}, Plain{qv::kRatio, inf, 1.0},
                         Plain{qv::kSpare1, 0.7, 0.0}, Plain{-1, 1.0, 0.0}, Plain{qv::kNumParameters, 1.0, 0.0}})
    EXPECT_EQ(qv::normalisedFromPlain(c.index, c.plain), c.normalised) << c.index << " " << c.plain;
  EXPECT_EQ(qv::plainFromNormalised(qv::kTime, nan), 0.0);
  // The normalised value is limited first, so 7.0 counts as 1.0 and gives the top of the range, 30
  // dB.
  EXPECT_EQ(qv::plainFromNormalised(qv::kOutput, 7.0), 30.0);
  EXPECT_EQ(qv::plainFromNormalised(qv::kSpare9, 0.5), 0.0);
  EXPECT_EQ(qv::plainFromNormalised(99, 0.5), 0.0);

  struct Text {
    int index;
    const char* text;
  };
  // Several of these would get past a bare strtod: it accepts "nan" and "inf", and reads "0x" as 0
  // and "3:1:1" as 3 with text left over. The parser has to refuse non-finite numbers and unknown
  // remainders itself.
  for (const Text& c : {Text{qv::kTime, nullptr}, Text{qv::kSpare3, "1"}, Text{-4, "Valve"}, Text{qv::kTime, "  "},
                        Text{qv::kTime, "+-3"}, Text{qv::kTime, "nan"}, Text{qv::kOutput, "inf dB"},
                        Text{qv::kTime, "0x"}, Text{qv::kRatio, "3:1:1"}, Text{qv::kProcess, "Valve Valve"}}) {
    // -1 lies outside the normalised range, so any write to v would be noticed.
    double v = -1.0;
    EXPECT_FALSE(qv::normalisedFromText(c.index, c.text, v)) << c.index << " " << (c.text ? c.text : "(null)");
    EXPECT_EQ(v, -1.0) << "a refused text leaves the value alone";
  }

  char text[16] = {};
  qv::formatValueText(qv::kSpare7, 0.4f, text);
  EXPECT_STREQ(text, " ");
  qv::formatValueText(42, 0.4f, text);
  EXPECT_STREQ(text, " ");
  // NaN is shown as the minimum, in line with how it is limited elsewhere.
  qv::formatValueText(qv::kOutput, std::numeric_limits<float>::quiet_NaN(), text);
  EXPECT_STREQ(text, "0.00");
}

// Typed numbers go to the nearest step the display shows and stay in range;
// the plain value of a text is the number as written.
TEST(ParameterFace, TypedNumbersLandOnTheDisplaysSteps) {
  // A one and 80 zeros, that is 1e80: finite, but with more digits than a short fixed buffer would
  // hold.
  const std::string overlong = "1" + std::string(80, '0');
  struct Case {
    int index;
    const char* text;
    double plain;       // as written
    double normalised;  // on a step, in range
  };
  // Time 7.4 is 14.8 of 20 steps and goes to 15, or 0.75; 7.24 is 14.48 and goes to 14, or 0.7.
  // Output 0.26 dB is 0.52 of a half-dB step and goes up to 1/60. Ratio 6 is entry 5 of 0 to 6.
  const Case cases[] = {
      {qv::kTime, "7.4", 7.4, 0.75},         {qv::kTime, "-3", -3.0, 0.0},
      {qv::kTime, "7.24", 7.24, 0.7},        {qv::kCompression, "2.3", 2.3, 0.225},
      {qv::kOutput, "45 dB", 45.0, 1.0},     {qv::kOutput, "0.26", 0.26, 1.0 / 60},
      {qv::kOutput, " +4.5 dB ", 4.5, 0.15}, {qv::kRatio, "6", 6.0, 5.0 / 6},
      {qv::kTime, ".5", 0.5, 0.05},          {qv::kTime, "1e1", 10.0, 1.0},
      {qv::kTime, overlong.c_str(), 1e80, 1.0},  // long, but a number: limited to the range
  };
  for (const Case& c : cases) {
    double plain = 0.0, v = -1.0;
    ASSERT_TRUE(qv::plainFromText(c.index, c.text, plain)) << c.text;
    EXPECT_EQ(plain, c.plain) << c.text;
    ASSERT_TRUE(qv::normalisedFromText(c.index, c.text, v)) << c.text;
    EXPECT_NEAR(v, c.normalised, 1e-12) << c.text;
  }
}

}  // namespace
