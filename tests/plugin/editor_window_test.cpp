// The built module's editor inside a real host window: the test is the host. It
// loads QuarnVelmoor through its entry, opens the editor in a top-level window
// of its own (an X11 Window under Xvfb, an HWND under Wine), calls effEditIdle
// about 30 times a second, and drives the panel with real input through the
// window system (XTest, SendInput). What the window shows is read back and
// compared with the module's own artwork; screenshots land in
// <build>/screenshots.
//
// With QUARN_PANEL_SCALE=2 the same tests run on the panel at 200 %: every
// position is doubled, and what the window shows is compared with the module's
// 200 % artwork.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/gui/headless/png_writer.h"
#include "platform/system/settings_store.h"
#include "presets/factory_presets.h"
#include "presets/panel_scale_preference.h"
#include "resources/bitmap_resources.h"
#include "tests/support/run_loop.h"
#include "tests/support/host_window.h"
#include "tests/support/screen_compare.h"
#include "tests/support/vst_host.h"

namespace {

using qv::resources::Pixels;
using qvtest::countMismatches;
using qvtest::differingPixels;
using qvtest::frameFor;
using qvtest::HostMessage;

// The size this run opens the panel at: QUARN_PANEL_SCALE 2 doubles it.
int scaleFromEnvironment() {
  const char* value = std::getenv("QUARN_PANEL_SCALE");
  return value && std::string(value) == "2" ? 2 : 1;
}
const int kScale = scaleFromEnvironment();
const int kPanelWidth = 400 * kScale;
const int kPanelHeight = 309 * kScale;

// Panel coordinates (100 %) to window pixels at this run's size.
long px(long v) { return v * kScale; }
CPoint px(const CPoint& p) { return CPoint(px(p.h), px(p.v)); }
CRect px(const CRect& r) { return CRect(px(r.left), px(r.top), px(r.right), px(r.bottom)); }
// Screenshot names carry the size when it is not 100 %.
std::string sized(const std::string& name) { return kScale == 1 ? name : name + "_200"; }
// A loaded two-core machine may take a while to show a window or pass input on.
constexpr double kPatience = 30.0;  // seconds

// ---- Where things sit on the panel (panel pixels) ----

struct Strip {
  int bitmapId;
  long frames;
  CRect area;
};
// Controls whose rectangles nothing else draws over.
const Strip kProcessSwitch{qv::resources::kProcessSwitch, 3, CRect(262, 46, 368, 124)};
const Strip kTimeKnob{qv::resources::kTimeKnob, 21, CRect(28, 143, 142, 257)};
const Strip kOutputKnob{qv::resources::kOutputKnob, 61, CRect(258, 143, 372, 257)};
const Strip kRatioSwitch{qv::resources::kRatioSwitch, 7, CRect(50, 50, 120, 120)};
// Preset-bar buttons: 14-pixel frames, frame 1 lit under the mouse (the arrows
// light their left half in frame 1, the right half in frame 2).
const Strip kLoadBankButton{qv::resources::kLoadBank, 4, CRect(119, 294, 131, 308)};
const Strip kStoreAButton{qv::resources::kStoreA, 4, CRect(302, 278, 314, 292)};
const Strip kProgramArrows{qv::resources::kProgramArrows, 5, CRect(269, 285, 300, 299)};
// Parts of the background that no control covers.
const CRect kBareBackground[] = {CRect(0, 0, 400, 22), CRect(0, 22, 50, 140), CRect(372, 0, 400, 270)};

const CPoint kTimeCentre(85, 200);
const CPoint kPreviousArrow(276, 292);
const CPoint kNextArrow(293, 292);
// The Process switch's three columns: lever at Valve, Clear, Off.
const long kProcessColumnH[] = {279, 315, 350};
const long kProcessRow = 85;

// ---- Screenshots ----

std::string screenshotPath(const std::string& name) {
  return std::string(QV_SCREENSHOT_DIR) + "/" + sized(name) + ".png";
}

// ---- Edit gestures as the host hears them ----

bool onGrid(float value, long frames) {
  const double k = double(value) * double(frames - 1);
  return std::fabs(k - std::round(k)) < 1e-4 && value >= 0.0f && value <= 1.0f;
}

// The host's messages about one parameter form whole gestures: begin-edit and
// end-edit alternate (none left open), every automated value lies on the
// control's frame grid, and the last one, `expected`, came inside the last
// gesture, before its end.
::testing::AssertionResult formsEditGestures(const std::vector<HostMessage>& messages, VstInt32 index, long frames,
                                             float expected) {
  bool open = false;
  int gestures = 0;
  bool lastInside = false;
  bool anyAutomate = false;
  float last = -1.0f;
  std::string trace;
  for (const HostMessage& m : messages) {
    if (m.index != index) continue;
    char item[48];
    if (m.opcode == audioMasterBeginEdit) {
      trace += " begin";
      if (open) return ::testing::AssertionFailure() << "begin inside a gesture:" << trace;
      open = true;
      ++gestures;
    } else if (m.opcode == audioMasterEndEdit) {
      trace += " end";
      if (!open) return ::testing::AssertionFailure() << "end without a begin:" << trace;
      open = false;
    } else if (m.opcode == audioMasterAutomate) {
      std::snprintf(item, sizeof item, " automate(%.6g)", double(m.opt));
      trace += item;
      if (!onGrid(m.opt, frames)) return ::testing::AssertionFailure() << "value off the frame grid:" << trace;
      anyAutomate = true;
      last = m.opt;
      lastInside = open;
    }
  }
  if (open) return ::testing::AssertionFailure() << "gesture left open:" << trace;
  if (gestures == 0) return ::testing::AssertionFailure() << "no begin-edit:" << trace;
  if (!anyAutomate) return ::testing::AssertionFailure() << "no automation:" << trace;
  if (!lastInside) return ::testing::AssertionFailure() << "last value sent outside a gesture:" << trace;
  if (std::fabs(last - expected) > 1e-6f)
    return ::testing::AssertionFailure() << "last value " << last << ", expected " << expected << ":" << trace;
  return ::testing::AssertionSuccess() << trace;
}

// ---- The host ----

// One host window for the whole run: a host keeps its window while plug-in
// panels come and go in it (and under Wine a new top-level window costs
// seconds). Every test leaves it without a child window.
qvtest::HostWindow& sharedHostWindow() {
  static qvtest::HostWindow window(kPanelWidth, kPanelHeight);
  return window;
}

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &sharedHostWindow();
    ASSERT_TRUE(window->isValid()) << window->error();
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH)) << QV_PLUGIN_PATH;
    effect = host.instantiate();
    ASSERT_NE(effect, nullptr);
