// The X11 back end on a real display (Xvfb, started by with-xvfb.sh): a frame
// opened as the child of an X11 window draws into it and receives real input
// sent through XTest.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "controls/anim_knob3.h"
#include "platform/gui/frame.h"
#include "platform/gui/text_edit.h"
#include "tests/support/gui_driver.h"

namespace {

constexpr CColor kBack{40, 90, 160, 255};
constexpr CColor kView{230, 200, 20, 255};
constexpr int kParentX = 50;
constexpr int kParentY = 40;

class X11Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display (run through with-xvfb.sh)";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY, 400, 309, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    CBitmap* background = qvtest::makeFilled(400, 309, kBack);
    frame = new CFrame(CRect(0, 0, 400, 309), reinterpret_cast<void*>(uintptr_t(parent)), nullptr);
    frame->setBackground(background);
    background->forget();
    view = new qvtest::CountingView(CRect(100, 100, 200, 150), kView);
    frame->addView(view);
  }
  void TearDown() override {
    delete frame;
    if (display) {
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }

  Window child() const { return Window(reinterpret_cast<uintptr_t>(frame->getPlatformWindow()->getNativeHandle())); }

  // Lets the frame idle (as the editor's idle would) until `done`, at most ~5 s.
  bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      XSync(display, False);
      frame->idle();
      if (done()) return true;
      usleep(10000);
    }
    return false;
  }

  // Lets the frame idle a fixed number of times.
  void pump(int times) {
    for (int i = 0; i < times; ++i) {
      XSync(display, False);
      frame->idle();
      usleep(10000);
    }
  }

  CColor screenPixel(int h, int v) {
    XImage* image = XGetImage(display, child(), h, v, 1, 1, AllPlanes, ZPixmap);
    if (!image) return CColor{0, 0, 0, 0};
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return CColor{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
  }

  void clickAt(int h, int v) {
    XTestFakeMotionEvent(display, DefaultScreen(display), kParentX + h, kParentY + v, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
  }

  void typeKey(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
  }

  Display* display = nullptr;
  Window parent = 0;
  CFrame* frame = nullptr;
  qvtest::CountingView* view = nullptr;
};

TEST_F(X11Backend, OpensAChildWindowOfTheHostWindow) {
  ASSERT_TRUE(frame->isOpen());
  Window root = 0, parentOf = 0, *children = nullptr;
  unsigned int count = 0;
  ASSERT_TRUE(XQueryTree(display, child(), &root, &parentOf, &children, &count));
  if (children) XFree(children);
  EXPECT_EQ(parentOf, parent);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, child(), &attributes));
  EXPECT_EQ(attributes.width, 400);
  EXPECT_EQ(attributes.height, 309);
}

TEST_F(X11Backend, DrawsThePanelIntoTheWindow) {
  EXPECT_TRUE(pumpUntil([&] { return screenPixel(10, 10) == kBack && screenPixel(150, 120) == kView; }));
  EXPECT_EQ(screenPixel(399, 308), kBack);
  // A change reaches the window on the next idle.
  view->color = kRedCColor;
  view->setDirty();
  EXPECT_TRUE(pumpUntil([&] { return screenPixel(150, 120) == kRedCColor; }));
  EXPECT_EQ(screenPixel(10, 10), kBack);
}

TEST_F(X11Backend, ReceivesARealClick) {
  ASSERT_TRUE(pumpUntil([&] { return screenPixel(150, 120) == kView; }));
  clickAt(150, 120);
  ASSERT_TRUE(pumpUntil([&] { return view->releases == 1; }));
  EXPECT_EQ(view->presses, 1);
  EXPECT_EQ(view->lastWhere, CPoint(150, 120));
  EXPECT_EQ(view->lastButtons, 0);  // the release: no button left
  CPoint where;
  ASSERT_TRUE(frame->getCurrentLocation(where));
  EXPECT_EQ(where, CPoint(150, 120));
  EXPECT_EQ(frame->getCurrentView(), view);
  // A click beside the view goes nowhere.
  clickAt(300, 250);
  pump(20);
  EXPECT_EQ(view->presses, 1);
}

