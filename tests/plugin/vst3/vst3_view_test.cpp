// The VST3 edition's panel in a real host window: the test is the host. It opens
// the view in a top-level window of its own (an X11 window under Xvfb, an HWND
// under Wine) and never calls an idle: on Linux it runs what the plug-in
// registered with its run loop (a timer and the X connection's descriptor), on
// Windows it only dispatches its thread's messages. A real drag on a knob must
// reach the host as one begin/perform/end gesture, and a host change must move
// the panel.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <sys/select.h>
#endif

#include "resources/bitmap_resources.h"
#include "tests/support/run_loop.h"
#include "tests/support/host_window.h"
#include "tests/support/vst3_host.h"

namespace {

using namespace qvtest::vst3;
using qv::resources::Pixels;

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 309;
constexpr double kPatience = 30.0;  // seconds, for a loaded machine
const CRect kTimeKnobArea(28, 143, 142, 257);
const CPoint kTimeCentre(85, 200);

Module& module() {
  static Module m;
  static const bool loaded = m.load(QV_VST3_PATH);
  EXPECT_TRUE(loaded) << QV_VST3_PATH << ": " << m.error;
  return m;
}

// The host's run loop (Linux) and its frame: records what the view registers.
class RunLoop : public IRunLoop {
 public:
  tresult QV3_CALL queryInterface(const char8* iid, void** obj) override {
    *obj = (IRunLoop::iid.matches(iid) || FUnknown::iid.matches(iid)) ? this : nullptr;
    return *obj ? (addRef(), kResultOk) : kNoInterface;
  }
  uint32 QV3_CALL addRef() override { return ++count; }
  uint32 QV3_CALL release() override { return --count; }
  tresult QV3_CALL registerEventHandler(IEventHandler* h, int fd) override {
    h->addRef();
    handlers.push_back({h, fd});
    return kResultOk;
  }
  tresult QV3_CALL unregisterEventHandler(IEventHandler* h) override {
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
      if (it->first == h) {
        h->release();
        handlers.erase(it);
        return kResultOk;
      }
    return kInvalidArgument;
  }
  tresult QV3_CALL registerTimer(ITimerHandler* t, uint64 ms) override {
    t->addRef();
    timers.push_back({t, ms});
    return kResultOk;
  }
  tresult QV3_CALL unregisterTimer(ITimerHandler* t) override {
    for (auto it = timers.begin(); it != timers.end(); ++it)
      if (it->first == t) {
        t->release();
        timers.erase(it);
        return kResultOk;
      }
    return kInvalidArgument;
  }
  // One turn: every readable descriptor's handler, then every timer.
  void turn() {
#if !defined(_WIN32)
    for (auto& [handler, fd] : std::vector<std::pair<IEventHandler*, int>>(handlers)) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval none{0, 0};
      if (select(fd + 1, &set, nullptr, nullptr, &none) > 0) handler->onFDIsSet(fd);
    }
    for (auto& timer : std::vector<std::pair<ITimerHandler*, uint64>>(timers)) timer.first->onTimer();
#endif
  }
  std::vector<std::pair<IEventHandler*, int>> handlers;
  std::vector<std::pair<ITimerHandler*, uint64>> timers;
  uint32 count = 1;
};

class PlugFrame : public IPlugFrame {
 public:
  explicit PlugFrame(RunLoop& loop) : loop(loop) {}
  tresult QV3_CALL queryInterface(const char8* iid, void** obj) override {
    if (IRunLoop::iid.matches(iid)) return loop.queryInterface(iid, obj);
    *obj = (IPlugFrame::iid.matches(iid) || FUnknown::iid.matches(iid)) ? this : nullptr;
    return *obj ? (addRef(), kResultOk) : kNoInterface;
  }
  uint32 QV3_CALL addRef() override { return 2; }
  uint32 QV3_CALL release() override { return 1; }
  tresult QV3_CALL resizeView(IPlugView*, ViewRect*) override { return kResultOk; }
  RunLoop& loop;
};

