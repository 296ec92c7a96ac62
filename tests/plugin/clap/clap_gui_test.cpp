// The CLAP edition's panel in a real host window: the test is the host. It
// opens the GUI embedded in a top-level window of its own (an X11 window under
// Xvfb, an HWND under Wine) and never calls an idle: on Linux it runs what the
// plug-in registered (a timer and the X connection's descriptor), on Windows it
// only dispatches its thread's messages. A real drag on a knob must reach the
// host as one gesture of output events, a host change must move the panel, and
// closing in either order must leave nothing in the host's loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/system/settings_store.h"
#include "presets/panel_scale_preference.h"
#include "resources/bitmap_resources.h"
#include "tests/support/clap_host.h"
#include "tests/support/host_window.h"
#include "tests/support/run_loop.h"

namespace {

using namespace qvtest::clap;
using qv::resources::Pixels;

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 309;
constexpr double kPatience = 30.0;  // seconds, for a loaded machine
constexpr clap_id kTime = 4;
const CRect kTimeKnobArea(28, 143, 142, 257);
const CPoint kTimeCentre(85, 200);
#if defined(_WIN32)
constexpr const char* kOwnApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kOwnApi = CLAP_WINDOW_API_X11;
#endif

Module& module() {
  static Module m;
  static const bool loaded = m.load(QV_CLAP_PATH);
  EXPECT_TRUE(loaded) << QV_CLAP_PATH << ": " << m.error;
  return m;
}

qvtest::HostWindow& sharedHostWindow() {
  static qvtest::HostWindow window(kPanelWidth, kPanelHeight);
  return window;
}

class ClapPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &sharedHostWindow();
    ASSERT_TRUE(window->isValid()) << window->error();
    fx = std::make_unique<Instance>(module(), host, "com.quarnsound.velmoor");
    ASSERT_TRUE(fx->ok());
#if defined(_WIN32)
    qv::resources::setModuleHandle(GetModuleHandleA("QuarnVelmoor.clap"));
#endif
    ASSERT_TRUE(qv::resources::loadBitmapResource(qv::resources::kTimeKnob, timeKnob));
  }
  void TearDown() override {
    window->releaseLeft();
    fx.reset();
    expectNothingLeft();
  }
  void expectNothingLeft() {
    EXPECT_TRUE(host.timers.empty()) << "a timer outlived the panel";
    EXPECT_TRUE(host.fds.empty()) << "a descriptor outlived the panel";
    EXPECT_EQ(host.badUnregistrations, 0);
    EXPECT_EQ(host.offMainThreadCalls, 0);
    EXPECT_TRUE(qvtest::turnUntil([this] { window->pump(); }, [this] { return window->childCount() == 0; }, kPatience))
        << "the panel outlived its GUI";
  }

  // One turn of the host's loop: its own window, then what the plug-in registered.
  void turn() {
    window->pump();
    if (fx) fx->runLoop(10);
  }
  bool turnUntil(const std::function<bool()>& done) { return qvtest::turnUntil([this] { turn(); }, done, kPatience); }
  void turnFor(int turns) { qvtest::turnFor([this] { turn(); }, turns); }

  // Pixels of the Time knob that differ from the frame `frameIndex` of its strip.
  long timeKnobMismatches(long frameIndex) {
    PixelSurface shot;
    if (!window->capture(shot)) return -1;
    const long frameHeight = timeKnob.height / 21;
    long bad = 0;
    for (long v = kTimeKnobArea.top; v < kTimeKnobArea.bottom; ++v)
      for (long h = kTimeKnobArea.left; h < kTimeKnobArea.right; ++h) {
        const long bh = h - kTimeKnobArea.left, bv = frameIndex * frameHeight + (v - kTimeKnobArea.top);
        const uint8_t* rgb = &timeKnob.rgb[(size_t(bv) * size_t(timeKnob.width) + size_t(bh)) * 3];
        const CColor c = shot.color(h, v);
        if (c.red != rgb[0] || c.green != rgb[1] || c.blue != rgb[2]) ++bad;
      }
    return bad;
  }

  qvtest::HostWindow* window = nullptr;
  Host host;
  std::unique_ptr<Instance> fx;
  Pixels timeKnob;
};

