/*
 * Drives the rocker, the memory button and the file buttons through a headless panel and checks
 * what the listener recorded and which strip frame is shown. The fixture places the rocker and one
 * memory button, and addFileButton adds a file button where a test needs one. After a highlight
 * change a test calls panel->update() before it reads the frame, while a press or release through
 * the panel is already followed by a redraw.
 */
#include <gtest/gtest.h>

#include "controls/ps_on_off_button.h"
#include "controls/ps_rocker_switch.h"
#include "controls/save_load_button.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

// The preset bar's strip: the panel height is 309.
class PresetBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309));
    // The strip is as wide as the rocker, 300 - 269 = 31, with five frames of 14 rows. The tests
    // below meet frame 0 at rest, 2 with the right half highlighted and 3 with the left half
    // pressed.
    CBitmap* arrows = qvtest::makeStrip(31, 14, 5);
    rocker = new CPSRockerSwitch(CRect(269, 285, 300, 299), &listener, arrows, CPoint(0, 0));
    arrows->forget();
    panel->add(rocker);
    CBitmap* memo = qvtest::makeStrip(12, 14, 4);
    memoButton = new CPSOnOffButton(CRect(302, 278, 314, 292), &listener, 52, memo);
    memo->forget();
    panel->add(memoButton);
    panel->update();
  }

  // Tells the frame from the colour of a single pixel, so the control must use a strip from
  // makeStrip, and frames must be that strip's count: 5 for the arrows, 4 for the other buttons.
  long frameAt(long h, long v, long frames) const { return qvtest::stripFrameOf(panel->surface().color(h, v), frames); }
  // The closing update draws the button once and leaves it clean, which the dirty checks rely on.
  // The tag stays 47 unless given, whatever the kind, because it is the kind that selects the
  // operation.
  CSaveLoadButton* addFileButton(long kind, long tag = 47) {
    CBitmap* strip = qvtest::makeStrip(12, 14, 4);
    auto* button = new CSaveLoadButton(CRect(119, 278, 131, 292), &listener, tag, strip, 14, CPoint(0, 0), kind);
    strip->forget();
    panel->add(button);
    panel->update();
    return button;
  }

  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  CPSRockerSwitch* rocker = nullptr;
  CPSOnOffButton* memoButton = nullptr;
};

// ---- rocker ----

TEST_F(PresetBarTest, RockerFixesTagAndComputesItsHalves) {
  EXPECT_EQ(rocker->getTag(), 44);
  // The width of 31 halves to 15, so the left half is 15 columns wide and the right half 16.
  // Column 284 is an edge of both.
  EXPECT_EQ(rocker->getLeftHalf(), CRect(269, 285, 284, 299));
  EXPECT_EQ(rocker->getRightHalf(), CRect(284, 285, 300, 299));
}

struct RockerCase {
  long h;
  bool next;
};

class RockerPress : public PresetBarTest, public ::testing::WithParamInterface<RockerCase> {};

TEST_P(RockerPress, StepsByTheHalfPressed) {
  panel->click(GetParam().h, 290);
  ASSERT_EQ(listener.calls.size(), 1u);  // no valueChanged, one step
  EXPECT_EQ(listener.calls[0].kind, ListenerCall::kStep);
  EXPECT_EQ(listener.calls[0].next, GetParam().next);
  // A step goes out through its own listener call and leaves the control's value alone.
  EXPECT_FLOAT_EQ(rocker->getValue(), 0.0f);
}

// mid = 269 + 31 / 2 = 284: the middle column steps back.
INSTANTIATE_TEST_SUITE_P(Columns, RockerPress,
                         ::testing::Values(RockerCase{269, false}, RockerCase{283, false}, RockerCase{284, false},
                                           RockerCase{285, true}, RockerCase{299, true}));

TEST_F(PresetBarTest, RockerRightEdgeCountsAsTheRightHalf) {
  // The frame never delivers h = 300 (outside the rectangle); the handler includes it.
  CDrawContext context(nullptr);
  CPoint edge(300, 299);
  // Calls the handler directly, past the frame's hit test, with a point on both the right and the
  // bottom edge.
  rocker->mouse(&context, edge, kLButton);
  ASSERT_EQ(listener.count(ListenerCall::kStep), 1);
  EXPECT_TRUE(listener.calls[0].next);
}

