// The program store: 33 programs, the selected program, the hook, the host's
// single program, and the messages the host receives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "plugin/vezi_vaze.h"
#include "presets/editor_link.h"
#include "tests/support/vst_host.h"

namespace {

// Runs a real effect against a fake host and checks that three things stay in step: the stored
// programs, the live parameters and what the host is told. Selecting a program copies its name and
// values into program 0 and loads them into the engine. A later edit or rename lands in both
// program 0 and the selected program. The host addresses program 0 alone, so its program calls
// take a narrower index range than selectProgram.
class ProgramStore : public testing::Test {
 protected:
  void SetUp() override {
    host.beginDirect();
    // The constructor receives just the static callback, so the host gets the AEffect from
    // endDirect once construction is over.
    effect = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(effect->getAeffect());
    // Drops anything recorded during construction, so tests can count messages from zero.
    host.clearMessages();
  }
  // The host owns the instance and closes it through the dispatcher.
  void TearDown() override { host.closeEffect(); }

  std::string programName(int k) {
    // getName fills all kNameSize bytes with zero padding, so a smaller buffer would be overrun.
    char name[CProgram::kNameSize];
    effect->getPrograms()[k].getName(name);
    return name;
  }
  float programValue(int k, int index) { return effect->getPrograms()[k].getValue(index); }

  qvtest::TestHost host;
  VeziVaze* effect = nullptr;
};

TEST_F(ProgramStore, HostSeesOneProgramNamedCurrent) {
  EXPECT_EQ(host.dispatch(effGetProgram), 0);
  EXPECT_EQ(host.dispatchString(effGetProgramName), "Current");
  char text[64] = {};
  EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, 0, 0, text), 1);
  EXPECT_STREQ(text, "Current");
  std::strcpy(text, "untouched");
  EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, 1, 0, text), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(effect->getCurrentProgram(), 0);
}

TEST_F(ProgramStore, EditsStayWithTheSelectedProgram) {
  effect->selectProgram(5);
  effect->setParameter(4, 0.9f);
  EXPECT_EQ(programValue(5, 4), 0.9f);
  // Program 0 mirrors the edit because program 5 is selected.
  EXPECT_EQ(programValue(0, 4), 0.9f);
  effect->selectProgram(6);
  EXPECT_EQ(effect->getParameter(4), programValue(6, 4));
  effect->selectProgram(5);
  EXPECT_EQ(effect->getParameter(4), 0.9f);
  EXPECT_EQ(programName(0), "CompressMed2");
}

