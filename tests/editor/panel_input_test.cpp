// The panel under the wheel and the keys, the value read-out plate and the
// store flash, on the headless back end with the editor's clock in the test's hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/anim_knob3.h"
#include "controls/ps_on_off_button.h"
#include "controls/value_readout.h"
#include "platform/gui/switches.h"
#include "platform/gui/text_edit.h"
#include "tests/support/editor_fixture.h"

namespace {

using qvtest::EditorFixture;
using qvtest::HostMessage;

class PanelInput : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ASSERT_TRUE(open());
    editor()->setClock([this] { return now; });
    idle();
  }

  void wheel(CPoint at, float notches, long buttons = 0) {
    window()->mousePosition = at;
    frame()->platformOnMouseWheel(at, notches, buttons);
  }
  VstIntPtr hostKey(unsigned char virt, unsigned char modifier = 0, VstInt32 character = 0) {
    return host.dispatch(effEditKeyDown, character, virt, nullptr, float(modifier));
  }

  // The host's begin/automate/end messages about `index`, as text.
  std::string gestures(VstInt32 index) const {
    std::string out;
    for (const HostMessage& m : host.messages) {
      if (m.index != index) continue;
      if (m.opcode == audioMasterBeginEdit) out += "begin ";
      if (m.opcode == audioMasterEndEdit) out += "end ";
      if (m.opcode == audioMasterAutomate) {
        char v[32];
        std::snprintf(v, sizeof v, "%.4f ", double(m.opt));
        out += v;
      }
    }
    return out;
  }
  static std::string gesture(float value) {
    char v[48];
    std::snprintf(v, sizeof v, "begin %.4f end ", double(value));
    return v;
  }

  uint64_t now = 5000;
};

struct KnobCase {
  const char* name;
  VstInt32 tag;
  CPoint centre;
  float start;
  float notches;
  bool fine;
  float expected;  // on the knob's frame grid
};
void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.name; }

const CPoint kTime(85, 200), kCompression(200, 200), kOutput(315, 200), kRatio(85, 85);

