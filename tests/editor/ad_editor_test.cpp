// The panel opened through the host's editor calls on the headless back end:
// layout, values at open, gestures sent as automation on the frame grid, the
// effect's changes followed, the meter fed on idle, close and reopen.
#include "editor/ad_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "controls/about.h"
#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "controls/value_readout.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/switches.h"
#include "platform/gui/text_edit.h"
#include "tests/support/editor_fixture.h"

namespace {

using qvtest::EditorFixture;
using qvtest::HostMessage;

// Which frame of filmstrip `bitmapId` (frames stacked vertically) the panel shows
// in `area`: the frame with the most pixels equal to the panel's.
long shownFrame(const PixelSurface& panel, const CRect& area, int bitmapId, long frames) {
  CBitmap* strip = new CBitmap(bitmapId);
  const long frameHeight = strip->getHeight() / frames;
  long best = -1, bestEqual = -1;
  for (long f = 0; f < frames; ++f) {
    long equal = 0;
    for (long v = 0; v < area.height(); ++v)
      for (long h = 0; h < area.width(); ++h)
        if (panel.pixel(area.left + h, area.top + v) == strip->getSurface().pixel(h, f * frameHeight + v)) ++equal;
    if (equal > bestEqual) {
      bestEqual = equal;
      best = f;
    }
  }
  strip->forget();
  return best;
}

TEST_F(EditorFixture, RectangleIsThePanelSizeBeforeTheFirstOpen) {
  EXPECT_TRUE(effect->getAeffect()->flags & effFlagsHasEditor);
  EXPECT_TRUE(reportsThePanelRectangle());
}

TEST_F(EditorFixture, OpenWithoutAParentFailsAndBuildsNothing) {
  EXPECT_FALSE(openIn(nullptr));
  EXPECT_EQ(frame(), nullptr);
  EXPECT_EQ(editor()->getMeter(), nullptr);
  idle();  // nothing to do, nothing to fail
  EXPECT_TRUE(open());
  EXPECT_NE(frame(), nullptr);
}

TEST_F(EditorFixture, OpenBuildsThePanelInDrawingOrder) {
  ASSERT_TRUE(open());
  struct Expected {
    long tag;
    CRect size;
  };
  const Expected order[] = {
      {14, CRect(150, 66, 250, 109)},   // meter
      {0, CRect(262, 46, 368, 124)},    // Process switch
      {4, CRect(28, 143, 142, 257)},    // Time
      {5, CRect(143, 143, 257, 257)},   // Compression
      {6, CRect(258, 143, 372, 257)},   // Output
      {2, CRect(50, 50, 120, 120)},     // Ratio
      {13, CRect(96, 22, 304, 46)},     // about trigger
      {43, CRect(138, 285, 251, 299)},  // name field
      {49, CRect(254, 285, 264, 299)},  // program menu
      {44, CRect(269, 285, 300, 299)},  // arrows
      {45, CRect(119, 294, 131, 308)},  // load bank
      {46, CRect(55, 294, 67, 308)},    // save bank
      {47, CRect(119, 278, 131, 292)},  // load preset
      {48, CRect(55, 278, 67, 292)},    // save preset
      {50, CRect(327, 278, 339, 292)},  // recall A
      {51, CRect(327, 294, 339, 308)},  // recall B
      {52, CRect(302, 278, 314, 292)},  // store A
      {53, CRect(302, 294, 314, 308)},  // store B
  };
  // The controls, then the value read-out plate over all of them.
  ASSERT_EQ(frame()->getNbViews(), long(std::size(order)) + 1);
  EXPECT_EQ(frame()->getView(long(std::size(order))), editor()->getValueReadout());
  for (long i = 0; i < long(std::size(order)); ++i) {
    auto* control = dynamic_cast<CControl*>(frame()->getView(i));
    ASSERT_NE(control, nullptr) << "view " << i;
    EXPECT_EQ(control->getTag(), order[i].tag) << "view " << i;
    EXPECT_EQ(control->getViewSize(), order[i].size) << "tag " << order[i].tag;
  }
  EXPECT_EQ(frame()->getViewSize().width(), 400);
  EXPECT_EQ(frame()->getViewSize().height(), 309);
  ASSERT_NE(frame()->getBackground(), nullptr);
  EXPECT_EQ(frame()->getBackground()->getResourceID(), 12128);
}

// ---- values at open ------------------------------------------------------------

TEST_F(EditorFixture, ProcessSwitchShowsTheModeOfParameterZero) {
  struct Case {
    float parameter;
    long frame;  // 0 lever at Valve, 1 Clear, 2 Off
  };
  for (const Case c : {Case{1.0f, 0}, Case{0.5f, 1}, Case{0.0f, 2}}) {
    SCOPED_TRACE(c.parameter);
    effect->setParameter(0, c.parameter);
    ASSERT_TRUE(open());
    idle();
    EXPECT_FLOAT_EQ(editor()->getProcessSwitch()->getValue(), 1.0f - c.parameter);
    EXPECT_EQ(shownFrame(frame()->getSurface(), CRect(262, 46, 368, 124), 12129, 3), c.frame);
    close();
  }
}

TEST_F(EditorFixture, KnobsOpenAtTheEffectsValuesAndShowTheirFrame) {
  struct Case {
    VstInt32 index;
    float value;
    int bitmap;
    long frames;
    CRect size;
    long frame;
  };
  const Case cases[] = {
      {4, 0.35f, 12173, 21, CRect(28, 143, 142, 257), 7},
      {5, 0.9f, 12171, 41, CRect(143, 143, 257, 257), 36},
      {6, 0.25f, 12177, 61, CRect(258, 143, 372, 257), 15},
      {2, 1.0f / 6.0f, 12181, 7, CRect(50, 50, 120, 120), 1},
  };
  for (const Case& c : cases) effect->setParameter(c.index, c.value);
  ASSERT_TRUE(open());
  EXPECT_FLOAT_EQ(editor()->getMeter()->getValue(), 1.0f);  // until the first idle
  idle();
  const CAnimKnob3* knobs[] = {editor()->getTimeKnob(), editor()->getCompressionKnob(), editor()->getOutputKnob(),
                               editor()->getRatioKnob()};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].index);
    EXPECT_FLOAT_EQ(knobs[i]->getValue(), effect->getParameter(cases[i].index));
    EXPECT_EQ(shownFrame(frame()->getSurface(), cases[i].size, cases[i].bitmap, cases[i].frames), cases[i].frame);
  }
  EXPECT_FLOAT_EQ(editor()->getMeter()->getValue(), 0.0f);  // no gain reduction
}