TEST_F(ClapPanel, OpensEmbeddedOnTheHostsLoopAndCloses) {
  ASSERT_TRUE(fx->openGui(window->parentHandle()));
  EXPECT_EQ(fx->guiWidth, uint32_t(kPanelWidth));
  EXPECT_EQ(fx->guiHeight, uint32_t(kPanelHeight));
  const auto* gui = fx->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  EXPECT_FALSE(gui->can_resize(fx->plugin()));
  clap_gui_resize_hints_t hints{true, true, false, 0, 0};
  ASSERT_TRUE(gui->get_resize_hints(fx->plugin(), &hints));
  EXPECT_FALSE(hints.can_resize_horizontally || hints.can_resize_vertically);
  // Any proposal comes back as the one size there is.
  uint32_t w = 1000, h = 10;
  ASSERT_TRUE(gui->adjust_size(fx->plugin(), &w, &h));
  EXPECT_EQ(w, uint32_t(kPanelWidth));
  EXPECT_EQ(h, uint32_t(kPanelHeight));
  EXPECT_FALSE(gui->set_size(fx->plugin(), 1000, 10));
  EXPECT_TRUE(gui->set_size(fx->plugin(), kPanelWidth, kPanelHeight));
#if defined(_WIN32)
  // Windows: a thread timer of the panel's own, run by the host's message loop.
  EXPECT_TRUE(host.timers.empty());
#else
  // Linux: the idle and the X connection's descriptor on the host's loop, no thread of ours.
  ASSERT_EQ(host.timers.size(), 1u);
  ASSERT_EQ(host.fds.size(), 1u) << "the X connection's descriptor";
  EXPECT_EQ(host.fds[0].flags, CLAP_POSIX_FD_READ);
#endif
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); })) << "no panel in the host window";
  EXPECT_EQ(shown.h, kPanelWidth);
  EXPECT_EQ(shown.v, kPanelHeight);
  EXPECT_TRUE(turnUntil([&] { return timeKnobMismatches(10) == 0; })) << "the Time knob does not show 5";
#if !defined(_WIN32)
  EXPECT_GT(fx->timerCallbacks, 0);
#endif
  fx->closeGui();
  expectNothingLeft();
  // A second GUI opens again in the same host window.
  ASSERT_TRUE(fx->openGui(window->parentHandle()));
  EXPECT_TRUE(turnUntil([&] { return window->childShown(shown); }));
}

