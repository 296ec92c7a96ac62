// What every window back end owes the frame, as one table of cases that each
// back end's test runs on its own window system: a child window of the host's
// window of the panel's size, the panel's pixels in it, real clicks and typed
// keys delivered to the views, and no window (and no crash) without a parent.
//
// A back end's test supplies the window system side (BackendWindowSystem): the
// host window, its event pump, what the window system says about the frame's
// child window, and real input sent the way that window system sends it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/gui/frame.h"
#include "platform/gui/text_edit.h"
#include "tests/support/gui_driver.h"

namespace qvtest {

class BackendWindowSystem {
 public:
  virtual ~BackendWindowSystem() = default;
  // The host's top-level window (native handle), null when it could not be made.
  virtual void* hostWindow() const = 0;
  // Lets the window system deliver what is queued (the host's side of the loop).
  virtual void pump() = 0;
  // The host makes room for a panel of width x height: its window's client area
  // takes that size.
  virtual void makeRoom(int width, int height) = 0;
  // What the window system reports about a window of ours.
  virtual void* parentOf(void* window) = 0;
  virtual bool clientSize(void* window, int& width, int& height) = 0;
  virtual bool isShown(void* window) = 0;
  virtual CColor pixel(void* window, int h, int v) = 0;
  virtual void* keyboardFocus() = 0;
  // Real input at a point of `window` (window coordinates).
  virtual void click(void* window, int h, int v) = 0;
  virtual void typeCharacter(void* window, char c) = 0;
  virtual void typeReturn(void* window) = 0;
};

// A frame of 400 x 309 opened in the host window, its background filled with
// kBack, and one counting view at (100, 100, 200, 150) filled with kView.
class BackendPanel {
 public:
  static constexpr CColor kBack{40, 90, 160, 255};
  static constexpr CColor kView{230, 200, 20, 255};

  explicit BackendPanel(std::unique_ptr<BackendWindowSystem> windowSystem) : system(std::move(windowSystem)) {
    if (!system->hostWindow()) return;
    CBitmap* background = makeFilled(400, 309, kBack);
    frame = new CFrame(CRect(0, 0, 400, 309), system->hostWindow(), nullptr);
    frame->setBackground(background);
    background->forget();
    view = new CountingView(CRect(100, 100, 200, 150), kView);
    frame->addView(view);
  }
  ~BackendPanel() { delete frame; }
  BackendPanel(const BackendPanel&) = delete;
  BackendPanel& operator=(const BackendPanel&) = delete;

  void* child() const { return frame->getPlatformWindow()->getNativeHandle(); }
  CColor pixel(int h, int v) { return system->pixel(child(), h, v); }

  // The host's loop with the editor's idle in it, until `done`, at most ~5 s.
  bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      system->pump();
      frame->idle();
      if (done()) return true;
      sleepBriefly();
    }
    return false;
  }
  void pump(int times) {
    for (int i = 0; i < times; ++i) {
      system->pump();
      frame->idle();
      sleepBriefly();
    }
  }

  std::unique_ptr<BackendWindowSystem> system;
  CFrame* frame = nullptr;
  CountingView* view = nullptr;

 private:
  static void sleepBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};

struct BackendCase {
  const char* name;
  void (*run)(BackendPanel& panel);
};

inline void opensAChildWindowOfTheHostWindow(BackendPanel& panel) {
  ASSERT_TRUE(panel.frame->isOpen());
  EXPECT_EQ(panel.system->parentOf(panel.child()), panel.system->hostWindow());
  int width = 0, height = 0;
  ASSERT_TRUE(panel.system->clientSize(panel.child(), width, height));
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 309);
  EXPECT_TRUE(panel.pumpUntil([&] { return panel.system->isShown(panel.child()); }));
}

inline void drawsThePanelIntoTheWindow(BackendPanel& panel) {
  using P = BackendPanel;
  EXPECT_TRUE(panel.pumpUntil([&] { return panel.pixel(10, 10) == P::kBack && panel.pixel(150, 120) == P::kView; }));
  EXPECT_EQ(panel.pixel(399, 308), P::kBack);
  // A change reaches the window on the next idle, and only there.
  panel.view->color = kRedCColor;
  panel.view->setDirty();
  EXPECT_TRUE(panel.pumpUntil([&] { return panel.pixel(150, 120) == kRedCColor; }));
  EXPECT_EQ(panel.pixel(10, 10), P::kBack);
}

inline void receivesARealClick(BackendPanel& panel) {
  ASSERT_TRUE(panel.pumpUntil([&] { return panel.pixel(150, 120) == BackendPanel::kView; }));
  panel.system->click(panel.child(), 150, 120);
  ASSERT_TRUE(panel.pumpUntil([&] { return panel.view->releases == 1; }));
  EXPECT_EQ(panel.view->presses, 1);
  EXPECT_EQ(panel.view->lastWhere, CPoint(150, 120));
  EXPECT_EQ(panel.view->lastButtons, 0);  // the release: no button left
  CPoint where;
  ASSERT_TRUE(panel.frame->getCurrentLocation(where));
  EXPECT_EQ(where, CPoint(150, 120));
  EXPECT_EQ(panel.frame->getCurrentView(), panel.view);
  // A click beside the view goes nowhere.
  panel.system->click(panel.child(), 300, 250);
  panel.pump(20);
  EXPECT_EQ(panel.view->presses, 1);
}