// ---- gestures --------------------------------------------------------------------

TEST_F(EditorFixture, ProcessSwitchClicksSendTheModeAsAutomation) {
  ASSERT_TRUE(open());
  struct Case {
    long h;       // column of the switch clicked
    float sent;  // 1 - switch value
  };
  for (const Case c : {Case{270, 1.0f}, Case{315, 0.5f}, Case{360, 0.0f}, Case{275, 1.0f}}) {
    SCOPED_TRACE(c.h);
    host.clearMessages();
    click(c.h, 85);
    const std::vector<float> sent = automated(0);
    ASSERT_FALSE(sent.empty());
    EXPECT_FLOAT_EQ(sent.back(), c.sent);
    EXPECT_FLOAT_EQ(effect->getParameter(0), c.sent);
    EXPECT_FLOAT_EQ(editor()->getProcessSwitch()->getValue(), 1.0f - c.sent);
  }
}

TEST_F(EditorFixture, KnobDragsSendValuesOnTheFrameGrid) {
  struct Case {
    const char* what;
    VstInt32 index;
    CRect size;
    long frames;
    float start;
    long dh;        // horizontal drag in pixels
    float expected;
  };
  // Drag scales: 500 px cover the knobs' range, 250 px the Ratio switch's.
  const Case cases[] = {
      {"Time 0.52 rounds down", 4, CRect(28, 143, 142, 257), 21, 0.5f, 10, 0.5f},
      {"Time 0.526 rounds up", 4, CRect(28, 143, 142, 257), 21, 0.5f, 13, 0.55f},
      {"Compression 0.526", 5, CRect(143, 143, 257, 257), 41, 0.5f, 13, 0.525f},
      {"Ratio 0.9", 2, CRect(50, 50, 120, 120), 7, 0.5f, 100, 5.0f / 6.0f},
      {"Output beyond the end", 6, CRect(258, 143, 372, 257), 61, 0.0f, 600, 1.0f},
      {"Output back to 0", 6, CRect(258, 143, 372, 257), 61, 0.5f, -300, 0.0f},
      {"Compression 0.262 rounds down", 5, CRect(143, 143, 257, 257), 41, 0.25f, 6, 0.25f},
      {"Compression 0.264 rounds up", 5, CRect(143, 143, 257, 257), 41, 0.25f, 7, 0.275f},
  };
  ASSERT_TRUE(open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    effect->setParameter(c.index, c.start);
    idle();  // the knob follows
    host.clearMessages();
    const CPoint from = centreOf(c.size);
    drag(from, CPoint(from.h + c.dh, from.v));

    const std::vector<float> sent = automated(c.index);
    ASSERT_FALSE(sent.empty());
    EXPECT_FLOAT_EQ(sent.back(), c.expected);
    for (float v : sent) {
      const float k = v * float(c.frames - 1);
      EXPECT_FLOAT_EQ(k, std::round(k)) << v << " is off the grid";
    }
    EXPECT_FLOAT_EQ(effect->getParameter(c.index), c.expected);

    // One gesture: begin, automation, end, all for this parameter.
    std::vector<VstInt32> kinds;
    for (const HostMessage& m : host.messages) {
      if (m.opcode != audioMasterBeginEdit && m.opcode != audioMasterEndEdit && m.opcode != audioMasterAutomate)
        continue;
      EXPECT_EQ(m.index, c.index);
      kinds.push_back(m.opcode);
    }
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), audioMasterBeginEdit), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), audioMasterEndEdit), 1);
    EXPECT_EQ(kinds.back(), audioMasterEndEdit);
    const auto begin = std::find(kinds.begin(), kinds.end(), audioMasterBeginEdit);
    EXPECT_NE(std::find(begin, kinds.end(), audioMasterAutomate), kinds.end()) << "no automation inside the gesture";
  }
}

