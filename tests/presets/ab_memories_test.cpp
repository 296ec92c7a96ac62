// Quick memories A and B in the shared settings store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/system/memory_settings_store.h"
#include "plugin/vezi_vaze.h"
#include "presets/editor_link.h"
#include "presets/float_bytes.h"
#include "tests/support/vst_host.h"

namespace {

using qv::system::MemorySettingsStore;
using qv::system::ValueType;

// Each memory has a key of its own, so storing one leaves the other's values where they are.
const std::string kMemoA = "SOFTWARE\\Quarnsound\\QNVM01\\MemoA";
const std::string kMemoB = "SOFTWARE\\Quarnsound\\QNVM01\\MemoB";

// One effect with a host of its own. Construction runs between beginDirect and endDirect, and the
// messages it caused are then dropped, so a test can expect an empty list or an exact count.
struct Instance {
  Instance() {
    host.beginDirect();
    effect = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(effect->getAeffect());
    host.clearMessages();
  }
  // Nothing here deletes the effect: closing goes through the host, which endDirect gave the
  // effect to.
  ~Instance() { host.closeEffect(); }
  std::string programName(int k) {
    char name[CProgram::kNameSize];
    effect->getPrograms()[k].getName(name);
    return name;
  }
  qvtest::TestHost host;
  VeziVaze* effect;
};

class Memories : public testing::Test {
 protected:
  // Declared before scoped, so it is destroyed after it and the installed store never outlives its
  // object. An Instance is local to a test body and is gone before either.
  MemorySettingsStore store;
  qv::system::ScopedSettingsStore scoped{store};
};

// The width of 3 is part of the stored name: 0 gives "param  0" with two spaces and 10 gives
// "param 10" with one. Without the padding the lookups below would miss.
std::string paramName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "param%3d", i);
  return name;
}

TEST_F(Memories, RecallingANeverStoredMemoryChangesNothing) {
  Instance fx;
  const float before = fx.effect->getParameter(5);
  // The fixture's store starts empty, so neither key exists. Both recalls must leave parameters
  // and name alone and send the host nothing.
  fx.effect->recallMemoA();
  fx.effect->recallMemoB();
  EXPECT_EQ(fx.effect->getParameter(5), before);
  EXPECT_EQ(fx.programName(0), "Current");
  EXPECT_TRUE(fx.host.messages.empty());
}