inline void textFieldTakesTypedKeys(BackendPanel& panel) {
  RecordingListener listener;
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "ab");
  panel.frame->addView(field);
  ASSERT_TRUE(panel.pumpUntil([&] { return panel.pixel(10, 10) == BackendPanel::kBack; }));
  panel.system->click(panel.child(), 60, 28);
  ASSERT_TRUE(panel.pumpUntil([&] { return field->isEditing(); }));
  // The keyboard is ours: the panel's window, or the system's field inside it.
  EXPECT_TRUE(panel.pumpUntil([&] {
    void* focus = panel.system->keyboardFocus();
    return focus == panel.child() || (focus && panel.system->parentOf(focus) == panel.child());
  }));
  // The click selected all of it: typing replaces it.
  panel.system->typeCharacter(panel.child(), 'c');
  panel.system->typeCharacter(panel.child(), 'd');
  panel.system->typeReturn(panel.child());
  ASSERT_TRUE(panel.pumpUntil([&] { return !field->isEditing(); }));
  EXPECT_STREQ(field->getText(), "cd");
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 1);
}

// A new panel size takes effect in the same window: hosts that embed the window
// by its id (a GtkSocket) drop their container when that window goes away.
inline void takesANewSizeInTheSameWindow(BackendPanel& panel) {
  using P = BackendPanel;
  ASSERT_TRUE(panel.pumpUntil([&] { return panel.pixel(150, 120) == P::kView; }));
  void* const before = panel.child();
  struct Step {
    int percent;
    int width, height;
    CPoint inView, besideView;  // window pixels
  };
  const Step steps[] = {
      {200, 800, 618, CPoint(390, 290), CPoint(150, 120)},
      {150, 600, 464, CPoint(160, 160), CPoint(305, 120)},
      {100, 400, 309, CPoint(150, 120), CPoint(205, 120)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.percent);
    panel.system->makeRoom(step.width, step.height);
    ASSERT_TRUE(panel.frame->setScalePercent(step.percent));
    EXPECT_EQ(panel.frame->getScalePercent(), step.percent);
    EXPECT_EQ(panel.child(), before);
    EXPECT_EQ(panel.system->parentOf(panel.child()), panel.system->hostWindow());
    int width = 0, height = 0;
    EXPECT_TRUE(panel.pumpUntil([&] {
      return panel.system->clientSize(panel.child(), width, height) && width == step.width && height == step.height;
    })) << width << " x " << height;
    // The whole window shows the panel at the new size, corner to corner.
    EXPECT_TRUE(panel.pumpUntil([&] {
      return panel.pixel(step.inView.h, step.inView.v) == P::kView &&
             panel.pixel(step.besideView.h, step.besideView.v) == P::kBack &&
             panel.pixel(step.width - 1, step.height - 1) == P::kBack;
    }));
  }
  // Input maps back through the size the panel has now.
  panel.system->makeRoom(800, 618);
  ASSERT_TRUE(panel.frame->setScalePercent(200));
  ASSERT_TRUE(panel.pumpUntil([&] { return panel.pixel(300, 240) == P::kView; }));
  panel.system->click(panel.child(), 300, 240);
  ASSERT_TRUE(panel.pumpUntil([&] { return panel.view->releases == 1; }));
  EXPECT_EQ(panel.view->lastWhere, CPoint(150, 120));
  // A size that is none of the panel's changes nothing.
  EXPECT_FALSE(panel.frame->setScalePercent(130));
  EXPECT_EQ(panel.frame->getScalePercent(), 200);
  EXPECT_EQ(panel.frame->getSurface().getWidth(), 800);
}

inline void withoutAParentNoWindowNoCrash(BackendPanel& /*panel*/) {
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
  EXPECT_FALSE(frame->isOpen());
  EXPECT_FALSE(frame->setScalePercent(200));
  frame->idle();
  CPoint where;
  EXPECT_FALSE(frame->getCurrentLocation(where));
  delete frame;
}

inline const BackendCase kBackendContract[] = {
    {"OpensAChildWindowOfTheHostWindow", opensAChildWindowOfTheHostWindow},
    {"DrawsThePanelIntoTheWindow", drawsThePanelIntoTheWindow},
    {"ReceivesARealClick", receivesARealClick},
    {"TextFieldTakesTypedKeys", textFieldTakesTypedKeys},
    {"TakesANewSizeInTheSameWindow", takesANewSizeInTheSameWindow},
    {"WithoutAParentNoWindowNoCrash", withoutAParentNoWindowNoCrash},
};

inline void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

inline std::string backendCaseName(const testing::TestParamInfo<BackendCase>& info) { return info.param.name; }

}  // namespace qvtest
