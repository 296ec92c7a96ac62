// The plug-in as a host sees it: loaded through its exported entry, questioned
// through the AEffect record and the dispatcher only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/vst_host.h"

namespace {

using qvtest::TestHost;

// Each test gets its own module load and its own effect, made through the entry that instantiate()
// takes by default. The fatal assertions matter: when one fails in SetUp, googletest skips the
// test body, so the bodies can use host.effect() without a null check.
class Loaded : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH)) << QV_PLUGIN_PATH;
    ASSERT_NE(host.instantiate(), nullptr);
  }
  TestHost host;
};

TEST(Entry, BothExportedNamesCreateAnEffect) {
  // A new TestHost per turn keeps the message list to this entry's own calls, so front() really is
  // the first question of that creation.
  for (bool throughMain : {false, true}) {
    TestHost host;
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
    ASSERT_NE(host.mainAddress(), nullptr);
    AEffect* e = host.instantiate(throughMain);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    // The entry asks the host's version before it creates anything.
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.front().opcode, audioMasterVersion);
  }
}

TEST(Entry, RefusesAHostThatAnswersVersionZero) {
  TestHost host;
  // The answer has to be set before instantiate(), because the entry asks for the version during
  // creation. Loading still succeeds; only the entry's result is null.
  host.versionAnswer = 0;
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  EXPECT_EQ(host.instantiate(), nullptr);
}

TEST_F(Loaded, RecordValuesAfterConstruction) {
  AEffect* e = host.effect();
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 12);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  // The four characters are packed with the first in the highest byte: 0x51, 0x56, 0x4D, 0x52 give
  // 0x51564D52. Hosts find the plug-in again by this number, so changing it breaks saved sessions.
  EXPECT_EQ(e->uniqueID, ('Q' << 24) | ('V' << 16) | ('M' << 8) | 'R');
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_TRUE(e->flags & effFlagsCanReplacing);
  EXPECT_TRUE(e->flags & effFlagsCanDoubleReplacing);
  EXPECT_FALSE(e->flags & effFlagsProgramChunks);
  EXPECT_FALSE(e->flags & effFlagsIsSynth);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->processDoubleReplacing, nullptr);
}

TEST_F(Loaded, IdentityStrings) {
  EXPECT_EQ(host.dispatchString(effGetEffectName), "Quarn Velmoor");
  EXPECT_EQ(host.dispatchString(effGetProductString), "Quarn Velmoor - opto compressor");
  EXPECT_EQ(host.dispatchString(effGetVendorString), "Quarnsound");
  EXPECT_EQ(host.dispatch(effGetVendorVersion), 1120);
  EXPECT_EQ(host.dispatch(effGetPlugCategory), kPlugCategMastering);
  EXPECT_EQ(host.dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(host.dispatch(effGetTailSize), 0);
  void* chunk = nullptr;
  // This belongs with the cleared effFlagsProgramChunks flag above: a chunk request must report
  // zero bytes.
  EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, &chunk), 0);
  EXPECT_EQ(host.dispatch(effCanBeAutomated, 5), 1);
}

TEST_F(Loaded, CanDoAnswers) {
  struct Case {
    const char* text;
    VstIntPtr answer;
  };
  // The match is on the whole string and is case-sensitive: a prefix (2in2), a longer text
  // (2in2outX) and capitals all get 0, as does the empty string.
  const Case cases[] = {
      {"offline", 1},  {"plugAsChannelInsert", 1}, {"mixDryWet", 1},           {"1in1out", 1},
      {"1in2out", 1},  {"2in2out", 1},             {"receiveVstMidiEvent", 0}, {"", 0},
      {"2in2", 0},     {"2in2outX", 0},            {"2IN2OUT", 0},             {"bypass", 0},
  };
  for (const Case& c : cases) {
    // The dispatcher takes a non-const pointer, so the text goes into a writable buffer; the
    // longest case has 19 characters and fits.
    char text[64];
    std::strcpy(text, c.text);
    EXPECT_EQ(host.dispatch(effCanDo, 0, 0, text), c.answer) << '"' << c.text << '"';
  }
  EXPECT_EQ(host.dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(Loaded, PinProperties) {
  struct Case {
    VstInt32 opcode, index;
    bool answer;
    const char* label;
  };
  // Input pins are described up to index 3 although the record reports two inputs, while outputs
  // stop at index 1. Labels count from one, so index 3 reads 4 In.
  const Case cases[] = {
      {effGetInputProperties, 0, true, "Quarn Velmoor 1 In"},   {effGetInputProperties, 1, true, "Quarn Velmoor 2 In"},
      {effGetInputProperties, 3, true, "Quarn Velmoor 4 In"},   {effGetInputProperties, 4, false, nullptr},
      {effGetOutputProperties, 0, true, "Quarn Velmoor 1 Out"}, {effGetOutputProperties, 1, true, "Quarn Velmoor 2 Out"},
      {effGetOutputProperties, 2, false, nullptr},              {effGetInputProperties, -1, false, nullptr},
  };
  for (const Case& c : cases) {
    VstPinProperties p;
    // The fill pattern makes untouched bytes recognisable: a 32-bit field nobody wrote reads
    // 0x5A5A5A5A.
    std::memset(&p, 0x5A, sizeof p);
    const VstIntPtr answer = host.dispatch(c.opcode, c.index, 0, &p);
    EXPECT_EQ(answer != 0, c.answer) << c.opcode << "/" << c.index;
    if (c.answer) {
      EXPECT_STREQ(p.label, c.label);
      EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);
      // The rest of the record is the host's.
      EXPECT_EQ(static_cast<unsigned char>(p.shortLabel[0]), 0x5A);
      EXPECT_EQ(static_cast<uint32_t>(p.arrangementType), 0x5A5A5A5Au);
    } else {
      // A refused index must leave the label as the host passed it.
      EXPECT_EQ(static_cast<unsigned char>(p.label[0]), 0x5A);
    }
  }
}

// Everything but the channel count stays zero, so the cases below differ in that count alone.
VstSpeakerArrangement arrangement(int channels) {
  VstSpeakerArrangement a;
  std::memset(&a, 0, sizeof a);
  a.numChannels = channels;
  return a;
}

TEST_F(Loaded, SpeakerArrangements) {
  struct Case {
    int ins, outs;
    VstIntPtr answer;
  };
  // Equal counts of one or two channels and mono into stereo are accepted; stereo into mono is
  // refused, as is any side with zero or more than two channels.
  const Case cases[] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 1}, {2, 1, 0}, {0, 2, 0}, {6, 6, 0}, {2, 8, 0}};
  for (const Case& c : cases) {
    VstSpeakerArrangement in = arrangement(c.ins), out = arrangement(c.outs);
    // VST2 passes the input arrangement as a pointer in the integer value argument and the output
    // arrangement in the pointer argument.
    EXPECT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), c.answer)
        << c.ins << " in, " << c.outs << " out";
  }
  VstSpeakerArrangement out = arrangement(2);
  EXPECT_EQ(host.dispatch(effSetSpeakerArrangement, 0, 0, &out), 0) << "null input arrangement";
  EXPECT_EQ(host.dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 0) << "both null";
}

TEST_F(Loaded, UnknownOpcodesAnswerZero) {
  for (VstInt32 opcode : {9, 16, 20, 57, 99, 1000, -1}) EXPECT_EQ(host.dispatch(opcode), 0) << opcode;
}

TEST_F(Loaded, CloseReleasesTheInstance) {
  host.closeEffect();
  EXPECT_EQ(host.effect(), nullptr);
}

}  // namespace