TEST_F(X11Backend, KnobDragFollowsRealMotionEvenOutsideTheWindow) {
  CBitmap* strip = qvtest::makeStrip(50, 50, 41);
  auto* knob = new CAnimKnob3(CRect(250, 150, 300, 200), nullptr, 5, 41, 50, strip, CPoint(0, 0));
  strip->forget();
  knob->setValue(0.0f);
  knob->setDragScale(0.5);
  frame->addView(knob);
  ASSERT_TRUE(pumpUntil([&] { return screenPixel(10, 10) == kBack; }));
  const int screen = DefaultScreen(display);
  XTestFakeMotionEvent(display, screen, kParentX + 275, kParentY + 175, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, screen, kParentX + 275, kParentY + 125, CurrentTime);  // 50 px up: d = 100
  XFlush(display);
  ASSERT_TRUE(pumpUntil([&] { return knob->getValue() > 0.19f; }));
  EXPECT_NEAR(knob->getValue(), 0.2f, 1e-5);
  // Above the top of the panel window: the gesture keeps the mouse.
  XTestFakeMotionEvent(display, screen, kParentX + 275, kParentY - 25, CurrentTime);  // d = 400
  XFlush(display);
  ASSERT_TRUE(pumpUntil([&] { return knob->getValue() > 0.79f; }));
  EXPECT_NEAR(knob->getValue(), 0.8f, 1e-5);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XTestFakeMotionEvent(display, screen, kParentX + 275, kParentY + 300, CurrentTime);
  XFlush(display);
  pump(20);
  EXPECT_NEAR(knob->getValue(), 0.8f, 1e-5);  // released: no longer follows
  // The knob shows its frame: 0.8 of 40 frames is frame 32.
  EXPECT_TRUE(pumpUntil([&] { return qvtest::stripFrameOf(screenPixel(275, 175), 41) == 32; }));
}

TEST_F(X11Backend, TextFieldTakesTypedKeys) {
  qvtest::RecordingListener listener;
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "ab");
  frame->addView(field);
  ASSERT_TRUE(pumpUntil([&] { return screenPixel(10, 10) == kBack; }));
  clickAt(60, 28);
  ASSERT_TRUE(pumpUntil([&] { return field->isEditing(); }));
  // All of it is selected: End goes past it, so the letter is added.
  typeKey(XK_End);
  typeKey(XK_c);
  typeKey(XK_Return);
  ASSERT_TRUE(pumpUntil([&] { return !field->isEditing(); }));
  EXPECT_STREQ(field->getText(), "abc");
  EXPECT_EQ(listener.count(qvtest::ListenerCall::kValueChanged), 1);
}

// The keyboard focus: taken by the click into the field, handed back to the host
// window when the edit ends; while a knob holds it, keys the panel has no use for
// still reach the host window.
TEST_F(X11Backend, FocusGoesBackToTheHostAndUnusedKeysReachIt) {
  XSelectInput(display, parent, KeyPressMask | ExposureMask);
  XSetInputFocus(display, parent, RevertToParent, CurrentTime);
  XSync(display, False);
  qvtest::RecordingListener listener;
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "ab");
  frame->addView(field);
  CBitmap* strip = qvtest::makeStrip(50, 50, 41);
  auto* knob = new CAnimKnob3(CRect(250, 150, 300, 200), &listener, 5, 41, 50, strip, CPoint(0, 0));
  strip->forget();
  frame->addView(knob);
  const auto focus = [&] {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(display, &w, &revert);
    return w;
  };
  ASSERT_TRUE(pumpUntil([&] { return screenPixel(10, 10) == kBack; }));
  clickAt(60, 28);
  ASSERT_TRUE(pumpUntil([&] { return field->isEditing(); }));
  EXPECT_EQ(focus(), child());
  typeKey(XK_Return);
  ASSERT_TRUE(pumpUntil([&] { return !field->isEditing(); }));
  EXPECT_EQ(focus(), parent);

  // A knob clicked: arrows turn it, a letter goes on to the host window.
  clickAt(275, 175);
  ASSERT_TRUE(pumpUntil([&] { return frame->getFocusView() == knob; }));
  EXPECT_EQ(focus(), child());
  const float before = knob->getValue();
  typeKey(XK_Up);
  ASSERT_TRUE(pumpUntil([&] { return knob->getValue() > before; }));
  while (XPending(display) > 0) {  // what the host window had before
    XEvent e;
    XNextEvent(display, &e);
  }
  typeKey(XK_q);
  bool forwarded = false;
  ASSERT_TRUE(pumpUntil([&] {
    while (!forwarded && XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      forwarded = e.type == KeyPress && e.xkey.window == parent && XLookupKeysym(&e.xkey, 0) == XK_q;
    }
    return forwarded;
  })) << "the host window never saw the key";
}

TEST(X11BackendWithoutParent, NoWindowNoCrash) {
  CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
  EXPECT_FALSE(frame->isOpen());
  frame->idle();
  CPoint where;
  EXPECT_FALSE(frame->getCurrentLocation(where));
  delete frame;
}

}  // namespace
