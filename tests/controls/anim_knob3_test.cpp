#include "controls/anim_knob3.h"

#include <gtest/gtest.h>

#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessEditor;
using qvtest::ListenerCall;
using qvtest::RecordingEffect;
using qvtest::RecordingListener;

// The Compression knob as the editor places it: 41 frames of 114 px, tag 5,
// default 0.5, drag scale 0.5; inside a headless editor whose effect records
// the host calls.
class KnobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = new HeadlessEditor(&effect, CRect(0, 0, 400, 309));  // owned by the effect
    int parent = 0;
    ASSERT_TRUE(editor->open(&parent));
    CBitmap* strip = qvtest::makeStrip(114, 114, 41);
    knob = new CAnimKnob3(CRect(143, 143, 257, 257), &listener, 5, 41, 114, strip, CPoint(0, 0));
    strip->forget();
    knob->setDefaultValue(0.5f);
    knob->setDragScale(0.5);
    panel()->add(knob);
    panel()->update();
    effect.hostCalls.clear();
  }

  qvtest::HeadlessPanel* panel() { return editor->panel(); }
  long changes() const { return listener.count(ListenerCall::kValueChanged); }
  size_t begins() const { return effect.callsWith(audioMasterBeginEdit).size(); }
  size_t ends() const { return effect.callsWith(audioMasterEndEdit).size(); }

  // Press at (200, 200), move there in `steps` even steps by (dh, dv), release.
  void drag(long dh, long dv, long buttons = kLButton, int steps = 10) {
    panel()->press(200, 200, buttons);
    for (int i = 1; i <= steps; ++i) panel()->move(200 + dh * i / steps, 200 + dv * i / steps, buttons);
    panel()->release(200 + dh, 200 + dv, buttons & ~kLButton);
  }

  RecordingListener listener;
  RecordingEffect effect;
  HeadlessEditor* editor = nullptr;
  CAnimKnob3* knob = nullptr;
};

TEST_F(KnobTest, PressAndReleaseWithoutMoving) {
  knob->setValue(0.3f);
  panel()->update();
  panel()->click(200, 200);
  EXPECT_EQ(changes(), 3);  // press, drag set-up, release
  EXPECT_FLOAT_EQ(knob->getValue(), 0.3f);
  ASSERT_EQ(begins(), 1u);
  ASSERT_EQ(ends(), 1u);
  EXPECT_EQ(effect.callsWith(audioMasterBeginEdit)[0].index, 5);
  EXPECT_EQ(effect.callsWith(audioMasterEndEdit)[0].index, 5);
  // Begin before end.
  size_t beginAt = 0, endAt = 0;
  for (size_t i = 0; i < effect.hostCalls.size(); ++i) {
    if (effect.hostCalls[i].opcode == audioMasterBeginEdit) beginAt = i;
    if (effect.hostCalls[i].opcode == audioMasterEndEdit) endAt = i;
  }
  EXPECT_LT(beginAt, endAt);
}

struct DragCase {
  float start;
  long buttons;
  long dh;
  long dv;
  float expected;
};

class KnobDrag : public KnobTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(KnobDrag, TravelFollowsTheDragScale) {
  const DragCase& c = GetParam();
  knob->setValue(c.start);
  panel()->update();
  drag(c.dh, c.dv, c.buttons);
  EXPECT_NEAR(knob->getValue(), c.expected, 1e-5);
  EXPECT_EQ(begins(), 1u);
  EXPECT_EQ(ends(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, KnobDrag,
    ::testing::Values(DragCase{0.0f, kLButton, 0, -250, 1.0f},            // up counts twice: d = 500
                      DragCase{0.0f, kLButton, 500, 0, 1.0f},             // right counts once
                      DragCase{0.0f, kLButton | kShift, 0, -250, 0.25f},  // fine mode from the start
                      DragCase{0.0f, kLButton, 0, -125, 0.5f}, DragCase{1.0f, kLButton, 0, 250, 0.0f},
                      DragCase{0.0f, kLButton, 0, -400, 1.0f},  // stays at the top
                      DragCase{0.5f, kLButton, -100, 0, 0.3f},  // left lowers
                      DragCase{0.2f, kLButton, 100, 50, 0.2f}   // right and down cancel out
                      ));

// The window system's queue lags the pointer: when the frame handles an event the
// live pointer and buttons may already be elsewhere. The knob goes by the events.
TEST_F(KnobTest, TheDragFollowsTheEventsWhereverTheLivePointerIs) {
  knob->setValue(0.0f);
  panel()->update();
  HeadlessWindow* window = panel()->window();
  window->mousePosition = CPoint(5, 300);
  window->buttons = 0;
  CFrame* frame = panel()->frame();
  frame->platformOnMouseDown(CPoint(200, 200), kLButton | kShift, false);
  frame->platformOnMouseMoved(CPoint(200, 100), kLButton | kShift);  // up 100, counted twice: d = 200
  frame->platformOnMouseUp(CPoint(200, 100), 0);
  EXPECT_NEAR(knob->getValue(), 0.1f, 1e-5);  // fine mode: 2000 px for the range at drag scale 0.5
  EXPECT_EQ(begins(), 1u);
  EXPECT_EQ(ends(), 1u);
}

TEST_F(KnobTest, EveryChangeDuringTheDragIsReported) {
  knob->setValue(0.0f);
  panel()->update();
  panel()->press(200, 200);
  const long before = changes();
  panel()->move(200, 190);
  EXPECT_EQ(changes(), before + 1);
  EXPECT_NEAR(knob->getValue(), 0.04f, 1e-6);
  panel()->move(200, 190);  // no change, no report
  EXPECT_EQ(changes(), before + 1);
  panel()->release(200, 190);
}

TEST_F(KnobTest, ShiftHalfwayThroughADragSlowsItWithoutAJump) {
  knob->setValue(0.0f);
  panel()->update();
  panel()->press(200, 200);
  panel()->move(200, 100);  // d = 200: 0.4
  EXPECT_NEAR(knob->getValue(), 0.4f, 1e-5);
  panel()->move(200, 100, kLButton | kShift);  // Shift pressed, mouse still
  EXPECT_NEAR(knob->getValue(), 0.4f, 1e-5);
  panel()->move(200, 0, kLButton | kShift);  // another 100 px up: a quarter of the coarse change
  EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5);
  panel()->move(200, 0, kLButton);  // Shift released: no jump either
  EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5);
  panel()->move(200, -50, kLButton);
  EXPECT_NEAR(knob->getValue(), 0.7f, 1e-5);
  panel()->release(200, -50);
}

