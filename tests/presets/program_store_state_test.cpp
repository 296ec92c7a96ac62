// The program store as saved state: layout, an exact round trip of every program
// and the selection, and a clear refusal (store untouched) of anything damaged.
#include "presets/program_store_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin/vezi_vaze.h"
#include "presets/float_bytes.h"
#include "presets/preset_file_format.h"
#include "tests/support/vst_host.h"

namespace {

using qv::state::decodeProgramStore;
using qv::state::encodeProgramStore;

class ProgramStoreState : public testing::Test {
 protected:
  void SetUp() override {
    host.beginDirect();
    effect = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(effect->getAeffect());
    // Messages from construction are dropped, so later ones belong to the test.
    host.clearMessages();
  }
  void TearDown() override { host.closeEffect(); }

  // A store far from the factory bank: every program renamed and changed, a
  // selection other than 0, and program 0 (the live one) unlike the selected one.
  static void makeUnusual(VeziVaze& e) {
    CProgram* p = e.getPrograms();
    for (int k = 0; k < 33; ++k) {
      // Program 4 is given 2 + 23 = 25 characters, one more than the file's name field. The tests
      // compare what getName returns afterwards, not this text.
      p[k].setName(("P" + std::to_string(k) + (k == 4 ? "ABCDEFGHIJKLMNOPQRSTUVW" : "")).c_str());
      // The remainder runs from 0 to 96, so values cover 0 to 1 with both ends: program 8 has 96 /
      // 96 = 1 at index 0 and 0 at index 1. Anything outside that range would be refused on
      // restoring.
      for (int i = 0; i < 12; ++i) p[k].setValue(i, static_cast<float>((k * 12 + i) % 97) / 96.0f);
    }
    e.setSelectedProgram(7);
    // Done after the loop, which would overwrite it. With 0.8125 live and 0.25 in the selected
    // program, mixing up the two is visible.
    p[0].setValue(5, 0.8125f);
    p[7].setValue(5, 0.25f);
  }

  qvtest::TestHost host;
  VeziVaze* effect = nullptr;
};

std::string nameOf(CProgram& p) {
  char name[CProgram::kNameSize];
  p.getName(name);
  return name;
}

TEST_F(ProgramStoreState, LayoutIsTagVersionSelectionThenTheBankFile) {
  makeUnusual(*effect);
  const std::vector<uint8_t> bytes = encodeProgramStore(*effect);
  // The header is twelve bytes: a tag of four letters, then version and selection as four bytes
  // each, lowest byte first.
  ASSERT_EQ(bytes.size(), 12u + 2381u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<uint8_t>{'Q', 'V', 'S', 'T', 1, 0, 0, 0, 7, 0, 0, 0}));

  // The expected bank is built here from the programs themselves, so the rest of the state must
  // match a bank file byte for byte.
  std::vector<qv::files::ProgramRecord> records(33);
  for (int k = 0; k < 33; ++k) {
    records[k].name = nameOf(effect->getPrograms()[k]);
    for (int i = 0; i < 12; ++i) records[k].values[i] = effect->getPrograms()[k].getValue(i);
  }
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.end()), qv::files::encodeBank(records));
}