TEST(QuantizeToFrames, SnapsToTheNearestFrameOfTheStrip) {
  struct Case {
    long frames;
    float value;
    float expected;
  };
  const Case cases[] = {
      {21, 0.52f, 0.5f}, {21, 0.525f, 0.5f}, {21, 0.526f, 0.55f}, {7, 0.9f, 5.0f / 6.0f}, {7, 0.0833f, 0.0f},
      {7, 0.0834f, 1.0f / 6.0f}, {61, 1.0f, 1.0f}, {61, 0.0f, 0.0f}, {41, 0.99f, 1.0f},
  };
  for (const Case& c : cases) {
    CBitmap* strip = new CBitmap(10, 10 * c.frames);
    CAnimKnob3 knob(CRect(0, 0, 10, 10), nullptr, 4, c.frames, 10, strip, CPoint(0, 0));
    strip->forget();
    knob.setValue(c.value);
    EXPECT_FLOAT_EQ(ADEditor::quantizeToFrames(&knob), c.expected) << c.frames << " frames at " << c.value;
  }
}

// ---- following the effect --------------------------------------------------------

TEST_F(EditorFixture, SetParameterMovesOnlyTheMatchingControlAtTheNextIdle) {
  ASSERT_TRUE(open());
  idle();
  const auto values = [&] {
    ADEditor* e = editor();
    return std::vector<float>{e->getProcessSwitch()->getValue(), e->getRatioKnob()->getValue(),
                              e->getTimeKnob()->getValue(), e->getCompressionKnob()->getValue(),
                              e->getOutputKnob()->getValue()};
  };
  const std::vector<float> before = values();
  for (VstInt32 spare : {1, 3, 7, 9, 11}) {
    SCOPED_TRACE(spare);
    effect->setParameter(spare, 0.77f);
    idle();
    EXPECT_EQ(values(), before);
  }

  // Host calls (any thread) touch no panel object: nothing moves or is marked
  // until the GUI thread's idle, which reads the effect's value, not the one the
  // editor was handed.
  effect->setParameter(5, 0.2f);
  editor()->setParameter(5, 0.9f);
  effect->setParameter(0, 0.0f);
  effect->setParameter(6, 1.7f);  // clamped by the effect
  EXPECT_EQ(values(), before);
  EXPECT_FALSE(frame()->isDirty());
  idle();
  EXPECT_FLOAT_EQ(editor()->getCompressionKnob()->getValue(), 0.2f);
  EXPECT_FLOAT_EQ(editor()->getProcessSwitch()->getValue(), 1.0f);
  EXPECT_FLOAT_EQ(editor()->getOutputKnob()->getValue(), 1.0f);
  EXPECT_EQ(shownFrame(frame()->getSurface(), CRect(143, 143, 257, 257), 12171, 41), 8);
  EXPECT_EQ(shownFrame(frame()->getSurface(), CRect(262, 46, 368, 124), 12129, 3), 2);

  // Changes made while the panel is closed show when it opens again.
  close();
  effect->setParameter(5, 0.6f);
  ASSERT_TRUE(open());
  EXPECT_FLOAT_EQ(editor()->getCompressionKnob()->getValue(), 0.6f);
}