#if defined(_WIN32)
    // The reference pictures are the module's own resources.
    qv::resources::setModuleHandle(GetModuleHandleA("QuarnVelmoor.dll"));
#endif
    for (int id : {int(qv::resources::kPanelBackground), kProcessSwitch.bitmapId, kTimeKnob.bitmapId,
                   kOutputKnob.bitmapId, kRatioSwitch.bitmapId, kLoadBankButton.bitmapId, kStoreAButton.bitmapId,
                   kProgramArrows.bitmapId, int(qv::resources::kAboutScreen)}) {
      Pixels pixels;
      if (kScale == 1)
        ASSERT_TRUE(qv::resources::loadBitmapResource(id, pixels)) << id;
      else
        ASSERT_TRUE(qv::resources::loadLargeBitmapResource(id, pixels)) << id;
      artwork.push_back({id, pixels});
    }
  }

  void TearDown() override {
    // Whatever a failed test left pressed.
    window->releaseLeft();
    window->setModifier(qvtest::HostWindow::Modifier::kControl, false);
    window->setModifier(qvtest::HostWindow::Modifier::kShift, false);
    if (effect && isOpen) host.dispatch(effEditClose);
    host.closeEffect();
    if (!window->isValid()) return;
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
      window->pump();
      gone = window->childCount() == 0;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the editor's window outlived the editor";
  }

  float parameter(VstInt32 index) { return effect->getParameter(effect, index); }
  void setParameter(VstInt32 index, float value) { effect->setParameter(effect, index, value); }

  const Pixels& bitmap(int id) const {
    for (const auto& entry : artwork)
      if (entry.first == id) return entry.second;
    return artwork.front().second;
  }

  // One turn of the host's event loop: its own window work, then the editor's idle.
  void idleOnce() {
    window->pump();
    host.dispatch(effEditIdle);
  }

  // About 30 turns a second until `done`, at most kPatience seconds.
  bool idleUntil(const std::function<bool()>& done) { return qvtest::turnUntil([this] { idleOnce(); }, done, kPatience); }
  void idleFor(int turns) { qvtest::turnFor([this] { idleOnce(); }, turns); }

  // Mismatching pixels of a filmstrip control against the frame its parameter asks for.
  long stripMismatches(const PixelSurface& shot, const Strip& strip, float value) {
    const Pixels& pixels = bitmap(strip.bitmapId);
    const long frameHeight = pixels.height / strip.frames;
    return countMismatches(shot, px(strip.area), pixels, CPoint(0, frameFor(value, strip.frames) * frameHeight));
  }

  // Mismatching pixels of a filmstrip control against one of its frames.
  long frameMismatches(const PixelSurface& shot, const Strip& strip, long frame) {
    const Pixels& pixels = bitmap(strip.bitmapId);
    return countMismatches(shot, px(strip.area), pixels, CPoint(0, frame * (pixels.height / strip.frames)));
  }

  // What the window shows against what the effect's parameters ask for: the bare
  // background and the frames of the Process switch, Ratio switch, Time and
  // Output knobs. Empty when everything matches, else what does not.
  std::string panelDifferences(const PixelSurface& shot) {
    std::string out;
    auto note = [&](const char* what, long bad) {
      if (bad) out += std::string(what) + ": " + std::to_string(bad) + " pixels; ";
    };
    long bare = 0;
    for (const CRect& r : kBareBackground)
      bare += countMismatches(shot, px(r), bitmap(qv::resources::kPanelBackground), px(CPoint(r.left, r.top)));
    note("background", bare);
    note("Process switch", stripMismatches(shot, kProcessSwitch, 1.0f - parameter(0)));
    note("Ratio switch", stripMismatches(shot, kRatioSwitch, parameter(2)));
    note("Time knob", stripMismatches(shot, kTimeKnob, parameter(4)));
    note("Output knob", stripMismatches(shot, kOutputKnob, parameter(6)));
    return out;
  }

  // Idles until the window shows the panel as the parameters ask for.
  ::testing::AssertionResult showsPanel() {
    std::string differences = "no screenshot";
    const bool ok = idleUntil([&] {
      PixelSurface shot;
      if (!window->capture(shot)) return false;
      differences = panelDifferences(shot);
      return differences.empty();
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
  }

  void saveScreenshot(const std::string& name) {
    PixelSurface shot;
    ASSERT_TRUE(window->capture(shot));
    EXPECT_TRUE(qv::gui::writePng(shot, screenshotPath(name))) << screenshotPath(name);
  }

  // effEditOpen with the host window, then idles until the plug-in's window is
  // shown, `expected` pixels large (default: this run's panel).
  ::testing::AssertionResult openEditor(CPoint expected = CPoint(kPanelWidth, kPanelHeight)) {
    const VstIntPtr answer = host.dispatch(effEditOpen, 0, 0, window->parentHandle());
    if (answer != 1) return ::testing::AssertionFailure() << "effEditOpen answered " << answer;
    isOpen = true;
    CPoint size;
    if (!idleUntil([&] { return window->childShown(size); }))
      return ::testing::AssertionFailure() << "the editor's window never showed";
    if (size != expected)
      return ::testing::AssertionFailure() << "editor window " << size.h << " x " << size.v;
    return ::testing::AssertionSuccess();
  }

  void closeEditor() {
    host.dispatch(effEditClose);
    isOpen = false;
    idleFor(2);
  }

  bool received(VstInt32 opcode, VstInt32 index) {
    for (const HostMessage& m : host.messages)
      if (m.opcode == opcode && m.index == index) return true;
    return false;
  }

  // ---- Gestures with the real mouse ----

  // Gestures take panel coordinates.
  void click(const CPoint& where) {
    window->moveTo(px(where.h), px(where.v));
    idleFor(2);
    window->pressLeft();
    window->releaseLeft();
  }

  // Press at `where` (with Shift held when `fine`), move straight up (dy < 0)
  // or down in `steps` moves with the editor idling between them, release.
  void verticalDrag(const CPoint& where, long dy, bool fine, int steps) {
    window->moveTo(px(where.h), px(where.v));
    idleFor(2);
    if (fine) {
      window->setModifier(qvtest::HostWindow::Modifier::kShift, true);
      idleFor(1);
    }
    window->pressLeft();
    idleFor(2);
    for (int i = 1; i <= steps; ++i) {
      window->moveTo(px(where.h), px(where.v) + px(dy) * i / steps);
      idleOnce();
    }
    idleFor(2);
    window->releaseLeft();
    if (fine) window->setModifier(qvtest::HostWindow::Modifier::kShift, false);
  }

  qvtest::TestHost host;
  AEffect* effect = nullptr;
  qvtest::HostWindow* window = nullptr;
  std::vector<std::pair<int, Pixels>> artwork;
  bool isOpen = false;
};

// ---- Opening ----

TEST_F(EditorWindow, OpensItsPanelInTheHostWindow) {
  EXPECT_TRUE(effect->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, kPanelHeight);
  EXPECT_EQ(rect->right, kPanelWidth);
  ASSERT_TRUE(openEditor());
  EXPECT_EQ(window->childCount(), 1);
  EXPECT_TRUE(showsPanel());
  saveScreenshot("editor_window_open");
}

TEST_F(EditorWindow, WithoutAParentWindowNothingOpens) {
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0);
  idleFor(3);
  EXPECT_EQ(window->childCount(), 0);
}