TEST_F(PresetBarTest, RockerIgnoresRightButton) {
  panel->click(270, 290, kRButton);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(PresetBarTest, RockerShowsThePressedHalfWhileSteppingAndHighlightOtherwise) {
  // The listener redraws during the step: the pressed frame is what it sees.
  struct PeekingListener : RecordingListener {
    HeadlessPanel* panel = nullptr;
    long seen = -1;
    // Records the step first, then reads the panel while the rocker is still inside its mouse
    // handler. That is the only moment at which the pressed frame can be seen here.
    void stepProgram(bool next) override {
      RecordingListener::stepProgram(next);
      seen = qvtest::stripFrameOf(panel->surface().color(275, 290), 5);
    }
  };
  PeekingListener peek;
  peek.panel = panel.get();
  CBitmap* arrows = qvtest::makeStrip(31, 14, 5);
  // Lies exactly over the fixture's rocker. Being added later, it is the one that takes the click
  // and shows on top.
  auto* second = new CPSRockerSwitch(CRect(269, 285, 300, 299), &peek, arrows, CPoint(0, 0));
  arrows->forget();
  panel->add(second);
  panel->update();
  panel->click(270, 290);
  EXPECT_EQ(peek.seen, 3);  // left half pressed, drawn by the idle run before the step
  panel->update();
  EXPECT_EQ(frameAt(275, 290, 5), 0);
  // Column 290 is in the right half, yet the frame is read at column 275: a frame covers the whole
  // rocker, so a pixel in either half identifies it.
  second->setHighlight(true, 290, 290);
  panel->update();
  EXPECT_EQ(frameAt(275, 290, 5), 2);
}

// half is 0 for none, 1 for left and 2 for right; dirty tells whether the step must ask for a
// redraw.
struct HalfCase {
  bool on;
  long h;
  long v;
  long half;
  bool dirty;
};

// The steps build on each other, so their order matters: the point (10, 10) gives 2 only because
// the step before it highlighted the right half.
TEST_F(PresetBarTest, RockerHighlightFollowsTheHalfAndMarksDirtyOnChangeOnly) {
  const HalfCase steps[] = {
      {true, 270, 290, 1, true},    // left
      {true, 275, 299, 1, false},   // still left (bottom edge included)
      {true, 284, 290, 1, false},   // middle column belongs to the left half first
      {true, 285, 285, 2, true},    // right
      {true, 10, 10, 2, false},     // in neither half: unchanged
      {false, 285, 290, 0, true},   // off
      {false, 285, 290, 0, false},  // off again
  };
  for (const HalfCase& s : steps) {
    // Clears the mark left by the previous step, so that isDirty below speaks for this step alone.
    panel->update();
    ASSERT_FALSE(rocker->isDirty());
    rocker->setHighlight(s.on, s.h, s.v);
    EXPECT_EQ(rocker->getHighlightedHalf(), s.half) << s.h << "," << s.v;
    EXPECT_EQ(rocker->isDirty(), s.dirty) << s.h << "," << s.v;
  }
}

// ---- memory buttons ----

TEST_F(PresetBarTest, MemoryButtonReportsThePressBeforeTheRelease) {
  panel->press(305, 283);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].kind, ListenerCall::kValueChanged);
  EXPECT_EQ(listener.calls[0].tag, 52);
  EXPECT_TRUE(memoButton->isPressed());
  // The release resets the pressed state but reports nothing, so the count stays at the one call
  // from the press.
  panel->release(305, 283);
  EXPECT_EQ(listener.calls.size(), 1u);
  EXPECT_FALSE(memoButton->isPressed());
  EXPECT_FLOAT_EQ(memoButton->getValue(), 0.0f);  // momentary: never toggles
  panel->click(305, 283);
  EXPECT_FLOAT_EQ(memoButton->getValue(), 0.0f);
}

TEST_F(PresetBarTest, MemoryButtonFrames) {
  EXPECT_EQ(frameAt(305, 283, 4), 0);
  memoButton->setHighlight(true);
  panel->update();
  EXPECT_EQ(frameAt(305, 283, 4), 1);
  // The highlight is still on, so frame 2 shows that pressed wins over highlighted. The release
  // brings back frame 1, not 0.
  panel->press(305, 283);  // the frame updates after the event: pressed shows
  EXPECT_EQ(frameAt(305, 283, 4), 2);
  panel->release(305, 283);
  EXPECT_EQ(frameAt(305, 283, 4), 1);
}

// ---- file buttons ----

struct KindCase {
  long kind;
  ListenerCall::Kind call;
};

class FileButton : public PresetBarTest, public ::testing::WithParamInterface<KindCase> {};

// The value is 1 while the button is held and 0 after the release. The operation runs on the
// press, so the press and the later click make two calls.
TEST_P(FileButton, CallsTheOperationOfItsKindOncePerClick) {
  CSaveLoadButton* button = addFileButton(GetParam().kind);
  panel->press(125, 285);
  EXPECT_FLOAT_EQ(button->getValue(), 1.0f);
  EXPECT_EQ(frameAt(125, 285, 4), 2);
  panel->release(125, 285);
  EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
  panel->click(125, 285);
  ASSERT_EQ(listener.calls.size(), 2u);
  for (const ListenerCall& c : listener.calls) EXPECT_EQ(c.kind, GetParam().call);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileButton,
                         ::testing::Values(KindCase{CSaveLoadButton::kLoadBank, ListenerCall::kLoadBank},
                                           KindCase{CSaveLoadButton::kSaveBank, ListenerCall::kSaveBank},
                                           KindCase{CSaveLoadButton::kLoadPreset, ListenerCall::kLoadPreset},
                                           KindCase{CSaveLoadButton::kSavePreset, ListenerCall::kSavePreset}));