class KnobWheel : public PanelInput, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(KnobWheel, OneNotchIsOneGestureOnTheFrameGrid) {
  const KnobCase& c = GetParam();
  effect->setParameter(c.tag, c.start);
  idle();
  host.clearMessages();
  wheel(c.centre, c.notches, c.fine ? long(kShift) : 0L);
  EXPECT_FLOAT_EQ(effect->getParameter(c.tag), c.expected);
  EXPECT_EQ(gestures(c.tag), gesture(c.expected));
  for (const HostMessage& m : host.messages) EXPECT_EQ(m.index, c.tag) << m.opcode;  // nothing else moved
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, KnobWheel,
    ::testing::Values(
        // 0.1 of the range per notch: on every knob's grid but the Ratio's (sixths).
        KnobCase{"time_up", 4, kTime, 0.5f, 1.0f, false, 0.6f},
        KnobCase{"time_down_two", 4, kTime, 0.5f, -2.0f, false, 0.3f},
        KnobCase{"compression_up", 5, kCompression, 0.5f, 1.0f, false, 0.6f},
        KnobCase{"output_down", 6, kOutput, 0.5f, -1.0f, false, 0.4f},
        KnobCase{"ratio_up", 2, kRatio, 0.5f, 1.0f, false, 4.0f / 6.0f},
        KnobCase{"ratio_down", 2, kRatio, 0.5f, -1.0f, false, 2.0f / 6.0f},
        KnobCase{"output_held_at_the_top", 6, kOutput, 0.95f, 1.0f, false, 1.0f},
        // Shift: 0.01 of the range, still at least one frame.
        KnobCase{"output_fine", 6, kOutput, 0.5f, 1.0f, true, 31.0f / 60.0f},
        KnobCase{"time_fine_moves_one_frame", 4, kTime, 0.5f, 1.0f, true, 0.55f},
        KnobCase{"compression_fine_down", 5, kCompression, 0.5f, -1.0f, true, 19.0f / 40.0f},
        KnobCase{"ratio_fine", 2, kRatio, 0.5f, 1.0f, true, 4.0f / 6.0f}),
    [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

TEST_F(PanelInput, NotchesAtTheEndOfTheRangeSendNothing) {
  effect->setParameter(4, 1.0f);
  idle();
  host.clearMessages();
  wheel(kTime, 1.0f);
  EXPECT_EQ(gestures(4), "");
  EXPECT_FLOAT_EQ(effect->getParameter(4), 1.0f);
}

TEST_F(PanelInput, ArrowKeysTurnTheKnobClickedLast) {
  effect->setParameter(5, 0.5f);
  effect->setParameter(4, 0.5f);
  // Before any click, keys belong to the host.
  EXPECT_EQ(hostKey(kVKeyUp), 0);
  click(kCompression.h, kCompression.v);
  EXPECT_EQ(frame()->getFocusView(), editor()->getCompressionKnob());
  host.clearMessages();
  struct Step {
    unsigned char virt;
    unsigned char modifier;
    float expected;
  };
  const Step steps[] = {{kVKeyUp, 0, 0.6f},
                        {kVKeyRight, 0, 0.7f},
                        {kVKeyDown, kModifierShift, 27.0f / 40.0f},
                        {kVKeyLeft, 0, 23.0f / 40.0f}};
  std::string expected;
  for (const Step& s : steps) {
    EXPECT_EQ(hostKey(s.virt, s.modifier), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(5), s.expected);
    expected += gesture(s.expected);
  }
  EXPECT_EQ(gestures(5), expected);
  EXPECT_EQ(host.dispatch(effEditKeyUp, 0, kVKeyUp), 1);
  // Keys the knob has no use for stay the host's.
  EXPECT_EQ(hostKey(0, 0, 'q'), 0);
  EXPECT_EQ(hostKey(kVKeyHome), 0);
  EXPECT_EQ(host.dispatch(effEditKeyUp, 'q', 0), 0);
  // A click on the bare panel takes the focus away.
  click(20, 20);
  EXPECT_EQ(frame()->getFocusView(), nullptr);
  EXPECT_EQ(hostKey(kVKeyUp), 0);
  EXPECT_FLOAT_EQ(effect->getParameter(4), 0.5f);
}

TEST_F(PanelInput, TheProcessSwitchStepsOnePositionPerNotch) {
  // Lever positions left to right: Valve (parameter 1), Clear (0.5), Off (0).
  effect->setParameter(0, 1.0f);
  idle();
  host.clearMessages();
  const CPoint process(315, 85);
  wheel(process, 1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(0), 0.5f);
  wheel(process, 1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(0), 0.0f);
  wheel(process, 1.0f);  // at the end
  EXPECT_FLOAT_EQ(effect->getParameter(0), 0.0f);
  wheel(process, -2.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(0), 1.0f);
  EXPECT_EQ(gestures(0), gesture(0.5f) + gesture(0.0f) + gesture(1.0f));
}

// The wheel and the keys during a drag would open a gesture inside the drag's.
TEST_F(PanelInput, NoWheelOrKeyGestureInsideADrag) {
  effect->setParameter(4, 0.5f);
  click(kTime.h, kTime.v);  // the knob has the key focus
  host.clearMessages();
  press(kTime.h, kTime.v);
  move(kTime.h, kTime.v - 25);  // d = 50 of 500: +0.1
  wheel(kTime, 1.0f);
  EXPECT_EQ(hostKey(kVKeyUp), 1);
  release(kTime.h, kTime.v - 25);
  EXPECT_FLOAT_EQ(effect->getParameter(4), 0.6f);
  int begins = 0, ends = 0;
  for (const HostMessage& m : host.messages) {
    begins += m.opcode == audioMasterBeginEdit;
    ends += m.opcode == audioMasterEndEdit;
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(PanelInput, TheWheelOverTheAboutScreenTurnsNothing) {
  click(200, 34);  // the about screen opens over the panel
  ASSERT_NE(frame()->getModalView(), nullptr);
  host.clearMessages();
  wheel(kTime, 1.0f);
  EXPECT_EQ(gestures(4), "");
}

// ---- the read-out plate ----

struct ReadoutCase {
  const char* name;
  VstInt32 tag;
  CPoint at;
  float start;
  float notches;
  const char* text;
};
void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }

class Readout : public PanelInput, public ::testing::WithParamInterface<ReadoutCase> {};

TEST_P(Readout, ShowsTheValueNextToTheControlForASecond) {
  const ReadoutCase& c = GetParam();
  effect->setParameter(c.tag, c.start);
  idle();
  CValueReadout* plate = editor()->getValueReadout();
  ASSERT_NE(plate, nullptr);
  EXPECT_FALSE(plate->isShowing());
  wheel(c.at, c.notches);
  idle();
  ASSERT_TRUE(plate->isShowing());
  EXPECT_EQ(plate->getText(), c.text);
  // Next to its control, never over it, inside the panel.
  CRect control;
  for (long i = 0; i < frame()->getNbViews(); ++i)
    if (auto* v = dynamic_cast<CControl*>(frame()->getView(i)); v && v->getTag() == c.tag) control = v->getViewSize();
  EXPECT_FALSE(plate->getViewSize().rectOverlap(control));
  CRect inside = plate->getViewSize();
  inside.bound(frame()->getViewSize());
  EXPECT_EQ(inside, plate->getViewSize());
  now += 900;
  idle();
  EXPECT_TRUE(plate->isShowing());
  now += 200;
  idle();
  EXPECT_FALSE(plate->isShowing());
}

INSTANTIATE_TEST_SUITE_P(Controls, Readout,
                         ::testing::Values(ReadoutCase{"time", 4, kTime, 0.45f, 1.0f, "5.50"},
                                           ReadoutCase{"ratio", 2, kRatio, 2.0f / 6.0f, 1.0f, "3:1"},
                                           ReadoutCase{"process", 0, CPoint(315, 85), 0.0f, -1.0f, "Clear"},
                                           ReadoutCase{"output", 6, kOutput, 0.05f, 1.0f, "4.50 dB"},
                                           ReadoutCase{"compression", 5, kCompression, 0.5f, 1.0f, "6.00"}),
                         [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.name); });

TEST_F(PanelInput, ThePlateStaysWhileADragHoldsItAndLeavesNoTrace) {
  idle();
  const PixelSurface before = frame()->getSurface();
  press(kTime.h, kTime.v);
  move(kTime.h, kTime.v - 40);
  idle();
  CValueReadout* plate = editor()->getValueReadout();
  ASSERT_TRUE(plate->isShowing());
  const CRect where = plate->getViewSize();
  long changed = 0;
  for (long v = where.top; v < where.bottom; ++v)
    for (long h = where.left; h < where.right; ++h) changed += frame()->getSurface().pixel(h, v) != before.pixel(h, v);
  EXPECT_GT(changed, where.width() * where.height() / 2);  // it is drawn
  now += 5000;  // held: it stays
  idle();
  EXPECT_TRUE(plate->isShowing());
  release(kTime.h, kTime.v - 40);
  now += 999;
  idle();
  EXPECT_TRUE(plate->isShowing());
  now += 2;
  idle();
  EXPECT_FALSE(plate->isShowing());
  idle();  // drawn with the next idle, as every change the idle makes
  // What it covered is panel again, exactly as before the drag.
  long left = 0;
  for (long v = where.top; v < where.bottom; ++v)
    for (long h = where.left; h < where.right; ++h) left += frame()->getSurface().pixel(h, v) != before.pixel(h, v);
  EXPECT_EQ(left, 0);
}

// ---- Store A / B ----

TEST_F(PanelInput, StoreButtonsShowTheyStoredForAThirdOfASecond) {
  struct Case {
    const char* name;
    CPoint at;
    CPSOnOffButton* button;
    CPSOnOffButton* other;
  };
  const Case cases[] = {{"store A", CPoint(308, 285), editor()->getStoreAButton(), editor()->getStoreBButton()},
                        {"store B", CPoint(308, 301), editor()->getStoreBButton(), editor()->getStoreAButton()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(c.at.h, c.at.v);
    hover(20, 20);
    idle();
    EXPECT_TRUE(c.button->isFlashing());
    EXPECT_FALSE(c.other->isFlashing());
    now += CPresetSystemEditor::kStoreFlashMs - 1;
    idle();
    EXPECT_TRUE(c.button->isFlashing());
    now += 1;
    idle();
    EXPECT_FALSE(c.button->isFlashing());
  }
  // Recall does not flash.
  click(333, 285);
  idle();
  EXPECT_FALSE(editor()->getRecallAButton()->isFlashing());
}

// ---- hover costs nothing while it does not change ----

TEST_F(PanelInput, HoverOverALitButtonRedrawsNothingOnLaterIdles) {
  struct Case {
    const char* name;
    CPoint at;
  };
  const Case cases[] = {{"load bank", CPoint(125, 301)}, {"store A", CPoint(308, 285)},
                        {"left arrow", CPoint(274, 292)}, {"bare panel", CPoint(20, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hover(c.at.h, c.at.v);
    idle();
    idle();
    window()->clearInvalid();
    for (int i = 0; i < 5; ++i) idle();
    EXPECT_EQ(window()->invalidations, 0) << window()->invalidArea.left << "," << window()->invalidArea.top;
  }
}

}  // namespace

namespace {

// Hosts that keep the keyboard forward it: the name field takes what it uses and
// answers 0 for the rest, so that the host keeps its shortcuts.
TEST_F(PanelInput, TheNameFieldTakesKeysTheHostForwards) {
  EXPECT_EQ(hostKey(0, 0, 'x'), 0);  // nothing is being edited
  click(194, 292);
  ASSERT_TRUE(editor()->getNameField()->isEditing());
  EXPECT_EQ(hostKey(kVKeyEnd), 1);
  EXPECT_EQ(host.dispatch(effEditKeyUp, 0, kVKeyEnd), 1);
  EXPECT_EQ(hostKey(0, 0, '2'), 1);
  EXPECT_EQ(hostKey(kVKeyUp), 0);             // no use in a one-line field
  EXPECT_EQ(hostKey(0, kModifierControl, 'q'), 0);  // no shortcut of the field's
  EXPECT_EQ(hostKey(kVKeyReturn), 1);
  EXPECT_FALSE(editor()->getNameField()->isEditing());
  EXPECT_EQ(programName(0), "Current2");
  EXPECT_EQ(hostKey(kVKeyReturn), 0);  // done: the host's again
}

TEST_F(PanelInput, ClosingThePanelWhileTheNameIsEditedDropsTheEdit) {
  click(194, 292);
  hostKey(0, 0, 'z');
  close();
  EXPECT_EQ(programName(0), "Current");
  ASSERT_TRUE(open());
  EXPECT_STREQ(editor()->getNameField()->getText(), "Current");
}

}  // namespace