qvtest::HostWindow& sharedHostWindow() {
  static qvtest::HostWindow window(kPanelWidth, kPanelHeight);
  return window;
}

#if defined(_WIN32)
const char* kOwnType = kPlatformTypeHWND;
const char* kOtherType = kPlatformTypeX11EmbedWindowID;
#else
const char* kOwnType = kPlatformTypeX11EmbedWindowID;
const char* kOtherType = kPlatformTypeHWND;
#endif

class Vst3View : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &sharedHostWindow();
    ASSERT_TRUE(window->isValid()) << window->error();
    fx = std::make_unique<Instance>(module(), 44100.0, 512, false);
    ASSERT_TRUE(fx->ok());
#if defined(_WIN32)
    qv::resources::setModuleHandle(GetModuleHandleA("QuarnVelmoor.vst3"));
#endif
    ASSERT_TRUE(qv::resources::loadBitmapResource(qv::resources::kTimeKnob, timeKnob));
  }
  void TearDown() override {
    window->releaseLeft();
    if (view) {
      if (attached) view->removed();
      view->setFrame(nullptr);
      view->release();
    }
    fx.reset();
    for (int i = 0; i < 300 && window->childCount() != 0; ++i) {
      window->pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(window->childCount(), 0) << "the panel outlived its view";
  }

  bool open() {
    view = fx->controller->createView("editor");
    if (!view) return false;
    view->setFrame(&frame);
    attached = view->attached(window->parentHandle(), kOwnType) == kResultOk;
    return attached;
  }

  // One turn of the host's event loop: its own window's messages, then the run loop.
  void turn() {
    window->pump();
    loop.turn();
  }
  // About 30 turns a second until `done`, at most kPatience seconds.
  bool turnUntil(const std::function<bool()>& done) { return qvtest::turnUntil([this] { turn(); }, done, kPatience); }
  void turnFor(int turns) { qvtest::turnFor([this] { turn(); }, turns); }

  // Pixels of the Time knob that differ from the frame `frameIndex` of its strip.
  long timeKnobMismatches(long frameIndex) { return timeKnobMismatchesIn(*window, frameIndex); }
  long timeKnobMismatchesIn(qvtest::HostWindow& in, long frameIndex) {
    PixelSurface shot;
    if (!in.capture(shot)) return -1;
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
  std::unique_ptr<Instance> fx;
  RunLoop loop;
  PlugFrame frame{loop};
  IPlugView* view = nullptr;
  bool attached = false;
  Pixels timeKnob;
};

TEST_F(Vst3View, OpensAsAChildOfTheHostWindowAndCloses) {
  view = fx->controller->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(fx->controller->createView("other"), nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kOwnType), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kOtherType), kResultFalse);
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right - size.left, kPanelWidth);
  EXPECT_EQ(size.bottom - size.top, kPanelHeight);
  view->setFrame(&frame);
  EXPECT_NE(view->attached(window->parentHandle(), kOtherType), kResultOk);
  ASSERT_EQ(view->attached(window->parentHandle(), kOwnType), kResultOk);
  attached = true;
#if !defined(_WIN32)
  // Linux: events and redraws come from the host's run loop, nothing of our own.
  ASSERT_EQ(loop.timers.size(), 1u);
  EXPECT_EQ(loop.handlers.size(), 1u) << "the X connection's descriptor";
#endif
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); })) << "no panel in the host window";
  EXPECT_EQ(shown.h, kPanelWidth);
  EXPECT_EQ(shown.v, kPanelHeight);
  EXPECT_TRUE(turnUntil([&] { return timeKnobMismatches(10) == 0; })) << "the Time knob does not show 0.5";

  ASSERT_EQ(view->removed(), kResultOk);
  attached = false;
  EXPECT_TRUE(loop.timers.empty());
  EXPECT_TRUE(loop.handlers.empty());
  EXPECT_TRUE(turnUntil([&] { return window->childCount() == 0; }));
}