TEST_F(ProgramStoreState, RoundTripRestoresEveryProgramTheSelectionAndTheLiveValues) {
  makeUnusual(*effect);
  const std::vector<uint8_t> saved = encodeProgramStore(*effect);

  // The target is a second effect that still holds the factory bank, so whatever matches
  // afterwards must have come from the saved bytes.
  qvtest::TestHost otherHost;
  otherHost.beginDirect();
  VeziVaze* other = new VeziVaze(qvtest::TestHost::callback());
  otherHost.endDirect(other->getAeffect());
  // Only messages caused by the restore may remain for the check below.
  otherHost.clearMessages();

  ASSERT_TRUE(decodeProgramStore(saved.data(), saved.size(), *other));
  EXPECT_EQ(other->getCurrentProgram(), 7);
  for (int k = 0; k < 33; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(nameOf(other->getPrograms()[k]), nameOf(effect->getPrograms()[k]));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(other->getPrograms()[k].getValue(i), effect->getPrograms()[k].getValue(i)) << i;
  }
  EXPECT_EQ(other->getPrograms()[7].getValue(5), 0.25f) << "the live values must not leak into the selected program";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(other->getParameter(i), effect->getPrograms()[0].getValue(i)) << i;
  char shown[64] = {};
  other->getParameterDisplay(5, shown);
  // Parameter 5 shows 8.25 for program 0's 0.8125. The selected program's 0.25 would not give that
  // text.
  EXPECT_STREQ(shown, "8.25") << "the engine runs with program 0's values";
  EXPECT_TRUE(otherHost.messages.empty()) << "a restore is not an edit: the host records no automation";
  // Encoding the restored store again has to give the same bytes, which covers the whole state in
  // one comparison.
  EXPECT_EQ(encodeProgramStore(*other), saved);
  otherHost.closeEffect();
}

TEST_F(ProgramStoreState, DamagedOrForeignBytesLeaveTheStoreUntouched) {
  makeUnusual(*effect);
  const std::vector<uint8_t> good = encodeProgramStore(*effect);
  // Works on a copy, so each case differs from the good state in one byte and its refusal has one
  // cause.
  auto withByte = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  auto withValue = [&](int program, int index, float value) {
    std::vector<uint8_t> b = good;
    // Skips the state header (12), the bank's ID and kind (5), whole records (72 each), the name
    // (24) and earlier values (4 each). Program 3, index 4 lies at 12 + 5 + 216 + 24 + 16 = 273.
    qv::floatToBytes(value, b.data() + 12 + 5 + program * 72 + 24 + index * 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The selection must be 0 to 32, judged on all four bytes: setting byte 11 to 1 makes it 7 +
  // 2^24, which would look like a valid 7 if only the low byte were read. Byte 16 is the bank's
  // kind, at 12 + 4.
  const Case cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte more", [&] { auto b = good; b.push_back(0); return b; }()},
      {"foreign tag", withByte(0, 'X')},
      {"version 2", withByte(4, 2)},
      {"version 0", withByte(4, 0)},
      {"selection 33", withByte(8, 33)},
      {"selection beyond 2^24", withByte(11, 1)},
      {"bank id damaged", withByte(12, 'Z')},
      {"preset tag in place of the bank's", withByte(16, 33)},
      {"value NaN", withValue(3, 4, std::numeric_limits<float>::quiet_NaN())},
      {"value above 1", withValue(0, 5, 1.5f)},
      {"value below 0", withValue(32, 11, -0.25f)},
      {"value infinite", withValue(1, 0, std::numeric_limits<float>::infinity())},
  };

  // The effect holds the factory bank; every refusal leaves exactly that.
  qvtest::TestHost freshHost;
  freshHost.beginDirect();
  VeziVaze* fresh = new VeziVaze(qvtest::TestHost::callback());
  freshHost.endDirect(fresh->getAeffect());
  // Taken before the first attempt, as the reference for every case.
  const std::vector<uint8_t> factory = encodeProgramStore(*fresh);
  // The same effect is used throughout, so a change that one refused case let through would also
  // fail the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeProgramStore(c.bytes.data(), c.bytes.size(), *fresh));
    EXPECT_EQ(encodeProgramStore(*fresh), factory);
    // The saved bytes contain the programs but not the running parameters, so those are checked
    // separately.
    EXPECT_EQ(fresh->getParameter(5), fresh->getPrograms()[0].getValue(5));
  }
  // A null pointer must be refused even with a plausible length, before anything is read.
  EXPECT_FALSE(decodeProgramStore(nullptr, good.size(), *fresh));
  // Shows that the damage caused the refusals, and that an effect which has refused many times can
  // still be restored.
  EXPECT_TRUE(decodeProgramStore(good.data(), good.size(), *fresh)) << "the unchanged bytes are accepted";
  freshHost.closeEffect();
}

}  // namespace