TEST_F(Memories, StoreWritesThirteenValuesInTheirLayout) {
  Instance fx;
  // Program 10 supplies the name checked below. Parameter 9 is 0 in the factory bank, so giving it
  // 0.3 shows that such a parameter is written as well.
  fx.effect->selectProgram(10);
  fx.effect->setParameter(9, 0.3f);
  fx.effect->storeMemoA();
  // The count has to come first: operator[] on the next line would create a missing key and hide
  // the failure.
  ASSERT_TRUE(store.keys.count(kMemoA));
  const auto& key = store.keys[kMemoA];
  // Twelve parameters and the name.
  EXPECT_EQ(key.size(), 13u);
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(key.count(paramName(i))) << '"' << paramName(i) << '"';
    const auto& v = key.at(paramName(i));
    EXPECT_EQ(v.type, ValueType::Binary);
    // This stops the test before floatFromBytes reads four bytes from shorter data.
    ASSERT_EQ(v.data.size(), 4u);
    EXPECT_EQ(qv::floatFromBytes(v.data.data()), fx.effect->getParameter(i)) << i;
  }
  // Spelled out by hand, so a padding mistake in paramName cannot go unnoticed.
  EXPECT_TRUE(key.count("param  0") && key.count("param  9") && key.count("param 10") && key.count("param 11"));
  const auto& name = key.at("name");
  EXPECT_EQ(name.type, ValueType::String);
  // The terminator is stored with the text: eight letters and a zero make nine bytes.
  EXPECT_EQ(std::string(name.data.begin(), name.data.end()), std::string("Leveller") + '\0');
  // Little-endian float bytes: 1.0 (Process, Valve) is 00 00 80 3F.
  EXPECT_EQ(key.at("param  0").data, (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_FALSE(store.keys.count(kMemoB)) << "B untouched";
}

TEST_F(Memories, StoreThenRecallRestoresTheSettingAndTellsTheHost) {
  Instance fx;
  fx.effect->selectProgram(4);
  fx.effect->storeMemoA();
  // Name and values are copied now, as the expected result, because the effect moves to another
  // program before the recall.
  const std::string stored = fx.programName(4);
  float values[12];
  for (int i = 0; i < 12; ++i) values[i] = fx.effect->getParameter(i);

  // Another program and two edited parameters move the effect away from what was stored, so a
  // recall that did nothing would fail.
  fx.effect->selectProgram(20);
  fx.effect->setParameter(5, 0.9f);
  fx.effect->setParameter(6, 0.8f);
  fx.host.clearMessages();
  fx.effect->recallMemoA();

  const auto& m = fx.host.messages;
  // Twelve automation messages in parameter order, then one display update. The count is asserted
  // because m[12] is read below.
  ASSERT_EQ(m.size(), 13u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(m[i].opcode, audioMasterAutomate);
    EXPECT_EQ(m[i].index, i);
    EXPECT_EQ(m[i].opt, values[i]);
    EXPECT_EQ(fx.effect->getParameter(i), values[i]) << i;
    EXPECT_EQ(fx.effect->getPrograms()[20].getValue(i), values[i]) << "selected program takes it";
    EXPECT_EQ(fx.effect->getPrograms()[0].getValue(i), values[i]) << "program 0 takes it";
  }
  EXPECT_EQ(m[12].opcode, audioMasterUpdateDisplay);
  EXPECT_EQ(fx.programName(20), stored);
  EXPECT_EQ(fx.programName(0), stored);
}

TEST_F(Memories, AAndBAreIndependentAndSharedBetweenInstances) {
  // Both effects use the one store the fixture installed, which is how a memory passes from one to
  // the other.
  Instance one, two;
  one.effect->selectProgram(12);
  one.effect->storeMemoA();
  one.effect->selectProgram(24);
  one.effect->storeMemoB();
  // A copy, not a reference: it must keep A as it was before B is stored again.
  const auto a = store.keys[kMemoA];
  // B is overwritten, program 24 by program 25, so recalling it must give the later name.
  one.effect->selectProgram(25);
  one.effect->storeMemoB();
  EXPECT_EQ(store.keys[kMemoA].at("name").data, a.at("name").data);

  // This instance has stored nothing itself, so what it recalls can only have come through the
  // shared store.
  two.effect->recallMemoA();
  EXPECT_EQ(two.programName(0), "Hats Smasher");
  EXPECT_EQ(two.effect->getParameter(5), one.effect->getPrograms()[12].getValue(5));
  two.effect->recallMemoB();
  EXPECT_EQ(two.programName(0), "Genty Wips");
}

TEST_F(Memories, LongNamesAreCutAndTheEditorIsTold) {
  struct Link : CPresetEditorLink {
    int renames = 0;
    void programNameChanged() override { ++renames; }
    void resetMeter() override {}
  } link;
  Instance fx;
  fx.effect->setEditorLink(&link);
  // Storing first fills the whole key, so only the name has to be replaced afterwards.
  fx.effect->storeMemoA();
  const std::string longName = "A name placed here by other means, far too long";
  store.keys[kMemoA]["name"] = {ValueType::String, std::vector<uint8_t>(longName.begin(), longName.end() + 1)};
  fx.effect->recallMemoA();
  // The first 24 characters remain, "A name placed here by ot".
  EXPECT_EQ(fx.programName(0), longName.substr(0, 24));
  // A recall tells the editor once, although both the selected program and program 0 take the
  // name.
  EXPECT_EQ(link.renames, 1);
  // The effect closes at the end of the test and by then no longer holds a pointer to the local
  // link.
  fx.effect->setEditorLink(nullptr);
}

TEST_F(Memories, DamagedValuesAreSkippedOneByOne) {
  Instance fx;
  fx.effect->selectProgram(1);
  fx.effect->storeMemoA();
  // A reference into the store, so each change below is what the next recall reads.
  auto& key = store.keys[kMemoA];
  uint8_t nan[4], inf[4], good[4];
  qv::floatToBytes(std::numeric_limits<float>::quiet_NaN(), nan);
  qv::floatToBytes(std::numeric_limits<float>::infinity(), inf);
  qv::floatToBytes(0.75f, good);
  key.erase(paramName(2));                                    // missing
  key[paramName(4)] = {ValueType::Binary, {1, 2}};            // too short
  key[paramName(5)] = {ValueType::Binary, std::vector<uint8_t>(8, 0)};  // too long
  key[paramName(6)] = {ValueType::Binary, {nan, nan + 4}};    // not a number
  key[paramName(9)] = {ValueType::Binary, {inf, inf + 4}};    // infinite
  key[paramName(3)] = {ValueType::String, {good, good + 4}};  // 4 bytes of another type: still a float
  const std::string noZero = "NoTerminator";
  // All twelve bytes are letters, so the name must end with the data and not at a zero.
  key["name"] = {ValueType::String, std::vector<uint8_t>(noZero.begin(), noZero.end())};

  // Program 12 differs from the stored program 1 in parameters 2, 4, 5 and 6, so a skipped value
  // can be told from a recalled one.
  fx.effect->selectProgram(12);
  // The slots set to 0 or left out are not compared below.
  const float kept[12] = {fx.effect->getParameter(0), 0, fx.effect->getParameter(2), 0, fx.effect->getParameter(4),
                          fx.effect->getParameter(5), fx.effect->getParameter(6)};
  fx.host.clearMessages();
  fx.effect->recallMemoA();
  EXPECT_EQ(fx.effect->getParameter(2), kept[2]);
  EXPECT_EQ(fx.effect->getParameter(4), kept[4]);
  EXPECT_EQ(fx.effect->getParameter(5), kept[5]);
  EXPECT_EQ(fx.effect->getParameter(6), kept[6]);
  EXPECT_EQ(fx.effect->getParameter(3), 0.75f);
  const auto automated = fx.host.messagesWith(audioMasterAutomate);
  // Twelve less the five rejected ones (2, 4, 5, 6 and 9) leaves seven. Parameter 3 counts, since
  // its four bytes are read whatever their type.
  ASSERT_EQ(automated.size(), 7u);
  for (const auto& msg : automated)
    EXPECT_TRUE(msg.index != 2 && msg.index != 4 && msg.index != 5 && msg.index != 6 && msg.index != 9) << msg.index;
  EXPECT_EQ(fx.programName(0), "NoTerminator");

  key.erase("name");
  fx.effect->recallMemoA();
  EXPECT_EQ(fx.programName(0), "NoTerminator") << "a missing name keeps the current one";
}

TEST_F(Memories, AStoreThatCannotBeWrittenChangesNothing) {
  Instance fx;
  // With key creation refused, storing must leave no key behind and must not report anything to
  // the host.
  store.refuseCreate = true;
  fx.effect->storeMemoA();
  EXPECT_FALSE(store.keys.count(kMemoA));
  EXPECT_TRUE(fx.host.messages.empty());
}

}  // namespace