TEST_F(Vst3View, KnobDragReachesTheHostAsOneGesture) {
  ASSERT_TRUE(open());
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  turnFor(3);
  // 50 pixels up on Time: 0.5 + 0.2.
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
  const auto& edits = fx->handler.edits;
  ASSERT_TRUE(turnUntil([&] {
    for (const Edit& e : edits)
      if (e.kind == 'e' && e.id == 4) return true;
    return false;
  })) << "no endEdit for Time";
  std::string trace;
  bool open = false;
  double last = -1.0;
  for (const Edit& e : edits) {
    EXPECT_EQ(e.id, 4u) << "only Time moved";
    trace += e.kind;
    if (e.kind == 'b') {
      EXPECT_FALSE(open) << trace;
      open = true;
    } else if (e.kind == 'e') {
      EXPECT_TRUE(open) << trace;
      open = false;
    } else if (e.kind == 'p') {
      EXPECT_TRUE(open) << "performEdit outside a gesture: " << trace;
      last = e.value;
    }
  }
  EXPECT_FALSE(open) << trace;
  EXPECT_NEAR(last, 0.7, 1e-6) << trace;
  EXPECT_NEAR(fx->controller->getParamNormalized(4), 0.7, 1e-6) << "the controller holds the panel's value";
}

TEST_F(Vst3View, ProgramArrowReachesTheHostAsGesturesOfThePublishedParameters) {
  ASSERT_TRUE(open());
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
  const auto& edits = fx->handler.edits;
  ASSERT_TRUE(turnUntil([&] {
    for (const Edit& e : edits)
      if (e.kind == 'r') return true;
    return false;
  })) << "no restartComponent after the program change";
  std::vector<ParamID> begun;
  bool open = false;
  for (const Edit& e : edits) {
    if (e.kind == 'r') continue;
    EXPECT_TRUE(e.id == 0 || e.id == 2 || e.id == 4 || e.id == 5 || e.id == 6)
        << "id " << e.id << " is not published (a spare VST2 parameter)";
    if (e.kind == 'b') {
      EXPECT_FALSE(open);
      open = true;
      begun.push_back(e.id);
    } else if (e.kind == 'e') {
      EXPECT_TRUE(open);
      open = false;
    } else {
      EXPECT_TRUE(open) << "performEdit outside a gesture";
      EXPECT_NEAR(fx->controller->getParamNormalized(e.id), e.value, 1e-6);
    }
  }
  EXPECT_EQ(begun, (std::vector<ParamID>{0, 2, 4, 5, 6}));
}

TEST_F(Vst3View, HostChangeMovesThePanel) {
  ASSERT_TRUE(open());
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  ASSERT_TRUE(turnUntil([&] { return timeKnobMismatches(10) == 0; }));
  // Automation: the host's value arrives through process, as a parameter flush.
  ParameterChanges changes;
  changes.add(4, 0, 1.0);
  ASSERT_EQ(fx->flush(changes), kResultOk);
  EXPECT_TRUE(turnUntil([&] { return timeKnobMismatches(20) == 0; })) << "the Time knob did not follow the host";
  EXPECT_TRUE(fx->handler.edits.empty()) << "a host change is not echoed back as an edit";
}