// The kind selects the listener call; one that matches no operation still lets the button go down
// and come up, without a call.
TEST_F(PresetBarTest, FileButtonOfUnknownKindCallsNothing) {
  CSaveLoadButton* button = addFileButton(7);
  panel->click(125, 285);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
}

TEST_F(PresetBarTest, FileButtonWhoseDialogTookTheReleaseComesBackAtOnce) {
  CSaveLoadButton* button = addFileButton(CSaveLoadButton::kLoadPreset);
  // The press arrives, but by the time the operation returns the button is up
  // and no release will come.
  panel->window()->buttons = 0;
  // The event goes straight to the frame, so the window's button state stays at the 0 just set.
  // The control must see that the mouse button is up after the operation and reset itself, or it
  // would stay at 1.
  panel->frame()->platformOnMouseDown(CPoint(125, 285), kLButton, false);
  EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
  // The next click works as usual.
  panel->click(125, 285);
  EXPECT_EQ(listener.count(ListenerCall::kLoadPreset), 2);
  EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
}

TEST_F(PresetBarTest, FileButtonFramesAndHighlight) {
  CSaveLoadButton* button = addFileButton(CSaveLoadButton::kSaveBank, 46);
  EXPECT_EQ(frameAt(125, 285, 4), 0);
  button->setHighlight(true);
  EXPECT_TRUE(button->isDirty());
  panel->update();
  EXPECT_EQ(frameAt(125, 285, 4), 1);
  // Setting the same state again must not ask for a redraw; only the change back to off does.
  button->setHighlight(true);
  EXPECT_FALSE(button->isDirty());
  button->setHighlight(false);
  EXPECT_TRUE(button->isDirty());
  panel->update();
  EXPECT_EQ(frameAt(125, 285, 4), 0);
}

TEST_F(PresetBarTest, MemoryButtonHighlightMarksDirtyOnChangeOnly) {
  memoButton->setHighlight(true);
  EXPECT_TRUE(memoButton->isDirty());
  panel->update();
  memoButton->setHighlight(true);
  EXPECT_FALSE(memoButton->isDirty());
  memoButton->setHighlight(false);
  EXPECT_TRUE(memoButton->isDirty());
}

TEST_F(PresetBarTest, HoverFindsTheButtonUnderTheMouse) {
  panel->hover(305, 283);
  EXPECT_EQ(panel->frame()->getCurrentView(), memoButton);
  panel->hover(290, 290);
  EXPECT_EQ(panel->frame()->getCurrentView(), rocker);
  CPoint where;
  ASSERT_TRUE(panel->frame()->getCurrentLocation(where));
  // The location is in panel coordinates. Counted from the rocker's corner it would be (21, 5).
  EXPECT_EQ(where, CPoint(290, 290));
  panel->hover(10, 10);
  EXPECT_EQ(panel->frame()->getCurrentView(), nullptr);
}

TEST(PresetBarRender, ButtonsToPng) {
  HeadlessPanel panel(CRect(0, 0, 120, 20));
  RecordingListener listener;
  CBitmap* arrows = qvtest::makeStrip(31, 14, 5);
  auto* rocker = new CPSRockerSwitch(CRect(4, 3, 35, 17), &listener, arrows, CPoint(0, 0));
  arrows->forget();
  // The rocker's middle is 4 + 31 / 2 = 19, so column 30 highlights the right half, frame 2. It is
  // set before the panel first draws, so one update is enough.
  rocker->setHighlight(true, 30, 10);
  panel.add(rocker);
  CBitmap* strip = qvtest::makeStrip(12, 14, 4);
  auto* button = new CSaveLoadButton(CRect(40, 3, 52, 17), &listener, 45, strip, 14, CPoint(0, 0), 0);
  button->setHighlight(true);
  panel.add(button);
  auto* memo = new CPSOnOffButton(CRect(60, 3, 72, 17), &listener, 50, strip);
  // Both the file button and the memory button use this strip, so the local reference is dropped
  // only after the second has been built.
  strip->forget();
  panel.add(memo);
  panel.update();
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(30, 10), 5), 2);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(45, 10), 4), 1);
  EXPECT_EQ(qvtest::stripFrameOf(panel.surface().color(65, 10), 4), 0);
  EXPECT_TRUE(panel.savePng("preset_bar_buttons"));
}

}  // namespace
