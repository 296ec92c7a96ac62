/*
 * Exercises the value, edit and double-click rules of CControl, then the editor base's
 * registration, knob mode and idle handling. Value tests use a bare control on the stack, with no
 * frame around it. Tests that need a host pair a RecordingEffect with a HeadlessEditor; the editor
 * registers itself with the effect, and its panel takes views only after open() has succeeded.
 * Calls then travel from control through frame and editor to the effect, where the test reads them
 * back.
 */
#include "platform/gui/control.h"

#include <gtest/gtest.h>

#include "platform/gui/aeffguieditor.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessEditor;
using qvtest::RecordingEffect;

TEST(Control, SetValueMakesDirtyOnlyWhenTheValueChanges) {
  CControl control(CRect(0, 0, 10, 10));
  control.setDirty(false);
  control.setValue(0.0f);
  EXPECT_FALSE(control.isDirty());
  control.setValue(0.25f);
  EXPECT_TRUE(control.isDirty());
  control.setDirty(false);  // drawn
  control.setValue(0.25f);
  EXPECT_FALSE(control.isDirty());
  // Dirtiness compares against the value held at the last setDirty(false), here 0.25, not against
  // the previous setValue: 0.5 differs from it, 0.25 matches again.
  control.setValue(0.5f);
  control.setValue(0.25f);  // back to the value last drawn
  EXPECT_FALSE(control.isDirty());
  // An explicit setDirty(true) wins even though the value still equals the drawn one.
  control.setDirty(true);
  EXPECT_TRUE(control.isDirty());
}

TEST(Control, KeepsRangeDefaultAndUnclampedValues) {
  CControl control(CRect(0, 0, 10, 10), nullptr, 7);
  EXPECT_EQ(control.getTag(), 7);
  EXPECT_FLOAT_EQ(control.getMin(), 0.0f);
  EXPECT_FLOAT_EQ(control.getMax(), 1.0f);
  control.setDefaultValue(0.75f);
  EXPECT_FLOAT_EQ(control.getDefaultValue(), 0.75f);
  // setValue stores out-of-range values as given; only bounceValue brings them into 0..1, so 1.5
  // becomes 1 and -2 becomes 0.
  control.setValue(1.5f);
  EXPECT_FLOAT_EQ(control.getValue(), 1.5f);
  control.bounceValue();
  EXPECT_FLOAT_EQ(control.getValue(), 1.0f);
  control.setValue(-2.0f);
  control.bounceValue();
  EXPECT_FLOAT_EQ(control.getValue(), 0.0f);
}

TEST(Control, EditsReachTheHostThroughTheEditor) {
  RecordingEffect effect;
  auto* editor = new HeadlessEditor(&effect, CRect(0, 0, 100, 50));
  // Any non-null address will do as the parent here, since no real window is made.
  int parent = 0;
  ASSERT_TRUE(editor->open(&parent));
  auto* control = new CControl(CRect(0, 0, 10, 10), nullptr, 6);
  editor->panel()->add(control);
  control->beginEdit();
  control->endEdit();
  // Must stop the test on a wrong count, because the lines below index both entries.
  ASSERT_EQ(effect.hostCalls.size(), 2u);
  EXPECT_EQ(effect.hostCalls[0].opcode, audioMasterBeginEdit);
  EXPECT_EQ(effect.hostCalls[0].index, 6);
  EXPECT_EQ(effect.hostCalls[1].opcode, audioMasterEndEdit);
  EXPECT_EQ(effect.hostCalls[1].index, 6);
}

TEST(Control, OutsideAFrameEditsGoNowhere) {
  CControl control(CRect(0, 0, 10, 10), nullptr, 6);
  control.beginEdit();
  control.endEdit();
  EXPECT_FALSE(control.isDoubleClick());
}

