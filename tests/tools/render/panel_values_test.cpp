// --set NAME=VALUE: panel units to the normalised values the panel sends.
#include "tools/render/panel_values.h"

#include <gtest/gtest.h>

#include "engine/parameters.h"

namespace {

// Ties the text a user types after --set to the value the effect stores and back to the text the
// host displays. GoodCase rows go through parseSetting and then displayed(), so a parser and a
// formatter that disagree about a position fail here. BadCase rows must be refused with a message
// that says why.
struct GoodCase {
  const char* text;
  int index;
  float normalised;  // the control's frame value k / (n - 1)
  const char* shown; // what the host's display then shows
};

// What the effect displays for a value stored at `index`.
std::string displayed(int index, float v) {
  // The one value also supplies the process mode and the ratio index, so this works for a switch
  // and a knob alike without asking which kind `index` is.
  char text[32] = {};
  qv::formatParameterDisplay(index, v, qv::processModeFrom(v), qv::ratioIndexFrom(v), text);
  return text;
}

// googletest finds this by argument-dependent lookup, so it has to share the namespace of
// GoodCase. Failures then name the typed text instead of dumping the struct's bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.text; }

class GoodSetting : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodSetting, LandsOnTheGridAndShowsTheTypedValue) {
  const GoodCase& c = GetParam();
  qvrender::ParameterSetting s;
  std::string error;
  ASSERT_TRUE(qvrender::parseSetting(c.text, s, error)) << error;
  EXPECT_EQ(s.index, c.index);
  // An exact float comparison: a result one rounding step away from k / (n - 1) fails.
  EXPECT_EQ(s.normalised, c.normalised);
  EXPECT_EQ(displayed(s.index, s.normalised), c.shown);
}

// Time moves in steps of 0.5 from 0 to 10, which makes 21 positions, so 3.5 is k = 7 and 7 / 20.
// Compression has 41 positions, so 6.25 is 25 / 40. Ratio counts list positions, not the ratio
// itself: 6:1 is k = 5 of 7, hence 5 / 6.
INSTANTIATE_TEST_SUITE_P(
    PanelUnits, GoodSetting,
    ::testing::Values(
        //        text                  index               normalised                      shown
        GoodCase{"Process=Valve", qv::kProcess, 1.0f, "Valve"}, GoodCase{"process=clear", qv::kProcess, 0.5f, "Clear"},
        GoodCase{"PROCESS=off", qv::kProcess, 0.0f, "Off"}, GoodCase{"Ratio=1.2:1", qv::kRatio, 0.0f, "1.2:1"},
        GoodCase{"Ratio=3:1", qv::kRatio, 0.5f, "3:1"}, GoodCase{"Ratio=3", qv::kRatio, 0.5f, "3:1"},
        GoodCase{"Ratio=6:1", qv::kRatio, static_cast<float>(5.0 / 6.0), "6:1"},
        GoodCase{"Ratio=10:1", qv::kRatio, 1.0f, "10:1"}, GoodCase{"Time=5", qv::kTime, 0.5f, "5.00"},
        GoodCase{"Time=0", qv::kTime, 0.0f, "0.00"}, GoodCase{"Time=10", qv::kTime, 1.0f, "10.00"},
        GoodCase{"Time=3.5", qv::kTime, static_cast<float>(7.0 / 20.0), "3.50"},
        GoodCase{"Compression=6.25", qv::kCompression, static_cast<float>(25.0 / 40.0), "6.25"},
        GoodCase{"compression=7.75", qv::kCompression, static_cast<float>(31.0 / 40.0), "7.75"},
        GoodCase{"Compression=10", qv::kCompression, 1.0f, "10.00"},
        GoodCase{"Output=4.5", qv::kOutput, static_cast<float>(9.0 / 60.0), "4.50"},
        GoodCase{"Output=30", qv::kOutput, 1.0f, "30.00"}, GoodCase{"Output=0.5", qv::kOutput,
                                                                     static_cast<float>(1.0 / 60.0), "0.50"},
        GoodCase{" Time = 2.5 ", qv::kTime, static_cast<float>(5.0 / 20.0), "2.50"},
        // The unit may follow, as the panel's read-out shows it.
        GoodCase{"Output=4.5 dB", qv::kOutput, static_cast<float>(9.0 / 60.0), "4.50"},
        GoodCase{"Output=4.5dB", qv::kOutput, static_cast<float>(9.0 / 60.0), "4.50"},
        GoodCase{"Ratio=4 :1", qv::kRatio, static_cast<float>(4.0 / 6.0), "4:1"}));

struct BadCase {
  const char* text;
  // Matched as a substring, so a row may give just the start of a long message.
  const char* reason;  // part of the message
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.text; }

class BadSetting : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSetting, IsRefusedWithAReason) {
  qvrender::ParameterSetting s;
  std::string error;
  EXPECT_FALSE(qvrender::parseSetting(GetParam().text, s, error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    PanelUnits, BadSetting,
    ::testing::Values(BadCase{"Time", "expects NAME=VALUE"}, BadCase{"Attack=3", "unknown parameter 'Attack'"},
                      BadCase{"=3", "unknown parameter ''"}, BadCase{"Process=Hot", "not one of Off, Clear, Valve"},
                      BadCase{"Process=1", "not one of Off, Clear, Valve"}, BadCase{"Ratio=5:1", "not one of 1.2:1"},
                      BadCase{"Ratio=", "not one of"}, BadCase{"Time=10.5", "out of range (0 to 10)"},
                      BadCase{"Time=-0.5", "out of range"}, BadCase{"Time=5.25", "steps of 0.5"},
                      BadCase{"Compression=6.3", "steps of 0.25"}, BadCase{"Output=30.5", "out of range (0 to 30)"},
                      BadCase{"Output=4.4", "steps of 0.5"}, BadCase{"Output=", "not a number"},
                      BadCase{"Output=4.5 volts", "not a number"},
                      BadCase{"Time=4.5 dB", "not a number"}, BadCase{"Time=nan", "not a number"},
                      BadCase{"Time=inf", "not a number"}, BadCase{"Compression=1e400", "not a number"}));

}  // namespace
