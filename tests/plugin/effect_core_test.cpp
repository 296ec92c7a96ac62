// The effect core as an edition sees it: what the program store and the panel
// would tell a VST2 host reaches the edition's notifications instead, the
// configuration calls refuse what the effect cannot be, and the program store
// travels as bytes between cores.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "plugin/effect_core.h"
#include "plugin/vezi_vaze.h"

namespace {

struct Recorder final : qv::EffectNotifications {
  struct Event {
    char kind;  // b(egin) v(alue) e(nd) d(isplay) s(ize)
    int parameter;
    float value;
  };
  void gestureBegin(int parameter) override { events.push_back({'b', parameter, 0.0f}); }
  void gestureValue(int parameter, float value) override { events.push_back({'v', parameter, value}); }
  void gestureEnd(int parameter) override { events.push_back({'e', parameter, 0.0f}); }
  void displayChanged() override { events.push_back({'d', -1, 0.0f}); }
  bool panelSizeRequest(int width, int height) override {
    events.push_back({'s', width, float(height)});
    return grantSize;
  }
  std::string kinds() const {
    std::string s;
    for (const Event& e : events) s += e.kind;
    return s;
  }
  std::vector<Event> events;
  bool grantSize = false;
};

// A program step sends every parameter in a gesture of its own (the value it had
// taken, then the program's), then one display change; the values are the program's.
TEST(EffectCore, ProgramSelectionReachesTheEditionAsGesturesAndOneDisplayChange) {
  qv::EffectCore core(nullptr);
  Recorder recorder;
  core.setNotifications(&recorder);
  core.selectProgram(3);
  std::string expected;
  for (int i = 0; i < qv::kNumParameters; ++i) expected += "bvve";
  expected += "d";
  EXPECT_EQ(recorder.kinds(), expected);
  for (const Recorder::Event& e : recorder.events) {
    if (e.kind == 'v') {
      EXPECT_FLOAT_EQ(e.value, core.getParameter(e.parameter)) << "parameter " << e.parameter;
    }
  }
  EXPECT_EQ(core.getCurrentProgram(), 3);

  // Detached: the same step tells nobody and still happens.
  core.setNotifications(nullptr);
  recorder.events.clear();
  core.selectProgram(1);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(core.getCurrentProgram(), 1);
}

TEST(EffectCore, RenameAndPanelSizeRequestsReachTheEdition) {
  qv::EffectCore core(nullptr);
  Recorder recorder;
  core.setNotifications(&recorder);
  core.renameCurrentProgram("Late Vocal");
  EXPECT_EQ(recorder.kinds(), "d");
  char name[32];
  core.getProgramName(core.getCurrentProgram(), name, sizeof name);
  EXPECT_STREQ(name, "Late Vocal");

  // The panel asks through the effect; the edition's answer is the effect's.
  VeziVaze& effect = core.getEffect();
  recorder.events.clear();
  EXPECT_FALSE(effect.sizeWindow(800, 618));
  recorder.grantSize = true;
  EXPECT_TRUE(effect.sizeWindow(800, 618));
  ASSERT_EQ(recorder.kinds(), "ss");
  EXPECT_EQ(recorder.events[1].parameter, 800);
  EXPECT_EQ(recorder.events[1].value, 618.0f);
}

TEST(EffectCore, ChannelsAndRatesOutsideWhatTheEffectTakesAreRefused) {
  struct ChannelCase {
    int channels;
    bool accepted;
    int result;
  };
  const ChannelCase channelCases[] = {{1, true, 1}, {2, true, 2}, {0, false, 2}, {3, false, 2}, {-1, false, 2}};
  for (const ChannelCase& c : channelCases) {
    qv::EffectCore core(nullptr);
    core.setChannels(1);
    EXPECT_EQ(core.setChannels(c.channels), c.accepted) << c.channels;
    EXPECT_EQ(core.getChannels(), c.result) << c.channels;
    EXPECT_EQ(core.getEffect().isStereoIn(), c.result == 2) << c.channels;
  }

  const double rejected[] = {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
  qv::EffectCore core(nullptr);
  ASSERT_TRUE(core.setSampleRate(96000.0));
  for (double rate : rejected) {
    EXPECT_FALSE(core.setSampleRate(rate)) << rate;
    EXPECT_EQ(core.getSampleRate(), 96000.0) << rate;
  }
}

TEST(EffectCore, ProgramStoreTravelsAsBytesAndDamagedBytesChangeNothing) {
  qv::EffectCore source(nullptr);
  source.selectProgram(5);
  source.setParameter(qv::kTime, 0.25f);
  source.renameCurrentProgram("Bass DI");
  const std::vector<uint8_t> bytes = source.saveProgramStore();

  float peeked[qv::kNumParameters] = {};
  ASSERT_TRUE(qv::EffectCore::peekProgramStore(bytes.data(), bytes.size(), peeked));
  EXPECT_FLOAT_EQ(peeked[qv::kTime], 0.25f);

  qv::EffectCore target(nullptr);
  ASSERT_TRUE(target.loadProgramStore(bytes.data(), bytes.size()));
  EXPECT_EQ(target.getCurrentProgram(), 5);
  EXPECT_FLOAT_EQ(target.getParameter(qv::kTime), 0.25f);
  char name[32];
  target.getProgramName(5, name, sizeof name);
  EXPECT_STREQ(name, "Bass DI");

  // Truncated, one byte flipped in the header, empty, null: refused, nothing changes.
  qv::EffectCore untouched(nullptr);
  const std::vector<uint8_t> before = untouched.saveProgramStore();
  std::vector<uint8_t> flipped = bytes;
  flipped[0] ^= 0xff;
  const std::vector<std::vector<uint8_t>> damaged = {
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), flipped, {}};
  for (const std::vector<uint8_t>& d : damaged) {
    EXPECT_FALSE(untouched.loadProgramStore(d.data(), d.size())) << d.size() << " bytes";
    EXPECT_FALSE(qv::EffectCore::peekProgramStore(d.data(), d.size(), peeked)) << d.size() << " bytes";
  }
  EXPECT_FALSE(untouched.loadProgramStore(nullptr, bytes.size()));
  EXPECT_EQ(untouched.saveProgramStore(), before);

  // The factory bank: program 0 selected, its values live, as peekFactoryBank reads them.
  target.loadFactoryBank();
  float factory[qv::kNumParameters] = {};
  qv::EffectCore::peekFactoryBank(factory);
  EXPECT_EQ(target.getCurrentProgram(), 0);
  for (int i = 0; i < qv::kNumParameters; ++i) EXPECT_FLOAT_EQ(target.getParameter(i), factory[i]) << i;
}

TEST(EffectCore, WithoutAPanelTheHandleOpensNothing) {
  qv::EffectCore core(nullptr);
  qv::PanelHandle& panel = core.panel();
  EXPECT_FALSE(panel.available());
  int width = 0, height = 0;
  EXPECT_FALSE(panel.preferredSize(width, height));
  int parent = 0;
  EXPECT_FALSE(panel.open(&parent));
  EXPECT_FALSE(panel.isOpen());
  EXPECT_EQ(panel.eventDescriptor(), -1);
  panel.idle();
  panel.close();
  EXPECT_FALSE(panel.reopen());
}

}  // namespace