TEST(Control, DoubleClickIsThatOfThePressBeingHandled) {
  struct Probe : CControl {
    using CControl::CControl;
    // Sampled inside the handler, since the answer belongs to the press being delivered.
    void mouse(CDrawContext*, CPoint&, long) override { seen.push_back(isDoubleClick()); }
    std::vector<bool> seen;
  };
  qvtest::HeadlessPanel panel(CRect(0, 0, 50, 50));
  auto* probe = new Probe(CRect(0, 0, 50, 50));
  panel.add(probe);
  panel.click(5, 5, kLButton, false);
  panel.click(5, 5, kLButton, true);
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

// ---- the editor base ----

TEST(GuiEditor, RegistersWithTheEffectAndAnswersItsRect) {
  RecordingEffect effect;
  auto* editor = new HeadlessEditor(&effect, CRect(0, 0, 400, 309));
  EXPECT_EQ(effect.getEditor(), editor);
  EXPECT_NE(effect.record()->flags & effFlagsHasEditor, 0);
  ERect* rect = nullptr;
  ASSERT_TRUE(editor->getRect(&rect));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 400);
  EXPECT_EQ(rect->bottom, 309);
  EXPECT_FALSE(editor->getRect(nullptr));
}

TEST(GuiEditor, KnobModeIsKept) {
  RecordingEffect effect;
  auto* editor = new HeadlessEditor(&effect, CRect(0, 0, 10, 10));
  EXPECT_TRUE(editor->setKnobMode(kLinearMode));
  // Read through the class, so the mode is shared by all editors and outlasts this one.
  EXPECT_EQ(AEffGUIEditor::getKnobMode(), kLinearMode);
  EXPECT_TRUE(editor->setKnobMode(kCircularMode));
  EXPECT_EQ(AEffGUIEditor::getKnobMode(), kCircularMode);
}

TEST(GuiEditor, IdleStuffRunsIdleWithTheFlagRaisedAndRedraws) {
  RecordingEffect effect;
  auto* editor = new HeadlessEditor(&effect, CRect(0, 0, 100, 50));
  int parent = 0;
  ASSERT_TRUE(editor->open(&parent));
  auto* view = new qvtest::CountingView(CRect(0, 0, 10, 10), kRedCColor);
  editor->panel()->add(view);
  EXPECT_FALSE(editor->isInIdle());
  editor->doIdleStuff();
  EXPECT_EQ(editor->idles, 1);
  // Counts only idles run while isInIdle() is true, so the direct idle() below leaves it at 1.
  EXPECT_EQ(editor->idlesInGesture, 1);
  EXPECT_EQ(view->draws, 1);  // the frame redrew though idle itself skipped it
  EXPECT_FALSE(editor->isInIdle());
  editor->idle();
  EXPECT_EQ(editor->idles, 2);
  EXPECT_EQ(editor->idlesInGesture, 1);
}

TEST(GuiEditor, IdleStuffIsNotReentered) {
  struct Reentering : HeadlessEditor {
    using HeadlessEditor::HeadlessEditor;
    void idle() override {
      HeadlessEditor::idle();
      // The depth limit keeps a broken guard from recursing forever: idles would end at 4 instead
      // of 1.
      if (depth++ < 3) doIdleStuff();
    }
    int depth = 0;
  };
  RecordingEffect effect;
  auto* editor = new Reentering(&effect, CRect(0, 0, 10, 10));
  editor->doIdleStuff();
  EXPECT_EQ(editor->idles, 1);
}

// The editor is never opened, so there is no frame and a key goes unhandled.
TEST(GuiEditor, IdleWithoutAFrameDoesNothing) {
  RecordingEffect effect;
  auto* editor = new HeadlessEditor(&effect, CRect(0, 0, 10, 10));
  editor->idle();
  editor->doIdleStuff();
  VstKeyCode key{'a', 0, 0};
  EXPECT_FALSE(editor->onKeyDown(key));
  EXPECT_EQ(editor->getFrame(), nullptr);
}

}  // namespace