struct ResetCase {
  long buttons;
  bool doubleClick;
  bool resets;
};

class KnobReset : public KnobTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(KnobReset, ControlClickAndDoubleClickRestoreTheDefault) {
  const ResetCase& c = GetParam();
  knob->setValue(0.1f);
  panel()->update();
  panel()->press(200, 200, c.buttons, c.doubleClick);
  panel()->move(200, 150, c.buttons);
  panel()->release(200, 150, c.buttons & ~kLButton);
  EXPECT_EQ(begins(), 1u);
  EXPECT_EQ(ends(), 1u);
  if (c.resets) {
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);  // and the move after the press did nothing
    EXPECT_EQ(changes(), 2);                  // press, and the changed value
  } else {
    EXPECT_GT(knob->getValue(), 0.1f);        // a drag happened
    EXPECT_NE(knob->getValue(), 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Gestures, KnobReset,
                         ::testing::Values(ResetCase{kLButton | kControl, false, true},
                                           ResetCase{kLButton, true, true},
                                           ResetCase{kLButton | kControl | kShift, false, false},
                                           ResetCase{kLButton | kAlt, false, false}));

TEST_F(KnobTest, ResetAtTheDefaultReportsOnlyThePress) {
  knob->setValue(0.5f);
  panel()->update();
  panel()->click(200, 200, kLButton | kControl);
  EXPECT_EQ(changes(), 1);
}

TEST_F(KnobTest, RightButtonDoesNothing) {
  panel()->click(200, 200, kRButton);
  EXPECT_EQ(changes(), 0);
  EXPECT_EQ(begins(), 0u);
}

TEST_F(KnobTest, TheDragKeepsTheEditorIdleRunning) {
  editor->idles = 0;
  editor->idlesInGesture = 0;
  drag(0, -50);
  EXPECT_GT(editor->idlesInGesture, 0);
  EXPECT_EQ(editor->idles, editor->idlesInGesture);
}

struct FrameCase {
  float value;
  long frame;
};

class KnobFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KnobFrames, ShowsTheNearestFrame) {
  // The Ratio switch: 7 frames of 70 px.
  qvtest::HeadlessPanel panel(CRect(0, 0, 120, 120));
  CBitmap* strip = qvtest::makeStrip(70, 70, 7);
  auto* knob = new CAnimKnob3(CRect(50, 50, 120, 120), nullptr, 2, 7, 70, strip, CPoint(0, 0));
  strip->forget();
  knob->setDragScale(0.25);
  panel.add(knob);
  knob->setValue(GetParam().value);
  panel.update();
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(85, 85), 7), GetParam().frame);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(50, 50), 7), GetParam().frame);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(119, 119), 7), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(SevenFrames, KnobFrames,
                         ::testing::Values(FrameCase{0.25f, 2}, FrameCase{0.0f, 0}, FrameCase{1.0f, 6},
                                           FrameCase{-0.3f, 0}, FrameCase{1.0f / 12.0f, 1},  // exact half goes up
                                           FrameCase{0.5f, 3}, FrameCase{5.0f / 6.0f, 5}));

TEST(KnobRender, FilmstripFramesToPng) {
  qvtest::HeadlessPanel panel(CRect(0, 0, 400, 130));
  const float values[3] = {0.0f, 0.5f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    CBitmap* strip = qvtest::makeStrip(114, 114, 41);
    auto* knob = new CAnimKnob3(CRect(8 + 130 * i, 8, 122 + 130 * i, 122), nullptr, 5, 41, 114, strip, CPoint(0, 0));
    strip->forget();
    knob->setValue(values[i]);
    panel.add(knob);
  }
  panel.update();
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(60, 60), 41), 0);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(190, 60), 41), 20);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(320, 60), 41), 40);
  EXPECT_TRUE(panel.savePng("knob_frames"));
}

}  // namespace