TEST_F(ProgramStore, SelectProgramAutomatesEveryParameterThenUpdatesTheDisplay) {
  effect->setParameter(6, 0.77f);  // the live value differs from program 7's
  host.clearMessages();
  effect->selectProgram(7);
  const auto& m = host.messages;
  // Four messages for each of 12 parameters plus one display update make 49.
  ASSERT_EQ(m.size(), 12u * 4 + 1);
  for (int i = 0; i < 12; ++i) {
    const float v = programValue(7, i);
    SCOPED_TRACE(i);
    EXPECT_EQ(m[4 * i + 0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(m[4 * i + 1].opcode, audioMasterAutomate);
    EXPECT_EQ(m[4 * i + 2].opcode, audioMasterAutomate);
    EXPECT_EQ(m[4 * i + 3].opcode, audioMasterEndEdit);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m[4 * i + k].index, i);
    EXPECT_EQ(m[4 * i + 1].opt, v);
    EXPECT_EQ(m[4 * i + 2].opt, v);
  }
  EXPECT_EQ(m.back().opcode, audioMasterUpdateDisplay);
  EXPECT_EQ(host.dispatchString(effGetProgramName), "CompressHeavy2");
}

TEST_F(ProgramStore, SelectionCopiesTheProgramIntoProgramZero) {
  // Written straight into the store while program 9 is not selected, so the value can reach the
  // engine only through selectProgram.
  effect->getPrograms()[9].setValue(5, 0.123f);
  effect->selectProgram(9);
  EXPECT_EQ(programValue(9, 5), 0.123f);
  EXPECT_EQ(programValue(0, 5), 0.123f);
  EXPECT_EQ(effect->getCurrentProgram(), 9);
  EXPECT_EQ(effect->getParameter(5), 0.123f);
  EXPECT_EQ(programName(0), "FastLim");
  EXPECT_EQ(programName(9), "FastLim");
}

TEST_F(ProgramStore, HostRenameCutsToTwentyFourCharacters) {
  struct Recorder : CPresetEditorLink {
    int renames = 0;
    int resets = 0;
    void programNameChanged() override { ++renames; }
    void resetMeter() override { ++resets; }
  } editor;
  effect->setEditorLink(&editor);
  effect->selectProgram(3);
  char name[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
  host.clearMessages();
  host.dispatch(effSetProgramName, 0, 0, name);
  // The 24th letter is X, so Y, Z and the four digits are dropped.
  EXPECT_EQ(programName(3), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(programName(0), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(editor.renames, 1);
  EXPECT_TRUE(host.messages.empty()) << "the host is not told of its own rename";

  effect->renameCurrentProgram("Mine");
  EXPECT_EQ(programName(3), "Mine");
  EXPECT_EQ(programName(0), "Mine");
  // A rename from the plug-in's side does notify the host, with a single display update.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].opcode, audioMasterUpdateDisplay);

  host.dispatch(effMainsChanged, 0, 0);  // suspend
  EXPECT_EQ(editor.resets, 1);
  // The recorder lives on this test's stack and is gone before TearDown closes the effect, so the
  // link must be cleared here.
  effect->setEditorLink(nullptr);
}

TEST_F(ProgramStore, HostSetProgramReappliesProgramZero) {
  effect->selectProgram(12);
  effect->getPrograms()[0].setValue(5, 0.3f);  // program 0 changed behind the engine's back
  host.dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(effect->getParameter(5), 0.3f);
  EXPECT_EQ(programValue(12, 5), 0.3f) << "the hook records it in the selected program";
}

TEST_F(ProgramStore, HostSetProgramOutsideTheOneProgramIsIgnored) {
  const float before = effect->getParameter(5);
  // 1, 5 and 32 exist in the store but are still out of range for the host; 33 is one past the
  // store's end.
  for (VstIntPtr k : {1, 5, 32, 33, -1, -1000}) {
    // Makes program 0 differ from the engine, so a call wrongly accepted would show up as 0.9.
    effect->getPrograms()[0].setValue(5, 0.9f);
    host.dispatch(effSetProgram, 0, k);
    EXPECT_EQ(effect->getParameter(5), before) << k;
  }
  EXPECT_EQ(host.dispatch(effGetProgram), 0);
}

TEST_F(ProgramStore, SelectProgramOutsideTheStoreIsIgnored) {
  for (int k : {-1, 33, 1000}) {
    effect->selectProgram(k);
    EXPECT_EQ(effect->getCurrentProgram(), 0) << k;
  }
  // A refused selection sends nothing, not even the display update.
  EXPECT_TRUE(host.messages.empty());
}

TEST(Program, ValuesAreClampedAndIndicesChecked) {
  CProgram p;
  char name[CProgram::kNameSize];
  p.getName(name);
  EXPECT_STREQ(name, "init");
  const float initial[12] = {1.0f, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p.getValue(i), initial[i]) << i;
  p.setValue(3, 1.7f);
  EXPECT_EQ(p.getValue(3), 1.0f);
  p.setValue(3, -0.2f);
  EXPECT_EQ(p.getValue(3), 0.0f);
  p.setValue(12, 0.5f);
  p.setValue(-1, 0.5f);
  // Stored values are clamped to 0..1, so -1 can only mean a bad index.
  EXPECT_EQ(p.getValue(12), -1.0f);
  EXPECT_EQ(p.getValue(-1), -1.0f);
}

TEST(Program, NamesAreZeroFilledAndCut) {
  CProgram p;
  p.setName("A name that is far longer than twenty-four");
  char name[CProgram::kNameSize];
  // Non-zero filler proves that getName writes the trailing zeros itself.
  std::memset(name, 0x7F, sizeof name);
  p.getName(name);
  EXPECT_STREQ(name, "A name that is far longe");
  // A short name after a long one must leave none of the old tail behind.
  p.setName("ab");
  p.getName(name);
  for (int i = 2; i < CProgram::kNameSize; ++i) EXPECT_EQ(name[i], 0) << i;
  // A null name is accepted and stored as an empty one.
  p.setName(nullptr);
  p.getName(name);
  EXPECT_STREQ(name, "");
}

}  // namespace