// Many panels open at once, each in a window of its own: every one of them
// idles, so the last one opened follows the host as the first does.
TEST_F(Vst3View, EveryOpenPanelFollowsTheHost) {
  constexpr int kPanels = 20;
  struct Opened {
    std::unique_ptr<qvtest::HostWindow> window;
    std::unique_ptr<Instance> fx;
    IPlugView* view = nullptr;
  };
  std::vector<Opened> panels(kPanels);
  auto turnAll = [&] {
    for (Opened& p : panels)
      if (p.window) p.window->pump();
    loop.turn();
  };
  bool allOpen = true;
  for (Opened& p : panels) {
    p.window = std::make_unique<qvtest::HostWindow>(kPanelWidth, kPanelHeight);
    p.fx = std::make_unique<Instance>(module(), 44100.0, 512, false);
    if (!p.window->isValid() || !p.fx->ok()) {
      allOpen = false;
      break;
    }
    p.view = p.fx->controller->createView("editor");
    if (!p.view) {
      allOpen = false;
      break;
    }
    p.view->setFrame(&frame);
    allOpen = p.view->attached(p.window->parentHandle(), kOwnType) == kResultOk && allOpen;
  }
  EXPECT_TRUE(allOpen);
  if (allOpen) {
    Opened& last = panels.back();
    EXPECT_TRUE(qvtest::turnUntil(turnAll, [&] { return timeKnobMismatchesIn(*last.window, 10) == 0; }, kPatience));
    ParameterChanges changes;
    changes.add(4, 0, 1.0);
    ASSERT_EQ(last.fx->flush(changes), kResultOk);
    EXPECT_TRUE(qvtest::turnUntil(turnAll, [&] { return timeKnobMismatchesIn(*last.window, 20) == 0; }, kPatience))
        << "the panel opened last does not follow the host";
  }
  for (Opened& p : panels) {
    if (p.view) {
      p.view->removed();
      p.view->setFrame(nullptr);
      p.view->release();
    }
    p.fx.reset();
  }
}

#if !defined(_WIN32)
// A host may release a view it never told removed(): whatever the view put in the
// host's run loop comes out again, the loop holds no reference to the view (so it
// is freed) and the panel closes.
TEST_F(Vst3View, ReleasedWithoutRemovedLeavesTheRunLoopAsItWas) {
  ASSERT_TRUE(open());
  CPoint shown;
  ASSERT_TRUE(turnUntil([&] { return window->childShown(shown); }));
  ASSERT_EQ(loop.timers.size(), 1u);
  ASSERT_EQ(loop.handlers.size(), 1u);
  view->release();
  view = nullptr;
  attached = false;
  EXPECT_TRUE(loop.timers.empty()) << "a timer outlived its view";
  EXPECT_TRUE(loop.handlers.empty()) << "a descriptor outlived its view";
  EXPECT_EQ(loop.count, 1u) << "the view kept a reference to the run loop";
  EXPECT_TRUE(turnUntil([&] { return window->childCount() == 0; })) << "the panel outlived its view";
}

// The host destroys the window it gave the view before calling removed(): the
// panel closes itself, and its X connection's descriptor (closed with it, its
// number free for the host's next pipe or socket) leaves the run loop at once.
// A later attach opens the panel again.
TEST_F(Vst3View, ParentDestroyedUnregistersTheClosedDescriptor) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window hostParent = static_cast<Window>(reinterpret_cast<uintptr_t>(window->parentHandle()));
  const Window doomed = XCreateSimpleWindow(display, hostParent, 0, 0, kPanelWidth, kPanelHeight, 0, 0, 0);
  XMapWindow(display, doomed);
  XSync(display, False);

  view = fx->controller->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(doomed)), kOwnType), kResultOk);
  attached = true;
  turnFor(5);
  ASSERT_EQ(loop.handlers.size(), 1u);

  XDestroyWindow(display, doomed);
  XSync(display, False);
  XCloseDisplay(display);
  EXPECT_TRUE(turnUntil([&] { return loop.handlers.empty() && loop.timers.empty(); }))
      << "the closed panel's descriptor stayed in the run loop";

  ASSERT_EQ(view->removed(), kResultOk);
  attached = view->attached(window->parentHandle(), kOwnType) == kResultOk;
  EXPECT_TRUE(attached) << "the panel does not open again";
  EXPECT_EQ(loop.handlers.size(), 1u);
  CPoint shown;
  EXPECT_TRUE(turnUntil([&] { return window->childShown(shown); }));
}
#endif

}  // namespace