TEST_F(ClapPanel, KnobDragReachesTheHostAsOneGesture) {
  ASSERT_TRUE(fx->openGui(window->parentHandle()));
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  turnFor(3);
  const int flushRequests = host.flushRequests;
  // 50 pixels up on Time: 5 + 2.
  window->moveTo(kTimeCentre.h, kTimeCentre.v);
  turnFor(2);
  window->pressLeft();
  turnFor(2);
  for (int i = 1; i <= 10; ++i) {
    window->moveTo(kTimeCentre.h, kTimeCentre.v - 5 * i);
    turn();
  }
  turnFor(2);
  window->releaseLeft();
  // Not processing: the plug-in asks for a flush, which carries the gesture.
  std::vector<OutputEvent> events;
  ASSERT_TRUE(turnUntil([&] {
    OutputEvents out;
    fx->flush(InputEvents(), &out);
    events.insert(events.end(), out.events.begin(), out.events.end());
    return !events.empty() && events.back().type == CLAP_EVENT_PARAM_GESTURE_END;
  })) << "no gesture end for Time";
  EXPECT_GT(host.flushRequests, flushRequests);
  std::string trace;
  bool open = false;
  int gestures = 0;
  double last = -1.0;
  for (const OutputEvent& e : events) {
    EXPECT_EQ(e.id, kTime) << "only Time moved";
    if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) {
      trace += 'b';
      EXPECT_FALSE(open) << trace;
      open = true;
      ++gestures;
    } else if (e.type == CLAP_EVENT_PARAM_GESTURE_END) {
      trace += 'e';
      EXPECT_TRUE(open) << trace;
      open = false;
    } else {
      trace += 'v';
      EXPECT_EQ(e.type, CLAP_EVENT_PARAM_VALUE);
      EXPECT_TRUE(open) << "a value outside the gesture: " << trace;
      last = e.value;
    }
  }
  EXPECT_EQ(gestures, 1) << trace;
  EXPECT_NEAR(last, 7.0, 1e-5) << trace;
  double now = -1.0;
  ASSERT_TRUE(fx->paramValue(kTime, now));
  EXPECT_NEAR(now, 7.0, 1e-5) << "the plug-in reports the panel's value";

  // While processing, the next block carries the gesture instead.
  ASSERT_TRUE(fx->activate(44100.0, 1, 64));
  ASSERT_TRUE(fx->startProcessing());
  const int before = host.flushRequests;
  window->moveTo(kTimeCentre.h, kTimeCentre.v - 50);
  turnFor(2);
  window->pressLeft();
  turnFor(2);
  window->moveTo(kTimeCentre.h, kTimeCentre.v - 60);
  turnFor(2);
  window->releaseLeft();
  std::vector<OutputEvent> blockEvents;
  ASSERT_TRUE(turnUntil([&] {
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    float* io[2] = {l.data(), r.data()};
    OutputEvents out;
    fx->process(io, io, 2, 64, InputEvents(), &out);
    for (const OutputEvent& e : out.events)
      if (e.id == kTime) blockEvents.push_back(e);
    return !blockEvents.empty() && blockEvents.back().type == CLAP_EVENT_PARAM_GESTURE_END;
  })) << "no gesture in the blocks";
  EXPECT_EQ(blockEvents.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(host.flushRequests, before) << "no flush asked for while processing";
}

TEST_F(ClapPanel, ProgramArrowReachesTheHostAsGesturesOfThePublishedParameters) {
  ASSERT_TRUE(fx->openGui(window->parentHandle()));
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  turnFor(3);
  // The preset bar's next arrow: program 1 of the factory bank replaces the live values.
  const CPoint nextArrow(293, 292);
  window->moveTo(nextArrow.h, nextArrow.v);
  turnFor(2);
  window->pressLeft();
  turnFor(2);
  window->releaseLeft();
  ASSERT_TRUE(turnUntil([&] { return !host.paramRescans.empty(); })) << "the host was not told the values changed";
  EXPECT_EQ(host.paramRescans.back(), CLAP_PARAM_RESCAN_VALUES);
  OutputEvents out;
  fx->flush(InputEvents(), &out);
  std::vector<clap_id> begun;
  bool open = false;
  for (const OutputEvent& e : out.events) {
    EXPECT_TRUE(e.id == 0 || e.id == 2 || e.id == 4 || e.id == 5 || e.id == 6)
        << "id " << e.id << " is not published (a spare VST2 parameter)";
    if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) {
      EXPECT_FALSE(open);
      open = true;
      begun.push_back(e.id);
    } else if (e.type == CLAP_EVENT_PARAM_GESTURE_END) {
      EXPECT_TRUE(open);
      open = false;
    } else {
      EXPECT_TRUE(open) << "a value outside a gesture";
      double now = -1.0;
      ASSERT_TRUE(fx->paramValue(e.id, now));
      EXPECT_NEAR(now, e.value, 1e-5) << "the host is sent what the plug-in reports";
    }
  }
  EXPECT_EQ(begun, (std::vector<clap_id>{0, 2, 4, 5, 6}));
}

TEST_F(ClapPanel, HostChangeMovesThePanel) {
  ASSERT_TRUE(fx->openGui(window->parentHandle()));
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  ASSERT_TRUE(turnUntil([&] { return timeKnobMismatches(10) == 0; }));
  OutputEvents out;
  fx->flush(InputEvents({{0, kTime, 10.0}}), &out);
  EXPECT_TRUE(turnUntil([&] { return timeKnobMismatches(20) == 0; })) << "the Time knob did not follow the host";
  for (const OutputEvent& e : out.events) EXPECT_NE(e.id, kTime) << "a host change is not echoed back";
  turnFor(3);
  OutputEvents later;
  fx->flush(InputEvents(), &later);
  EXPECT_TRUE(later.events.empty()) << "a host change is not echoed back";
}

