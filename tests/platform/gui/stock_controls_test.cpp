/*
 * Drives the stock controls with synthetic mouse input on a headless panel, then checks the
 * control's value and, in several tests, the value-changed calls its listener recorded and the
 * colour of one drawn pixel. Test strips give each frame its own recognisable colour, so that
 * pixel tells which frame was drawn. A test creates its bitmap, passes it to the control, drops
 * its own reference and adds the control to the panel. A value set from code is followed by
 * update() before pixels are read, while pixels are read directly after a press or click.
 */
#include <gtest/gtest.h>

#include "platform/gui/buttons.h"
#include "platform/gui/knob.h"
#include "platform/gui/splash_screen.h"
#include "platform/gui/switches.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

// The Process switch as the panel uses it: 3 frames of 78 px, 3 positions.
class HorizontalSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309));
    CBitmap* strip = qvtest::makeStrip(106, 78, 3);
    process = new CHorizontalSwitch(CRect(262, 46, 368, 124), &listener, 0, 3, 78, 3, strip, CPoint(0, 0));
    // The switch still draws from the strip later, so it keeps it alive by itself; this gives up
    // only the fixture's reference.
    strip->forget();
    panel->add(process);
    panel->update();
  }
  // Declared before the panel and so destroyed after it: the switch's listener pointer stays valid
  // while the panel is torn down.
  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  CHorizontalSwitch* process = nullptr;
};

// A click at panel column h, with the value and strip frame it must give. The switch starts at 262
// and a column is 35.33 px wide, so the edges lie at 297.33 and 332.67: 332 is still the middle
// column and 333 the last. A width cut to 35 would already put 332 in the last one.
struct ColumnCase {
  long h;
  float value;
  long frame;
};

class SwitchColumns : public HorizontalSwitchTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(SwitchColumns, ClickSelectsTheColumnUnderTheMouse) {
  // Starts from a value other than the expected one, so the click is a real change and is reported
  // exactly once.
  process->setValue(GetParam().value == 0.5f ? 1.0f : 0.5f);
  panel->update();
  panel->click(GetParam().h, 80);
  EXPECT_FLOAT_EQ(process->getValue(), GetParam().value);
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 1);
  // One probe point serves every case, because a frame covers the whole switch and not just the
  // clicked column.
  EXPECT_EQ(qvtest::stripFrameOf(panel->surface().color(300, 80), 3), GetParam().frame);
}

// Columns of 106 / 3 px.
INSTANTIATE_TEST_SUITE_P(ThreePositions, SwitchColumns,
                         ::testing::Values(ColumnCase{262, 0.0f, 0}, ColumnCase{296, 0.0f, 0},
                                           ColumnCase{300, 0.5f, 1}, ColumnCase{332, 0.5f, 1}, ColumnCase{333, 1.0f, 2},
                                           ColumnCase{367, 1.0f, 2}));

// One gesture throughout: 340 lies in the last column, 500 is past the right end and 0 past the
// left, and the value stays within 0 to 1.
TEST_F(HorizontalSwitchTest, DragAcrossFollowsAndDragOutsideStopsAtTheEnds) {
  panel->press(270, 80);
  panel->move(340, 80);
  EXPECT_FLOAT_EQ(process->getValue(), 1.0f);
  panel->move(500, 80);
  EXPECT_FLOAT_EQ(process->getValue(), 1.0f);
  panel->move(0, 80);
  EXPECT_FLOAT_EQ(process->getValue(), 0.0f);
  panel->release(0, 80);
}

TEST(KickButton, HighWhilePressedOverIt) {
  HeadlessPanel panel(CRect(0, 0, 50, 50));
  RecordingListener listener;
  CBitmap* strip = qvtest::makeStrip(12, 14, 2);
  auto* kick = new CKickButton(CRect(10, 10, 22, 24), &listener, 3, 14, strip);
  strip->forget();
  panel.add(kick);
  panel.press(15, 15);
  EXPECT_FLOAT_EQ(kick->getValue(), 1.0f);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(15, 15), 2), 1);
  panel.move(40, 40);
  EXPECT_FLOAT_EQ(kick->getValue(), 0.0f);
  panel.move(15, 15);
  EXPECT_FLOAT_EQ(kick->getValue(), 1.0f);
  panel.release(15, 15);
  EXPECT_FLOAT_EQ(kick->getValue(), 0.0f);
  // Press, leaving, coming back and release each change the value once.
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 4);
}

