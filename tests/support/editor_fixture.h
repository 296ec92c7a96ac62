// The effect's panel driven through the host's editor calls. HostedEditor holds
// the test host and those calls, whatever made the effect: the built module
// loaded through its entry, or (EditorFixture) an effect built in the test with
// the test host's callback, its panel opened on the headless back end and fed
// synthetic mouse and key input as the window system would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/ad_editor.h"
#include "plugin/panel_factory.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_window.h"
#include "platform/system/memory_settings_store.h"
#include "platform/system/settings_store.h"
#include "plugin/vezi_vaze.h"
#include "tests/support/vst_host.h"

namespace qvtest {

class HostedEditor : public testing::Test {
 protected:
  bool openIn(void* parent) { return host.dispatch(effEditOpen, 0, 0, parent) != 0; }
  void close() { host.dispatch(effEditClose); }
  void idle() { host.dispatch(effEditIdle); }

  // effEditGetRect answers the panel's rectangle, 400 x 309 at the origin.
  testing::AssertionResult reportsThePanelRectangle() {
    ERect* r = nullptr;
    if (host.dispatch(effEditGetRect, 0, 0, &r) != 1) return testing::AssertionFailure() << "effEditGetRect failed";
    if (!r) return testing::AssertionFailure() << "no rectangle";
    if (r->top != 0 || r->left != 0 || r->bottom != 309 || r->right != 400)
      return testing::AssertionFailure() << "rectangle " << r->left << ", " << r->top << ", " << r->right << ", "
                                         << r->bottom;
    return testing::AssertionSuccess();
  }

  TestHost host;
};

class EditorFixture : public HostedEditor {
 protected:
  void SetUp() override {
    host.beginDirect();
    effect = new VeziVaze(TestHost::callback(), createEditor);
    host.endDirect(effect->getAeffect());
  }
  void TearDown() override { host.closeEffect(); }

  ADEditor* editor() const { return dynamic_cast<ADEditor*>(effect->getEditor()); }

  // effEditOpen with a stand-in parent (the headless back end has no windows).
  bool open() { return openIn(&parentWindow); }

  CFrame* frame() const { return editor() ? editor()->getFrame() : nullptr; }
  HeadlessWindow* window() const { return static_cast<HeadlessWindow*>(frame()->getPlatformWindow()); }

  void press(long h, long v, long buttons = kLButton) {
    window()->mousePosition = CPoint(h, v);
    window()->buttons = buttons;
    frame()->platformOnMouseDown(CPoint(h, v), buttons, false);
  }
  void move(long h, long v, long buttons = kLButton) {
    window()->mousePosition = CPoint(h, v);
    window()->buttons = buttons;
    frame()->platformOnMouseMoved(CPoint(h, v), buttons);
  }
  void release(long h, long v) {
    window()->mousePosition = CPoint(h, v);
    window()->buttons = 0;
    frame()->platformOnMouseUp(CPoint(h, v), 0);
  }
  void click(long h, long v) {
    press(h, v);
    release(h, v);
  }
  void drag(CPoint from, CPoint to) {
    press(from.h, from.v);
    move(to.h, to.v);
    release(to.h, to.v);
  }
  void hover(long h, long v) {
    window()->mousePosition = CPoint(h, v);
    window()->buttons = 0;
    window()->mouseInside = true;
  }
  void key(unsigned char virt, int character = 0) {
    VstKeyCode code{character, virt, 0};
    frame()->platformOnKeyDown(code);
  }
  void type(const std::string& text) {
    for (char c : text) key(0, static_cast<unsigned char>(c));
  }

  static CPoint centreOf(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  std::string programName(int k) const {
    char n[CProgram::kNameSize];
    effect->getPrograms()[k].getName(n);
    return n;
  }

  // The values the host was sent as automation, in order.
  std::vector<float> automated(VstInt32 index) const {
    std::vector<float> out;
    for (const HostMessage& m : host.messagesWith(audioMasterAutomate))
      if (m.index == index) out.push_back(m.opt);
    return out;
  }

  // The A/B memories and meter preferences stay in this test's memory.
  qv::system::MemorySettingsStore settings;
  qv::system::ScopedSettingsStore scopedSettings{settings};
  VeziVaze* effect = nullptr;
  int parentWindow = 0;
};

}  // namespace qvtest