TEST_F(ClapPanel, ScaleChoosesTheNearestPanelSize) {
  struct Case {
    double scale;
    uint32_t width;  // the panel at 100, 125, 150, 175 or 200 %
  };
  const Case cases[] = {{1.0, 400}, {1.3, 500}, {1.6, 600}, {2.0, 800}, {3.0, 800}, {0.5, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Host h;
    Instance scaled(module(), h, "com.quarnsound.velmoor");
    const auto* gui = scaled.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_TRUE(gui && gui->create(scaled.plugin(), kOwnApi, false));
    EXPECT_TRUE(gui->set_scale(scaled.plugin(), c.scale));
    uint32_t w = 0, height = 0;
    ASSERT_TRUE(gui->get_size(scaled.plugin(), &w, &height));
    EXPECT_EQ(w, c.width);
    EXPECT_NEAR(double(height) / w, double(kPanelHeight) / kPanelWidth, 0.01);
    EXPECT_FALSE(gui->set_scale(scaled.plugin(), 0.0));
    gui->destroy(scaled.plugin());
  }
}

// The panel's own size menu under a real right click: the host is asked for the
// room; a host that makes it gets the panel rebuilt at the new size, one that
// refuses keeps it as it is.
TEST_F(ClapPanel, SizeMenuAsksTheHostForTheRoom) {
  for (bool hostMakesRoom : {true, false}) {
    SCOPED_TRACE(hostMakesRoom ? "host makes room" : "host refuses");
    host.acceptResize = hostMakesRoom;
    host.resizeRequests.clear();
    ASSERT_TRUE(fx->openGui(window->parentHandle()));
    CPoint shown;
    ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
    turnFor(3);
    // Right click on the bare plate left of the Ratio switch: the menu opens
    // there, its heading first, then 100 % ... 200 %.
    const CPoint bare(20, 100);
    window->moveTo(bare.h, bare.v);
    turnFor(2);
    window->pressRight();
    window->releaseRight();
    turnFor(5);
    window->moveTo(bare.h + 30, bare.v + 1 + 5 * 15 + 7);  // 200 %
    turnFor(2);
    window->pressLeft();
    window->releaseLeft();
    ASSERT_TRUE(turnUntil([&] { return !host.resizeRequests.empty(); })) << "the host heard nothing";
    // The rebuilt panel may tell its size once more: always the one chosen.
    for (const auto& r : host.resizeRequests) EXPECT_EQ(r, (std::pair<uint32_t, uint32_t>(800, 618)));
    const CPoint want = hostMakesRoom ? CPoint(800, 618) : CPoint(kPanelWidth, kPanelHeight);
    EXPECT_TRUE(turnUntil([&] { return window->childShown(shown) && shown == want; }))
        << "panel " << shown.h << " x " << shown.v;
    const auto* gui = fx->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->get_size(fx->plugin(), &w, &h));
    EXPECT_EQ(CPoint(long(w), long(h)), want) << "what the host is told";
    fx->closeGui();
    expectNothingLeft();
    fx = std::make_unique<Instance>(module(), host, "com.quarnsound.velmoor");
    qv::writePanelScale(qv::system::settingsStore(), 0);
  }
}

TEST_F(ClapPanel, DestroyingThePluginWithItsPanelOpenLeavesNothingBehind) {
  ASSERT_TRUE(fx->openGui(window->parentHandle()));
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  fx->closeGuiFirst = false;
  fx.reset();
  expectNothingLeft();
}

#if !defined(_WIN32)
TEST_F(ClapPanel, RefusesAHostWithoutTimers) {
  Host bare;
  bare.offerTimers = false;
  Instance plain(module(), bare, "com.quarnsound.velmoor");
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain.openGui(window->parentHandle())) << "nothing would run the panel";
  EXPECT_TRUE(bare.fds.empty());
}
#endif

}  // namespace