TEST(OnOffButton, TogglesOnEachLeftClick) {
  HeadlessPanel panel(CRect(0, 0, 50, 50));
  RecordingListener listener;
  CBitmap* strip = qvtest::makeStrip(12, 14, 2);
  auto* button = new COnOffButton(CRect(10, 10, 22, 24), &listener, 3, strip);
  strip->forget();
  panel.add(button);
  panel.click(15, 15);
  EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(15, 15), 2), 1);
  // The right button must neither toggle the value nor reach the listener, hence two calls for
  // three clicks.
  panel.click(15, 15, kRButton);
  EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
  panel.click(15, 15);
  EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 2);
}

// The rocker is 40 px wide, so 5 falls in the left half and 30 in the right. It works without a
// bitmap.
TEST(RockerSwitch, HalvesGiveMinusOneAndOneUntilTheRelease) {
  HeadlessPanel panel(CRect(0, 0, 50, 50));
  RecordingListener listener;
  auto* rocker = new CRockerSwitch(CRect(0, 0, 40, 14), &listener, 9, 14, nullptr);
  panel.add(rocker);
  panel.press(5, 5);
  EXPECT_FLOAT_EQ(rocker->getValue(), -1.0f);
  panel.release(5, 5);
  EXPECT_FLOAT_EQ(rocker->getValue(), 0.0f);
  panel.press(30, 5);
  EXPECT_FLOAT_EQ(rocker->getValue(), 1.0f);
  panel.release(30, 5);
  EXPECT_FLOAT_EQ(rocker->getValue(), 0.0f);
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 4);
}

TEST(AnimKnob, FrameCountFromTheBitmapAndInverseStrip) {
  HeadlessPanel panel(CRect(0, 0, 40, 40));
  CBitmap* strip = qvtest::makeStrip(20, 20, 5);
  auto* knob = new CAnimKnob(CRect(0, 0, 20, 20), nullptr, 1, strip);
  strip->forget();
  // No count is passed in: a strip 100 px high over a knob 20 px high gives 5.
  EXPECT_EQ(knob->getNbSubPixmaps(), 5);
  panel.add(knob);
  knob->setValue(0.25f);
  panel.update();
  // 0.25 of the 4 steps between 5 frames is frame 1; inverted it becomes 4 - 1 = 3.
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(10, 10), 5), 1);
  knob->setInverseBitmap(true);
  // The value is unchanged, so the redraw is requested explicitly.
  knob->setDirty();
  panel.update();
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(10, 10), 5), 3);
}

TEST(Knob, LinearDragAndControlClickReset) {
  HeadlessPanel panel(CRect(0, 0, 60, 60));
  RecordingListener listener;
  auto* knob = new CKnob(CRect(0, 0, 60, 60), &listener, 1, nullptr, nullptr);
  knob->setDefaultValue(0.5f);
  knob->setValue(0.0f);
  panel.add(knob);
  panel.press(30, 30);
  panel.move(30, -70);  // 100 px up: half the range
  EXPECT_NEAR(knob->getValue(), 0.5f, 1e-6);
  panel.release(30, -70);
  // Moves away from the default, so that the reset shows.
  knob->setValue(0.9f);
  panel.click(30, 30, kLButton | kControl);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
}

TEST(SplashScreen, ShowsItsPictureUntilClicked) {
  HeadlessPanel panel(CRect(0, 0, 100, 100));
  RecordingListener listener;
  CBitmap* picture = qvtest::makeFilled(100, 60, kBlueCColor);
  auto* splash = new CSplashScreen(CRect(0, 0, 20, 20), &listener, 13, picture, CRect(0, 0, 100, 60));
  picture->forget();
  panel.add(splash);
  panel.click(5, 5);
  EXPECT_FLOAT_EQ(splash->getValue(), 1.0f);
  EXPECT_EQ(panel.surface().color(50, 50), kBlueCColor);
  // Outside both the picture and the small control: while shown, the splash takes clicks anywhere
  // on the panel.
  panel.click(50, 90);
  EXPECT_FLOAT_EQ(splash->getValue(), 0.0f);
  EXPECT_EQ(panel.frame()->getModalView(), nullptr);
  EXPECT_EQ(panel.surface().color(50, 50), kBlackCColor);
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 2);
}

}  // namespace
