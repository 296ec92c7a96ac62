// The factory bank as the host and the panel see it after selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/vezi_vaze.h"
#include "tests/support/vst_host.h"

namespace {

// The expected texts of parameters 0, 2, 4, 5 and 6, in that order. The test compares text, so
// rounding and the number of decimals count too.
struct Row {
  const char* name;
  const char *process, *ratio, *time, *compression, *output;
};

// Display texts of every factory program, as the host reads them after selecting it.
const Row kBank[33] = {
    {"Current", "Valve", "3:1", "5.00", "5.00", "0.00"},
    {"Default", "Valve", "3:1", "5.00", "5.00", "0.00"},
    {"CompressLite1", "Valve", "1.2:1", "5.00", "5.00", "4.50"},
    {"CompressLite2", "Valve", "1.5:1", "5.00", "5.00", "4.50"},
    {"CompressMed1", "Valve", "2:1", "5.00", "5.00", "4.50"},
    {"CompressMed2", "Valve", "3:1", "5.00", "5.00", "4.50"},
    {"CompressHeavy1", "Valve", "4:1", "5.00", "5.00", "4.50"},
    {"CompressHeavy2", "Valve", "6:1", "5.00", "5.00", "4.50"},
    {"SlowLim", "Valve", "10:1", "5.00", "5.00", "3.00"},
    {"FastLim", "Valve", "10:1", "2.00", "5.00", "3.00"},
    {"Leveller", "Valve", "3:1", "8.00", "7.50", "9.00"},
    {"Glue Things Together", "Valve", "3:1", "6.00", "3.75", "4.00"},
    {"Hats Smasher", "Valve", "10:1", "0.00", "7.75", "13.00"},
    {"Kick Fattener", "Valve", "6:1", "1.50", "5.00", "7.50"},
    {"Make it Pump", "Valve", "2:1", "0.00", "6.50", "5.50"},
    {"Snare Puncher", "Valve", "6:1", "3.50", "3.75", "5.00"},
    {"Kick", "Valve", "3:1", "3.00", "5.00", "4.00"},
    {"Pop Rock Vocal", "Valve", "3:1", "8.00", "7.50", "9.00"},
    {"Room Ambience", "Valve", "4:1", "7.00", "2.75", "5.00"},
    {"Snare Bottom", "Valve", "3:1", "3.50", "2.25", "4.00"},
    {"Snare Piccolo Top 1", "Valve", "4:1", "6.00", "3.00", "5.50"},
    {"Snare Piccolo Top 2", "Valve", "3:1", "4.00", "5.00", "6.50"},
    {"Stereo Drums Over", "Valve", "4:1", "5.50", "6.00", "7.00"},
    {"Stereo Toms", "Valve", "4:1", "5.00", "6.25", "7.00"},
    {"Vox", "Clear", "3:1", "3.50", "5.00", "3.00"},
    {"Genty Wips", "Valve", "1.2:1", "1.00", "3.25", "0.00"},
    {"Punchy Kick", "Valve", "10:1", "4.50", "5.75", "4.50"},
    {"Kick 2", "Valve", "6:1", "3.50", "4.00", "4.00"},
    {"Loud Bass", "Valve", "3:1", "1.50", "6.75", "6.00"},
    {"4k", "Valve", "2:1", "3.50", "5.75", "2.50"},
    {"Bus Comp 1", "Clear", "2:1", "4.00", "5.25", "3.50"},
    {"Bus Comp 2", "Clear", "6:1", "2.50", "5.25", "2.50"},
    {"Bus Comp 3", "Valve", "2:1", "1.50", "6.25", "2.50"},
};

// The program name as the host reads it: into a buffer of its own that holds
// whatever was there before (not zeroes), so the name is what the effect wrote up
// to its terminator. Empty when no terminator came within the host's 24 bytes.
std::string programNameAsTheHostReadsIt(qvtest::TestHost& host) {
  // Larger than the 24 bytes the host allows, so a name somewhat too long still lands inside the
  // buffer and can be detected.
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  host.dispatch(effGetProgramName, 0, 0, buffer);
  // Only the host's own length is searched. A terminator further on counts as missing, and the
  // empty result then fails against the table.
  const void* end = std::memchr(buffer, '\0', kVstMaxProgNameLen);
  // The length is the distance to the terminator: "Vox" ends at offset 3, so three characters are
  // taken and the fill bytes after it are left out.
  return end ? std::string(buffer, static_cast<size_t>(static_cast<const char*>(end) - buffer)) : std::string();
}

// The parameter is the program number, which is also the row in kBank.
class FactoryBank : public testing::TestWithParam<int> {};

TEST_P(FactoryBank, SelectingShowsTheProgramsSettings) {
  const int k = GetParam();
  qvtest::TestHost host;
  host.beginDirect();
  VeziVaze* effect = new VeziVaze(qvtest::TestHost::callback());
  host.endDirect(effect->getAeffect());

  // Selection has to come before the reads, because the name and display texts asked for below are
  // those of the current program.
  effect->selectProgram(k);
  const Row& row = kBank[k];
  const std::string name = programNameAsTheHostReadsIt(host);
  EXPECT_EQ(name, row.name);
  // The longest names in the table, such as "Glue Things Together", have exactly 20 characters,
  // well within the host's 24.
  EXPECT_LE(name.size(), 20u);
  // The first argument after the opcode is the parameter's number. The gaps in 0, 2, 4, 5, 6 are
  // parameters without a column in the table, checked as numbers below.
  EXPECT_EQ(host.dispatchString(effGetParamDisplay, 0), row.process);
  EXPECT_EQ(host.dispatchString(effGetParamDisplay, 2), row.ratio);
  EXPECT_EQ(host.dispatchString(effGetParamDisplay, 4), row.time);
  EXPECT_EQ(host.dispatchString(effGetParamDisplay, 5), row.compression);
  EXPECT_EQ(host.dispatchString(effGetParamDisplay, 6), row.output);
  // The remaining seven parameters must be exactly zero in every factory program, so selecting one
  // also clears values left over from earlier edits.
  for (int spare : {1, 3, 7, 8, 9, 10, 11}) EXPECT_EQ(effect->getParameter(spare), 0.0f) << spare;
  host.closeEffect();
}

// The end of the range is excluded, so this runs programs 0 to 32, one for each row. A program
// added to the bank needs a new row and a higher limit here.
INSTANTIATE_TEST_SUITE_P(AllPrograms, FactoryBank, testing::Range(0, 33));

TEST(FactoryBankValues, ProgramsZeroAndOneDifferOnlyInName) {
  qvtest::TestHost host;
  host.beginDirect();
  VeziVaze* effect = new VeziVaze(qvtest::TestHost::callback());
  host.endDirect(effect->getAeffect());
  // Values are read straight from the programs and nothing is selected, so this sees the bank as
  // construction leaves it.
  CProgram* p = effect->getPrograms();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p[0].getValue(i), p[1].getValue(i)) << i;
  // Stored as the floats nearest the table's numbers.
  EXPECT_EQ(p[3].getValue(2), 1.0f / 6.0f);
  // A ratio is held as a fraction: program 3 shows 1.5:1 and holds one sixth, program 22 shows 4:1
  // and holds four sixths. The same float division on both sides makes exact comparison possible.
  EXPECT_EQ(p[22].getValue(2), 4.0f / 6.0f);
  // Program 12 shows an output of 13.00 but holds 0.425, so the table's texts cannot be turned
  // into values by dividing by ten.
  EXPECT_EQ(p[12].getValue(6), 0.425f);
  // "Clear" is held as 0.5, not as 0.
  EXPECT_EQ(p[24].getValue(0), 0.5f);
  host.closeEffect();
}

}  // namespace