// ---- The Time knob under a real drag ----

struct TimeDrag {
  const char* name;
  long dy;         // pixels, negative = up
  bool fine;       // Shift held from before the press
  int steps;       // moves between press and release
  float expected;  // 0.5 + travel on the 1/20 grid: 250 pixels up (1000 fine) cover the range
};

void PrintTo(const TimeDrag& c, std::ostream* os) { *os << c.name; }

class TimeKnobDrag : public EditorWindow, public ::testing::WithParamInterface<TimeDrag> {};

TEST_P(TimeKnobDrag, SendsTheGridValueInsideOneGesture) {
  const TimeDrag& c = GetParam();
  ASSERT_FLOAT_EQ(parameter(4), 0.5f);  // the live program's Time
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  host.clearMessages();
  verticalDrag(kTimeCentre, c.dy, c.fine, c.steps);
  ASSERT_TRUE(idleUntil([&] { return received(audioMasterEndEdit, 4); })) << "no end-edit for Time";
  EXPECT_FLOAT_EQ(parameter(4), c.expected);
  EXPECT_TRUE(formsEditGestures(host.messages, 4, 21, c.expected));
  // Only Time moved.
  for (const HostMessage& m : host.messages) {
    if (m.opcode == audioMasterAutomate || m.opcode == audioMasterBeginEdit) {
      EXPECT_EQ(m.index, 4);
    }
  }
  EXPECT_TRUE(showsPanel());
  saveScreenshot(std::string("editor_window_time_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, TimeKnobDrag,
    ::testing::Values(TimeDrag{"up_50px", -50, false, 10, 0.7f},        // d = 100 of 500: +0.2
                      TimeDrag{"down_30px", 30, false, 10, 0.4f},       // 0.5 - 0.12 = 0.38, nearest frame 0.4
                      TimeDrag{"past_the_top", -200, false, 10, 1.0f},  // +0.8: held at the end
                      // d = 200 of 2000: +0.1. One move: under Wine the X server's
                      // idea of the modifiers (no Shift) comes back after a while.
                      TimeDrag{"fine_up_100px", -100, true, 1, 0.6f}),
    [](const ::testing::TestParamInfo<TimeDrag>& info) { return std::string(info.param.name); });

// ---- Resetting the Time knob to its default ----

struct ResetGesture {
  const char* name;
  bool withControl;  // control + click; otherwise a double click
};

void PrintTo(const ResetGesture& c, std::ostream* os) { *os << c.name; }

class TimeKnobReset : public EditorWindow, public ::testing::WithParamInterface<ResetGesture> {};

TEST_P(TimeKnobReset, ReturnsToTheDefault) {
  setParameter(4, 0.85f);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  host.clearMessages();
  window->moveTo(px(kTimeCentre.h), px(kTimeCentre.v));
  idleFor(2);
  if (GetParam().withControl) {
    window->setModifier(qvtest::HostWindow::Modifier::kControl, true);
    idleFor(1);
    window->pressLeft();
    window->releaseLeft();
    idleFor(1);
    window->setModifier(qvtest::HostWindow::Modifier::kControl, false);
  } else {
    window->pressLeft();
    window->releaseLeft();
    window->pressLeft();
    window->releaseLeft();
  }
  ASSERT_TRUE(idleUntil([&] { return parameter(4) == 0.5f; })) << "Time stayed at " << parameter(4);
  idleFor(3);
  EXPECT_FLOAT_EQ(parameter(4), 0.5f);
  EXPECT_TRUE(formsEditGestures(host.messages, 4, 21, 0.5f));
  EXPECT_TRUE(showsPanel());
}

INSTANTIATE_TEST_SUITE_P(Gestures, TimeKnobReset,
                         ::testing::Values(ResetGesture{"control_click", true}, ResetGesture{"double_click", false}),
                         [](const ::testing::TestParamInfo<ResetGesture>& info) {
                           return std::string(info.param.name);
                         });

// ---- The Process switch ----

struct ProcessClick {
  const char* name;
  float before;  // parameter 0: 1 Valve, 0.5 Clear, 0 Off
  int column;    // 0 Valve, 1 Clear, 2 Off
  float after;
};

void PrintTo(const ProcessClick& c, std::ostream* os) { *os << c.name; }

class ProcessSwitchClick : public EditorWindow, public ::testing::WithParamInterface<ProcessClick> {};

TEST_P(ProcessSwitchClick, SetsTheModeUnderTheMouse) {
  const ProcessClick& c = GetParam();
  setParameter(0, c.before);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  host.clearMessages();
  click(CPoint(kProcessColumnH[c.column], kProcessRow));
  ASSERT_TRUE(idleUntil([&] { return received(audioMasterEndEdit, 0); })) << "no end-edit for Process";
  EXPECT_FLOAT_EQ(parameter(0), c.after);
  EXPECT_TRUE(formsEditGestures(host.messages, 0, 3, c.after));
  EXPECT_TRUE(showsPanel());
  saveScreenshot(std::string("editor_window_process_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ProcessSwitchClick,
                         ::testing::Values(ProcessClick{"valve_to_off", 1.0f, 2, 0.0f},
                                           ProcessClick{"off_to_clear", 0.0f, 1, 0.5f},
                                           ProcessClick{"clear_to_valve", 0.5f, 0, 1.0f}),
                         [](const ::testing::TestParamInfo<ProcessClick>& info) {
                           return std::string(info.param.name);
                         });

// ---- The program arrows ----

TEST_F(EditorWindow, ProgramArrowsStepThroughTheBank) {
  struct Step {
    bool next;
    int program;  // selected afterwards
    int shows;    // the factory program the live program (0) then holds
  };
  // Program 0 is the live program: selecting it keeps what it holds, a copy of
  // the program selected before; the previous arrow stops there.
  const Step steps[] = {{true, 1, 1}, {true, 2, 2}, {false, 1, 1}, {false, 0, 1}, {false, 0, 1}};
  ASSERT_EQ(host.dispatchString(effGetProgramName), "Current");
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.next ? "next to " : "previous to ") + std::to_string(step.program));
    const qv::FactoryPreset& preset = qv::kFactoryPresets[step.shows];
    host.clearMessages();
    click(step.next ? kNextArrow : kPreviousArrow);
    ASSERT_TRUE(idleUntil([&] { return received(audioMasterUpdateDisplay, 0); })) << "no program change";
    window->moveTo(0, 0);  // away from the bar, so the next click is a new one
    idleFor(2);
    EXPECT_EQ(host.dispatchString(effGetProgramName), preset.name);
    for (VstInt32 index : {0, 2, 4, 5, 6}) EXPECT_FLOAT_EQ(parameter(index), preset.values[index]) << index;
    // The host hears every parameter of the new program as an edit of its own.
    for (VstInt32 index = 0; index < 12; ++index) EXPECT_TRUE(received(audioMasterEndEdit, index)) << index;
    EXPECT_TRUE(showsPanel());
  }
  saveScreenshot("editor_window_program_steps");
}

// ---- Hover highlighting from the real pointer position ----

struct Hover {
  const char* name;
  CPoint where;
  // Frames the three buttons must show: load bank, store A, arrows.
  long loadBank, storeA, arrows;
};

void PrintTo(const Hover& c, std::ostream* os) { *os << c.name; }

class PresetBarHover : public EditorWindow, public ::testing::WithParamInterface<Hover> {};

TEST_P(PresetBarHover, LightsOnlyWhatIsUnderTheMouse) {
  const Hover& c = GetParam();
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  window->moveTo(px(c.where.h), px(c.where.v));
  std::string seen;
  const bool lit = idleUntil([&] {
    PixelSurface shot;
    if (!window->capture(shot)) return false;
    seen.clear();
    for (long frame = 0; frame < 5; ++frame) {
      if (frame < 4 && frameMismatches(shot, kLoadBankButton, frame) == 0) seen += " load bank " + std::to_string(frame);
      if (frame < 4 && frameMismatches(shot, kStoreAButton, frame) == 0) seen += " store A " + std::to_string(frame);
      if (frameMismatches(shot, kProgramArrows, frame) == 0) seen += " arrows " + std::to_string(frame);
    }
    return frameMismatches(shot, kLoadBankButton, c.loadBank) == 0 &&
           frameMismatches(shot, kStoreAButton, c.storeA) == 0 && frameMismatches(shot, kProgramArrows, c.arrows) == 0;
  });
  EXPECT_TRUE(lit) << "shows:" << seen;
}

INSTANTIATE_TEST_SUITE_P(Places, PresetBarHover,
                         ::testing::Values(Hover{"load_bank", CPoint(125, 301), 1, 0, 0},
                                           Hover{"store_a", CPoint(308, 285), 0, 1, 0},
                                           Hover{"left_arrow", CPoint(274, 292), 0, 0, 1},
                                           Hover{"right_arrow", CPoint(295, 292), 0, 0, 2},
                                           Hover{"elsewhere", CPoint(200, 30), 0, 0, 0}),
                         [](const ::testing::TestParamInfo<Hover>& info) { return std::string(info.param.name); });

// ---- The about screen ----

// The about screen over the panel, apart from its version line.
long aboutMismatches(const PixelSurface& shot, const Pixels& about) {
  long bad = 0;
  for (const CRect& r : {CRect(0, 0, 400, 68), CRect(0, 83, 400, 276), CRect(0, 68, 297, 83), CRect(342, 68, 400, 83)})
    bad += countMismatches(shot, px(r), about, px(CPoint(r.left, r.top)));
  return bad;
}

TEST_F(EditorWindow, AboutScreenOpensOnTheTitleAndTakesTheClickThatClosesIt) {
  const CPoint kTitle(200, 34);
  const Pixels& about = bitmap(qv::resources::kAboutScreen);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  click(kTitle);
  long bad = -1;
  EXPECT_TRUE(idleUntil([&] {
    PixelSurface shot;
    return window->capture(shot) && (bad = aboutMismatches(shot, about)) == 0;
  })) << bad << " pixels differ from the about screen";
  saveScreenshot("editor_window_about");
  // A click over the Time knob closes the screen and turns nothing.
  host.clearMessages();
  click(kTimeCentre);
  EXPECT_TRUE(showsPanel());
  idleFor(3);
  EXPECT_FLOAT_EQ(parameter(4), 0.5f);
  for (const HostMessage& m : host.messages) {
    EXPECT_NE(m.opcode, audioMasterAutomate) << m.index;
    EXPECT_NE(m.opcode, audioMasterBeginEdit) << m.index;
  }
}

// ---- The program name field under the real keyboard ----

using HostKey = qvtest::HostWindow::Key;

// One thing the user does while the field is being edited.
struct FieldStep {
  enum Kind { kType, kKey, kControlLetter, kShiftKey, kClickAway } kind;
  std::string text;
  HostKey key = HostKey::kReturn;
};
FieldStep typeStep(const std::string& text) { return FieldStep{FieldStep::kType, text}; }
FieldStep keyStep(HostKey key) { return FieldStep{FieldStep::kKey, "", key}; }
FieldStep controlStep(char letter) { return FieldStep{FieldStep::kControlLetter, std::string(1, letter)}; }
FieldStep shiftStep(HostKey key) { return FieldStep{FieldStep::kShiftKey, "", key}; }
FieldStep clickAwayStep() { return FieldStep{FieldStep::kClickAway, ""}; }

struct FieldCase {
  const char* name;
  std::vector<FieldStep> steps;  // after the click into the field showing "Current"
  const char* clipboard;         // what the clipboard holds first (null: left alone)
  const char* expected;          // the program's name afterwards (null: the edit was dropped)
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class NameFieldKeys : public EditorWindow, public ::testing::WithParamInterface<FieldCase> {
 protected:
  void run(const FieldStep& step) {
    switch (step.kind) {
      case FieldStep::kType: window->typeText(step.text); break;
      case FieldStep::kKey: window->pressKey(step.key); break;
      case FieldStep::kControlLetter:
        window->setModifier(qvtest::HostWindow::Modifier::kControl, true);
        window->typeText(step.text);
        window->setModifier(qvtest::HostWindow::Modifier::kControl, false);
        break;
      case FieldStep::kShiftKey:
        window->setModifier(qvtest::HostWindow::Modifier::kShift, true);
        window->pressKey(step.key);
        window->setModifier(qvtest::HostWindow::Modifier::kShift, false);
        break;
      case FieldStep::kClickAway: click(CPoint(20, 10)); break;  // the bare panel
    }
    // The panel takes each step before the next (a paste waits for its owner's answer).
    idleFor(4);
  }
};

TEST_P(NameFieldKeys, EditTheLiveProgramsName) {
  const FieldCase& c = GetParam();
  const CPoint kNameField(194, 292);
  ASSERT_EQ(host.dispatchString(effGetProgramName), "Current");
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  if (c.clipboard) window->setClipboard(c.clipboard);
  host.clearMessages();
  click(kNameField);
  idleFor(5);
#if defined(_WIN32)
  // The system's own field lies over ours while the name is edited.
  EXPECT_TRUE(idleUntil([&] { return window->grandchildCount() == 1; })) << "no EDIT control";
#else
  EXPECT_EQ(window->grandchildCount(), 0);  // drawn by the panel itself
#endif
  saveScreenshot(std::string("editor_window_name_") + c.name + "_editing");
  for (const FieldStep& step : c.steps) run(step);
  if (c.expected) {
    ASSERT_TRUE(idleUntil([&] { return received(audioMasterUpdateDisplay, 0); }))
        << "no rename; the name is " << host.dispatchString(effGetProgramName);
    EXPECT_EQ(host.dispatchString(effGetProgramName), c.expected);
  } else {
    idleFor(10);
    EXPECT_FALSE(received(audioMasterUpdateDisplay, 0));
    EXPECT_EQ(host.dispatchString(effGetProgramName), "Current");
  }
  idleFor(3);
  EXPECT_EQ(window->grandchildCount(), 0) << "the edit did not end";
  saveScreenshot(std::string("editor_window_name_") + c.name);
}

const FieldStep kEnterStep = keyStep(HostKey::kReturn);

INSTANTIATE_TEST_SUITE_P(
    Keys, NameFieldKeys,
    ::testing::Values(
        FieldCase{"typing_replaces", {typeStep("Vox"), kEnterStep}, nullptr, "Vox"},
        FieldCase{"home_inserts_in_front", {keyStep(HostKey::kHome), typeStep("x"), kEnterStep}, nullptr, "xCurrent"},
        FieldCase{"left_left_delete",
                  {keyStep(HostKey::kLeft), keyStep(HostKey::kLeft), keyStep(HostKey::kDelete), kEnterStep}, nullptr,
                  "Curret"},
        FieldCase{"control_a_then_a_letter", {keyStep(HostKey::kHome), controlStep('a'), typeStep("y"), kEnterStep},
                  nullptr, "y"},
        FieldCase{"escape_restores", {typeStep("zzz"), keyStep(HostKey::kEscape)}, nullptr, nullptr},
        FieldCase{"click_elsewhere_commits", {keyStep(HostKey::kEnd), typeStep("z"), clickAwayStep()}, nullptr,
                  "Currentz"},
        FieldCase{"control_v_pastes", {controlStep('v'), kEnterStep}, "Pasted", "Pasted"},
        FieldCase{"shift_insert_pastes_at_the_caret", {keyStep(HostKey::kEnd), shiftStep(HostKey::kInsert), kEnterStep},
                  "Bus", "CurrentBus"},
        FieldCase{"thirty_characters_give_24", {typeStep("abcdefghijklmnopqrstuvwxyz1234"), kEnterStep}, nullptr,
                  "abcdefghijklmnopqrstuvwx"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// ---- Names wider than the field ----

TEST_F(EditorWindow, ALongNameShowsFromItsStartInTheFieldAndTheMenu) {
  char longName[] = "very long program name x";
  host.dispatch(effSetProgramName, 0, 0, longName);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  const Pixels& background = bitmap(qv::resources::kPanelBackground);
  // The first column of the field that is not background: near its left edge.
  long first = -1;
  ASSERT_TRUE(idleUntil([&] {
    PixelSurface shot;
    if (!window->capture(shot)) return false;
    first = -1;
    for (long h = px(140); h < px(249) && first < 0; ++h)
      if (countMismatches(shot, CRect(h, px(287), h + 1, px(297)), background, CPoint(h, px(287))) > 0) first = h;
    return first >= 0 && first <= px(143);
  })) << "the name starts at " << first;
  saveScreenshot("editor_window_long_name_field");
  click(CPoint(259, 292));  // the menu
  idleFor(5);
  saveScreenshot("editor_window_long_name_menu");
  click(CPoint(20, 10));  // closes it
  idleFor(3);
}

// ---- The wheel and the arrow keys on the knobs ----

struct WheelCase {
  const char* name;
  VstInt32 index;
  CPoint at;
  long frames;
  float start;
  std::vector<int> deltas;  // wheel input, 120 to a notch
  bool fine;                // Shift held
  int gestures;             // one per whole notch
  float expected;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class KnobWheel : public EditorWindow, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(KnobWheel, EachNotchIsAGestureOnTheGrid) {
  const WheelCase& c = GetParam();
#if !defined(_WIN32)
  for (int d : c.deltas)
    if (d % 120 != 0) GTEST_SKIP() << "X11 sends the wheel in whole notches only";
#endif
  setParameter(c.index, c.start);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  window->moveTo(px(c.at.h), px(c.at.v));
  idleFor(3);
  if (c.fine) {
    window->setModifier(qvtest::HostWindow::Modifier::kShift, true);
    idleFor(1);
  }
  host.clearMessages();
  for (int d : c.deltas) {
    window->wheel(d);
    idleFor(2);
  }
  if (c.fine) window->setModifier(qvtest::HostWindow::Modifier::kShift, false);
  ASSERT_TRUE(idleUntil([&] { return parameter(c.index) == c.expected; }))
      << parameter(c.index) << " instead of " << c.expected;
  idleFor(3);
  EXPECT_FLOAT_EQ(parameter(c.index), c.expected);
  EXPECT_TRUE(formsEditGestures(host.messages, c.index, c.frames, c.expected));
  int begins = 0;
  for (const HostMessage& m : host.messages) begins += m.opcode == audioMasterBeginEdit && m.index == c.index;
  EXPECT_EQ(begins, c.gestures);
  EXPECT_TRUE(showsPanel());
  saveScreenshot(std::string("editor_window_wheel_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, KnobWheel,
    ::testing::Values(WheelCase{"time_up", 4, CPoint(85, 200), 21, 0.5f, {120}, false, 1, 0.6f},
                      WheelCase{"time_down_two", 4, CPoint(85, 200), 21, 0.5f, {-120, -120}, false, 2, 0.3f},
                      WheelCase{"compression_up", 5, CPoint(200, 200), 41, 0.5f, {120}, false, 1, 0.6f},
                      WheelCase{"output_down", 6, CPoint(315, 200), 61, 0.5f, {-120}, false, 1, 0.4f},
                      WheelCase{"ratio_up", 2, CPoint(85, 85), 7, 0.5f, {120}, false, 1, 4.0f / 6.0f},
                      WheelCase{"output_fine", 6, CPoint(315, 200), 61, 0.5f, {120}, true, 1, 31.0f / 60.0f},
                      WheelCase{"time_fine", 4, CPoint(85, 200), 21, 0.5f, {120}, true, 1, 0.55f},
                      // A touchpad's small steps add up to one notch.
                      WheelCase{"touchpad_steps", 5, CPoint(200, 200), 41, 0.5f, {40, 40, 40}, false, 1, 0.6f},
                      // The Process switch: one lever position per notch (Valve, Clear, Off from the left).
                      WheelCase{"process_steps", 0, CPoint(315, 85), 3, 1.0f, {120, 120, 120}, false, 2, 0.0f}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST_F(EditorWindow, ArrowKeysTurnTheKnobClickedLast) {
  setParameter(6, 0.5f);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  click(CPoint(315, 200));  // the Output knob: a click without a move turns nothing
  idleFor(5);
  ASSERT_FLOAT_EQ(parameter(6), 0.5f);
  host.clearMessages();
  struct Step {
    HostKey key;
    bool fine;
    float expected;
  };
  const Step steps[] = {{HostKey::kUp, false, 0.6f},
                        {HostKey::kRight, false, 0.7f},
                        {HostKey::kDown, true, 41.0f / 60.0f},
                        {HostKey::kLeft, false, 35.0f / 60.0f}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n);
    if (s.fine) {
      window->setModifier(qvtest::HostWindow::Modifier::kShift, true);
      idleFor(1);
    }
    window->pressKey(s.key);
    if (s.fine) window->setModifier(qvtest::HostWindow::Modifier::kShift, false);
    EXPECT_TRUE(idleUntil([&] { return std::fabs(parameter(6) - s.expected) < 1e-6f; }))
        << parameter(6) << " instead of " << s.expected;
    ++n;
  }
  EXPECT_TRUE(formsEditGestures(host.messages, 6, 61, 35.0f / 60.0f));
  int begins = 0;
  for (const HostMessage& m : host.messages) begins += m.opcode == audioMasterBeginEdit && m.index == 6;
  EXPECT_EQ(begins, 4);
}

// ---- The value read-out during a drag ----

TEST_F(EditorWindow, ValueReadOutShowsBesideTheKnobDuringADragAndGoesWithoutATrace) {
  const CRect kUnderTime(45, 258, 125, 276);  // where the plate sits, under the Time knob
  const Pixels& background = bitmap(qv::resources::kPanelBackground);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  window->moveTo(px(kTimeCentre.h), px(kTimeCentre.v));
  idleFor(2);
  window->pressLeft();
  idleFor(2);
  for (int i = 1; i <= 5; ++i) {
    window->moveTo(px(kTimeCentre.h), px(kTimeCentre.v - 5 * i));
    idleOnce();
  }
  long covered = 0;
  EXPECT_TRUE(idleUntil([&] {
    PixelSurface shot;
    if (!window->capture(shot)) return false;
    covered = countMismatches(shot, px(kUnderTime), background, px(CPoint(kUnderTime.left, kUnderTime.top)));
    // The knob itself shows its frame, uncovered.
    return covered > 200 * kScale * kScale && stripMismatches(shot, kTimeKnob, parameter(4)) == 0;
  })) << covered << " pixels of the plate";
  saveScreenshot("editor_window_readout_drag");
  window->releaseLeft();
  ASSERT_TRUE(idleUntil([&] { return received(audioMasterEndEdit, 4); }));
  // About a second after the release the plate is gone, and the panel is as before.
  EXPECT_TRUE(idleUntil([&] {
    PixelSurface shot;
    return window->capture(shot) &&
           countMismatches(shot, px(kUnderTime), background, px(CPoint(kUnderTime.left, kUnderTime.top))) == 0;
  }));
  EXPECT_TRUE(showsPanel());
}

// ---- Store A shows that it stored ----

TEST_F(EditorWindow, StoreAShowsItsPressedFrameForAMoment) {
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  window->moveTo(px(308), px(285));
  idleFor(2);
  window->pressLeft();
  window->releaseLeft();
  window->moveTo(px(200), px(10));  // off the button: the hover frame would not show
  // The flash is short: look at every idle, without the host's pause between them.
  bool flashed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
  while (!flashed && std::chrono::steady_clock::now() < deadline) {
    idleOnce();
    PixelSurface shot;
    flashed = window->capture(shot) && frameMismatches(shot, kStoreAButton, 2) == 0;
  }
  EXPECT_TRUE(flashed) << "no pressed frame after the store";
  saveScreenshot("editor_window_store_flash");
  EXPECT_TRUE(idleUntil([&] {
    PixelSurface shot;
    return window->capture(shot) && frameMismatches(shot, kStoreAButton, 0) == 0;
  })) << "the pressed frame stays";
}

// ---- Closing and opening again ----

TEST_F(EditorWindow, ReopensWithTheParametersOfTheMoment) {
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  closeEditor();
  EXPECT_TRUE(idleUntil([&] { return window->childCount() == 0; })) << "the editor's window stayed";
  // Changes while closed, and idle calls without a panel, are taken quietly.
  setParameter(4, 0.25f);
  setParameter(6, 0.5f);
  setParameter(0, 0.0f);
  idleFor(3);
  ASSERT_TRUE(openEditor());
  EXPECT_EQ(window->childCount(), 1);
  EXPECT_TRUE(showsPanel());
  saveScreenshot("editor_window_reopened");
  // A change from the host while open reaches the window.
  setParameter(2, 1.0f);
  EXPECT_TRUE(showsPanel());
  closeEditor();
  EXPECT_TRUE(idleUntil([&] { return window->childCount() == 0; }));
  ASSERT_TRUE(openEditor());
  EXPECT_TRUE(showsPanel());
}

// Some hosts open the editor again without closing it first: the new panel
// replaces the old one, which leaves no window behind.
TEST_F(EditorWindow, OpeningTwiceLeavesOnePanel) {
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  setParameter(4, 0.25f);
  ASSERT_TRUE(openEditor());
  EXPECT_TRUE(idleUntil([&] { return window->childCount() == 1; })) << window->childCount() << " child windows";
  EXPECT_TRUE(showsPanel());
  // The panel that shows is the live one: it takes a drag.
  host.clearMessages();
  verticalDrag(kTimeCentre, -50, false, 10);
  ASSERT_TRUE(idleUntil([&] { return received(audioMasterEndEdit, 4); })) << "no end-edit for Time";
  EXPECT_FLOAT_EQ(parameter(4), 0.45f);
  EXPECT_TRUE(showsPanel());
}

// A host may destroy the effect with its panel still open: the panel's window
// goes with it, and the module can be unloaded while the host window lives on.
TEST_F(EditorWindow, ClosingTheEffectTakesTheOpenPanelAway) {
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  host.closeEffect();
  effect = nullptr;
  isOpen = false;
  EXPECT_TRUE(idleUntil([&] { return window->childCount() == 0; })) << "the editor's window outlived the effect";
  // Input and repaints of the host window after that reach no plug-in code.
  click(kTimeCentre);
  idleFor(5);
  EXPECT_EQ(window->childCount(), 0);
}

// ---- The meter under audio from another thread ----

const CRect kMeterFace(150, 66, 250, 109);

TEST_F(EditorWindow, MeterNeedleFollowsTheAudioThread) {
  host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.dispatch(effSetBlockSize, 0, 512);
  host.dispatch(effMainsChanged, 0, 1);
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  // The needle at rest: no audio yet, so no gain reduction; two captures agree.
  PixelSurface rest, shot;
  ASSERT_TRUE(idleUntil([&] {
    PixelSurface a, b;
    if (!window->capture(a)) return false;
    idleFor(3);
    if (!window->capture(b) || differingPixels(a, b, px(kMeterFace)) != 0) return false;
    rest = a;
    return true;
  }));

  // A loud 1 kHz tone, block by block at about the real-time rate.
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    constexpr int kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    long t = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      for (int i = 0; i < kFrames; ++i, ++t) left[i] = right[i] = float(0.9 * std::sin(double(t) * 6.283185307179586 * 1000.0 / 44100.0));
      effect->processReplacing(effect, inputs, outputs, kFrames);
      std::this_thread::sleep_for(std::chrono::milliseconds(11));
    }
  });
  long moved = 0;
  const bool rose = idleUntil([&] {
    if (!window->capture(shot)) return false;
    moved = differingPixels(rest, shot, px(kMeterFace));
    return moved > 50 * kScale * kScale;
  });
  if (rose) saveScreenshot("editor_window_meter");
  stop.store(true, std::memory_order_relaxed);
  audio.join();
  EXPECT_TRUE(rose) << "the needle moved " << moved << " pixels";

  // Suspended, the needle goes back to rest.
  host.dispatch(effMainsChanged, 0, 0);
  EXPECT_TRUE(idleUntil([&] { return window->capture(shot) && differingPixels(rest, shot, px(kMeterFace)) == 0; }))
      << differingPixels(rest, shot, px(kMeterFace)) << " pixels still off rest";
}

// ---- The size menu under a real right click ----

struct SizeChoice {
  const char* name;
  VstIntPtr hostAnswer;  // to audioMasterSizeWindow: 1 made room, 0 refused
};

void PrintTo(const SizeChoice& c, std::ostream* os) { *os << c.name; }

class PanelSizeMenu : public EditorWindow, public ::testing::WithParamInterface<SizeChoice> {};

TEST_P(PanelSizeMenu, ChoosesTheOtherSizeAndAsksTheHost) {
  const SizeChoice& c = GetParam();
  host.sizeWindowAnswer = c.hostAnswer;
  ASSERT_TRUE(openEditor());
  ASSERT_TRUE(showsPanel());
  // Right click on the bare plate left of the Ratio switch: the menu opens
  // there, its heading first, then 100 % ... 200 %.
  const CPoint bare(20, 100);
  window->moveTo(px(bare.h), px(bare.v));
  idleFor(2);
  window->pressRight();
  window->releaseRight();
  PixelSurface before;
  ASSERT_TRUE(window->capture(before));
  long changed = 0;
  ASSERT_TRUE(idleUntil([&] {
    PixelSurface shot;
    return window->capture(shot) &&
           (changed = countMismatches(shot, px(CRect(22, 102, 60, 190)), bitmap(qv::resources::kPanelBackground),
                                      px(CPoint(22, 102)))) > 200 * kScale * kScale;
  })) << "no menu over the panel (" << changed << " pixels changed)";
  saveScreenshot("editor_window_size_menu");
  // The other size: 200 % from 100 %, 100 % from 200 %.
  const int chosen = kScale == 1 ? 200 : 100;
  const long entry = kScale == 1 ? 4 : 0;
  host.clearMessages();
  click(CPoint(bare.h + 30, bare.v + 1 + (entry + 1) * 15 + 7));
  const CPoint size(4 * chosen, 309 * chosen / 100);
  ASSERT_TRUE(idleUntil([&] { return !host.messagesWith(audioMasterSizeWindow).empty(); })) << "the host heard nothing";
  const std::vector<HostMessage> asked = host.messagesWith(audioMasterSizeWindow);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].index, size.h);
  EXPECT_EQ(asked[0].value, size.v);
  EXPECT_EQ(qv::resolvePanelScale(qv::system::settingsStore()), chosen);
  CPoint shown;
  if (c.hostAnswer) {
    // The panel stands again at the new size, in the same host window.
    EXPECT_TRUE(idleUntil([&] { return window->childShown(shown) && shown == size; }))
        << "editor window " << shown.h << " x " << shown.v;
    ERect* rect = nullptr;
    host.dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(CPoint(rect->right, rect->bottom), size);
    saveScreenshot("editor_window_size_chosen");
  } else {
    // Refused: the panel keeps its size; the next opening has the chosen one.
    idleFor(5);
    EXPECT_TRUE(window->childShown(shown) && shown == CPoint(kPanelWidth, kPanelHeight))
        << "editor window " << shown.h << " x " << shown.v;
    closeEditor();
    EXPECT_TRUE(idleUntil([&] { return window->childCount() == 0; }));
    EXPECT_TRUE(openEditor(size));
  }
  qv::writePanelScale(qv::system::settingsStore(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, PanelSizeMenu,
                         ::testing::Values(SizeChoice{"host_makes_room", 1}, SizeChoice{"host_refuses", 0}),
                         [](const ::testing::TestParamInfo<SizeChoice>& info) { return std::string(info.param.name); });

}  // namespace