// ---- the meter -------------------------------------------------------------------

// The panel with its meter gain scripted by the test.
class ScriptedMeterEditor : public ADEditor {
 public:
  using ADEditor::ADEditor;
  double gain = 1.0;

 protected:
  double readMeterGain() const override { return gain; }
};

class MeterFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    delete effect->getEditor();  // unregisters; the scripted one registers instead
    scripted = new ScriptedMeterEditor(effect);
    ASSERT_EQ(effect->getEditor(), scripted);
    ASSERT_TRUE(open());
  }
  float meter() const { return scripted->getMeter()->getValue(); }
  ScriptedMeterEditor* scripted = nullptr;
};

TEST_F(MeterFixture, IdleShowsOneMinusTheGainWithinZeroToOne) {
  struct Case {
    double gain;
    float level;
  };
  for (const Case c : {Case{0.25, 0.75f}, Case{1.2, 0.0f}, Case{-0.5, 1.0f}, Case{1.0, 0.0f}, Case{0.0, 1.0f},
                       Case{0.9, 0.1f}}) {
    SCOPED_TRACE(c.gain);
    scripted->gain = c.gain;
    idle();
    EXPECT_FLOAT_EQ(meter(), c.level);
  }
}

TEST_F(MeterFixture, AboutScreenFreezesTheNeedleUntilItCloses) {
  scripted->gain = 0.75;
  idle();
  ASSERT_FLOAT_EQ(meter(), 0.25f);
  click(200, 34);  // the title
  ASSERT_NE(scripted->getAbout()->getValue(), 0.0f);
  ASSERT_NE(frame()->getModalView(), nullptr);
  scripted->gain = 0.5;
  idle();
  idle();
  EXPECT_FLOAT_EQ(meter(), 0.25f);
  click(200, 150);  // anywhere on the about screen closes it
  ASSERT_EQ(frame()->getModalView(), nullptr);
  ASSERT_EQ(scripted->getAbout()->getValue(), 0.0f);
  idle();
  EXPECT_FLOAT_EQ(meter(), 0.5f);
}

TEST_F(MeterFixture, SuspendPutsTheNeedleToRestForOneIdle) {
  scripted->gain = 0.4;
  idle();
  ASSERT_FLOAT_EQ(meter(), 0.6f);
  host.dispatch(effMainsChanged, 0, 0);  // suspend: recorded, the needle is not touched here
  EXPECT_FLOAT_EQ(meter(), 0.6f);
  idle();
  EXPECT_FLOAT_EQ(meter(), 0.0f);
  idle();
  EXPECT_FLOAT_EQ(meter(), 0.6f);
}

TEST_F(EditorFixture, MeterFollowsTheCompressorsGainReduction) {
  effect->setParameter(0, 0.5f);  // Clear
  effect->setParameter(5, 1.0f);  // full compression
  host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.dispatch(effMainsChanged, 0, 1);
  ASSERT_TRUE(open());
  constexpr int kFrames = 512;
  std::vector<float> left(kFrames), right(kFrames);
  float* inputs[] = {left.data(), right.data()};
  std::vector<float> outL(kFrames), outR(kFrames);
  float* outputs[] = {outL.data(), outR.data()};
  double phase = 0.0;
  for (int block = 0; block < 200; ++block) {
    for (int i = 0; i < kFrames; ++i, phase += 2.0 * 3.141592653589793 * 440.0 / 44100.0)
      left[i] = right[i] = static_cast<float>(0.9 * std::sin(phase));
    effect->getAeffect()->processReplacing(effect->getAeffect(), inputs, outputs, kFrames);
  }
  idle();
  const double gain = effect->getMeterGain();
  ASSERT_LT(gain, 0.9) << "the loud tone is compressed";
  EXPECT_FLOAT_EQ(editor()->getMeter()->getValue(), static_cast<float>(1.0 - gain));
}

// ---- lifecycle -------------------------------------------------------------------

// The host closes the panel (or replaces it) while the user is still dragging a
// knob: the gesture ends with the window, so the host never keeps the parameter
// marked as being edited.
TEST_F(EditorFixture, ClosingThePanelInTheMiddleOfADragEndsTheEdit) {
  struct Case {
    const char* what;
    bool reopen;  // a second open instead of a close
  };
  for (const Case c : {Case{"close", false}, Case{"open again", true}}) {
    SCOPED_TRACE(c.what);
    effect->setParameter(4, 0.5f);
    ASSERT_TRUE(open());
    host.clearMessages();
    const CPoint from = centreOf(CRect(28, 143, 142, 257));
    press(from.h, from.v);
    move(from.h + 50, from.v);
    ASSERT_EQ(host.messagesWith(audioMasterBeginEdit).size(), 1u);
    ASSERT_TRUE(host.messagesWith(audioMasterEndEdit).empty());
    const float dragged = effect->getParameter(4);
    EXPECT_GT(dragged, 0.5f);

    if (c.reopen)
      ASSERT_TRUE(open());
    else
      close();

    const auto ends = host.messagesWith(audioMasterEndEdit);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].index, 4);
    // Nothing of the gesture follows its end.
    bool ended = false;
    for (const HostMessage& m : host.messages) {
      if (m.opcode == audioMasterEndEdit) ended = true;
      if (ended && m.opcode == audioMasterAutomate) {
        EXPECT_NE(m.index, 4) << "automation after the end of the edit";
      }
    }
    EXPECT_FLOAT_EQ(effect->getParameter(4), dragged) << "ending the gesture must not move the parameter";
    close();
  }
}

// The host closes the effect itself with a drag still under way: the panel goes
// with the effect and sends nothing more for the gesture.
TEST_F(EditorFixture, ClosingTheEffectInTheMiddleOfADragIsQuiet) {
  ASSERT_TRUE(open());
  const CPoint from = centreOf(CRect(28, 143, 142, 257));
  press(from.h, from.v);
  move(from.h + 50, from.v);
  host.clearMessages();
  host.closeEffect();
  EXPECT_TRUE(host.messagesWith(audioMasterAutomate).empty());
  EXPECT_TRUE(host.messagesWith(audioMasterEndEdit).empty());
}

TEST_F(EditorFixture, AfterCloseTheEffectsCallsAreHarmlessAndReopenRebuilds) {
  ASSERT_TRUE(open());
  idle();
  close();
  EXPECT_EQ(frame(), nullptr);
  ADEditor* e = editor();
  EXPECT_EQ(e->getMeter(), nullptr);
  EXPECT_EQ(e->getTimeKnob(), nullptr);
  EXPECT_EQ(e->getNameField(), nullptr);
  EXPECT_EQ(e->getStoreBButton(), nullptr);
  for (VstInt32 i = 0; i < 12; ++i) effect->setParameter(i, 0.3f);
  idle();
  host.dispatch(effMainsChanged, 0, 0);
  char name[] = "Renamed while closed";
  host.dispatch(effSetProgramName, 0, 0, name);

  ASSERT_TRUE(open());
  EXPECT_EQ(frame()->getNbViews(), 19);
  EXPECT_FLOAT_EQ(e->getCompressionKnob()->getValue(), 0.3f);
  EXPECT_FLOAT_EQ(e->getProcessSwitch()->getValue(), 0.7f);
  EXPECT_FLOAT_EQ(e->getMeter()->getValue(), 1.0f);
  EXPECT_STREQ(e->getNameField()->getText(), "Renamed while closed");
}

TEST_F(EditorFixture, OpenWhileOpenReplacesThePanel) {
  ASSERT_TRUE(open());
  effect->setParameter(4, 0.15f);
  ASSERT_TRUE(open());
  EXPECT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->getNbViews(), 19);
  EXPECT_FLOAT_EQ(editor()->getTimeKnob()->getValue(), 0.15f);
  close();
  EXPECT_EQ(frame(), nullptr);
}

TEST_F(EditorFixture, DeletingTheEditorUnregistersIt) {
  ASSERT_TRUE(open());
  delete effect->getEditor();
  EXPECT_EQ(effect->getEditor(), nullptr);
  EXPECT_FALSE(effect->getAeffect()->flags & effFlagsHasEditor);
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, &parentWindow), 0);
  // The effect no longer reaches the editor: renames, suspends and parameter
  // changes go on without it.
  char name[] = "No panel";
  host.dispatch(effSetProgramName, 0, 0, name);
  host.dispatch(effMainsChanged, 0, 0);
  effect->setParameter(5, 0.1f);
  EXPECT_EQ(programName(0), "No panel");
}

}  // namespace
