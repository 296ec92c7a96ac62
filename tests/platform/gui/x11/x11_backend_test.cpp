// The X11 back end on a real display (Xvfb, started by with-xvfb.sh): a frame
// opened as the child of an X11 window draws into it and receives real input
// sent through XTest. The cases every back end shares are in backend_contract.h.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "controls/anim_knob3.h"
#include "platform/gui/frame.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/text_edit.h"
#include "tests/platform/gui/backend_contract.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::BackendPanel;

// The offset from the screen's corner leaves room above the host window, so a pointer at y = -25
// in the panel is still on the screen, at y = 15.
constexpr int kParentX = 50;
constexpr int kParentY = 40;

// X window ids are integers carried in a void*, so they go through uintptr_t both ways; id 0
// becomes a null handle.
Window windowOf(void* handle) { return Window(reinterpret_cast<uintptr_t>(handle)); }

// A host window on the display, and XTest for real input.
class X11System : public qvtest::BackendWindowSystem {
 public:
  X11System() {
    display = XOpenDisplay(nullptr);
    // On either early return parent stays 0, so hostWindow() gives null and openPanel() can tell
    // that the set-up failed.
    if (!display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return;
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), kParentX, kParentY, 400, 309, 0, 0, 0);
    XMapWindow(display, parent);
    // Waits until the server has created and mapped the window, since the panel is opened inside
    // it next.
    XSync(display, False);
  }
  ~X11System() override {
    if (!display) return;
    // The display can be open without a window when XTest was not found.
    if (parent) XDestroyWindow(display, parent);
    XCloseDisplay(display);
  }

  void* hostWindow() const override { return reinterpret_cast<void*>(uintptr_t(parent)); }
  // False leaves received events in the queue, where the tests read them afterwards.
  void pump() override { XSync(display, False); }
  void makeRoom(int width, int height) override {
    XResizeWindow(display, parent, unsigned(width), unsigned(height));
    XSync(display, False);
  }

  void* parentOf(void* window) override {
    Window root = 0, parentOf = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, windowOf(window), &root, &parentOf, &children, &count)) return nullptr;
    // Xlib allocates the list of children even though only the parent is wanted.
    if (children) XFree(children);
    return reinterpret_cast<void*>(uintptr_t(parentOf));
  }
  bool clientSize(void* window, int& width, int& height) override {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, windowOf(window), &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }
  bool isShown(void* window) override {
    XWindowAttributes attributes;
    // IsViewable also requires every ancestor to be mapped; a mapped child of a hidden window does
    // not count as shown.
    return XGetWindowAttributes(display, windowOf(window), &attributes) && attributes.map_state == IsViewable;
  }
  CColor pixel(void* window, int h, int v) override {
    XImage* image = XGetImage(display, windowOf(window), h, v, 1, 1, AllPlanes, ZPixmap);
    // Fully transparent, so a failed read cannot equal an opaque colour a test waits for.
    if (!image) return CColor{0, 0, 0, 0};
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Reads the pixel as 0xRRGGBB: 0x5A5046 gives 90, 80, 70.
    return CColor{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
  }
  void* keyboardFocus() override {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return reinterpret_cast<void*>(uintptr_t(focus));
  }
  void click(void* window, int h, int v) override {
    // The server handles the requests in the order sent, so the pointer is in place before the
    // button goes down.
    moveTo(window, h, v);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Only sends the events; the caller has to pump until the panel has reacted.
    XFlush(display);
  }
  // XTest keys go to whichever window has the focus, so the window argument plays no part. The
  // lookup expects a keysym name, which for letters and digits is the character itself.
  void typeCharacter(void* /*window*/, char c) override { typeKey(XStringToKeysym(std::string(1, c).c_str())); }
  void typeReturn(void* /*window*/) override { typeKey(XK_Return); }

  // The pointer to a point of `window`, through the root's coordinates.
  void moveTo(void* window, int h, int v) {
    int x = 0, y = 0;
    Window unused = 0;
    // XTest moves the pointer in screen coordinates, while the tests think in those of the panel
    // window.
    XTranslateCoordinates(display, windowOf(window), DefaultRootWindow(display), h, v, &x, &y, &unused);
    // Not flushed here, so a caller that sends nothing afterwards must flush itself.
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  }
  void typeKey(KeySym sym) {
    // Only the bare key is pressed, without Shift: an upper-case letter would arrive as its
    // lower-case one.
    const KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
  }

  Display* display = nullptr;
  Window parent = 0;
};

std::unique_ptr<BackendPanel> openPanel() {
  auto system = std::make_unique<X11System>();
  // Must be read before the move below, which leaves system empty.
  const bool ready = system->hostWindow() != nullptr;
  auto panel = std::make_unique<BackendPanel>(std::move(system));
  EXPECT_TRUE(ready) << "no X display with XTest (run through with-xvfb.sh)";
  // A null result makes the caller's ASSERT_TRUE end the test before it uses the panel.
  return ready ? std::move(panel) : nullptr;
}

class X11Contract : public testing::TestWithParam<qvtest::BackendCase> {};

TEST_P(X11Contract, Holds) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  // The shared cases see only the BackendWindowSystem interface, so X11System supplies all they
  // need from the display.
  GetParam().run(*panel);
}

INSTANTIATE_TEST_SUITE_P(X11Backend, X11Contract, testing::ValuesIn(qvtest::kBackendContract),
                         qvtest::backendCaseName);

TEST(X11Backend, KnobDragFollowsRealMotionEvenOutsideTheWindow) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  // The cast holds because openPanel() always builds the panel on an X11System.
  auto& x11 = static_cast<X11System&>(*panel->system);
  Display* display = x11.display;
  CFrame* frame = panel->frame;
  CBitmap* strip = qvtest::makeStrip(50, 50, 41);
  auto* knob = new CAnimKnob3(CRect(250, 150, 300, 200), nullptr, 5, 41, 50, strip, CPoint(0, 0));
  strip->forget();
  knob->setValue(0.0f);
  // With a scale of 0.5 each pixel counts double, and the expected values below correspond to d /
  // 500.
  knob->setDragScale(0.5);
  frame->addView(knob);
  // The first paint shows that the window is up, so the input that follows is not sent too early.
  ASSERT_TRUE(panel->pumpUntil([&] { return panel->pixel(10, 10) == BackendPanel::kBack; }));
  x11.moveTo(panel->child(), 275, 175);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  x11.moveTo(panel->child(), 275, 125);  // 50 px up: d = 100
  XFlush(display);
  // Waits for a value just under the target, so the loop ends once the motion has arrived; the
  // exact value is checked after it.
  ASSERT_TRUE(panel->pumpUntil([&] { return knob->getValue() > 0.19f; }));
  EXPECT_NEAR(knob->getValue(), 0.2f, 1e-5);
  // Above the top of the panel window: the gesture keeps the mouse.
  x11.moveTo(panel->child(), 275, -25);  // d = 400
  XFlush(display);
  ASSERT_TRUE(panel->pumpUntil([&] { return knob->getValue() > 0.79f; }));
  // 200 px up from the press at 175 gives d = 400, and 400 / 500 = 0.8.
  EXPECT_NEAR(knob->getValue(), 0.8f, 1e-5);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  x11.moveTo(panel->child(), 275, 300);
  XFlush(display);
  // There is no change to wait for, so the panel gets some rounds to process the motion it should
  // ignore.
  panel->pump(20);
  EXPECT_NEAR(knob->getValue(), 0.8f, 1e-5);  // released: no longer follows
  // The knob shows its frame: 0.8 of 40 frames is frame 32.
  EXPECT_TRUE(panel->pumpUntil([&] { return qvtest::stripFrameOf(panel->pixel(275, 175), 41) == 32; }));
}

// The desktop's scale as a panel about to open reads it: GDK_SCALE first, then
// the Xft.dpi a desktop publishes in the root window's resources.
TEST(X11Backend, ScreenScaleFollowsGdkScaleAndXftDpi) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  const Atom resources = XInternAtom(display, "RESOURCE_MANAGER", False);
  // A null text removes the property, which stands for a desktop that publishes no resources.
  auto publish = [&](const char* text) {
    if (text)
      XChangeProperty(display, root, resources, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
    else
      XDeleteProperty(display, root, resources);
    // The change must have reached the server before queryScreenScale() looks for it.
    XSync(display, False);
  };
  const char* savedGdk = std::getenv("GDK_SCALE");
  // Copied because later changes to the environment may invalidate the pointer from getenv; after
  // this savedGdk only tells whether the variable was set.
  const std::string saved = savedGdk ? savedGdk : "";
  unsetenv("GDK_SCALE");
  struct Case {
    const char* resources;
    const char* gdkScale;
    double scale;
  };
  // An Xft.dpi of 144 over the usual 96 gives 1.5. A GDK_SCALE of 2 wins over the dpi, one that is
  // not a number is passed over, and with neither source the answer is 0.0.
  const Case cases[] = {{nullptr, nullptr, 0.0},
                        {"Xft.antialias:\t1\nXft.dpi:\t144\n", nullptr, 1.5},
                        {"Xft.dpi:\t96\n", nullptr, 1.0},
                        {"Xft.dpi:\t192\n", nullptr, 2.0},
                        {"Xft.dpi:\t96\n", "2", 2.0},
                        {"Xft.dpi:\t144\n", "x", 1.5}};
  for (const Case& c : cases) {
    publish(c.resources);
    if (c.gdkScale)
      setenv("GDK_SCALE", c.gdkScale, 1);
    else
      unsetenv("GDK_SCALE");
    EXPECT_DOUBLE_EQ(queryScreenScale(nullptr), c.scale)
        << (c.resources ? c.resources : "(no resources)") << " GDK_SCALE " << (c.gdkScale ? c.gdkScale : "unset");
  }
  publish(nullptr);
  // The environment belongs to the whole process, so other tests would see a value left behind.
  if (savedGdk)
    setenv("GDK_SCALE", saved.c_str(), 1);
  else
    unsetenv("GDK_SCALE");
  XCloseDisplay(display);
}

}  // namespace

namespace {

// The keyboard focus: taken by the click into the field, handed back to the host
// window when the edit ends; while a knob holds it, keys the panel has no use for
// still reach the host window.
TEST(X11Backend, FocusGoesBackToTheHostAndUnusedKeysReachIt) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  auto& x11 = static_cast<X11System&>(*panel->system);
  Display* display = x11.display;
  const Window host = x11.parent;
  // Without KeyPressMask the keys passed on to the host window would never show up in this
  // connection's queue.
  XSelectInput(display, host, KeyPressMask | ExposureMask);
  // The host has to hold the focus first, or there would be nothing to give back after the edit.
  XSetInputFocus(display, host, RevertToParent, CurrentTime);
  XSync(display, False);
  qvtest::RecordingListener listener;
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "ab");
  panel->frame->addView(field);
  CBitmap* strip = qvtest::makeStrip(50, 50, 41);
  auto* knob = new CAnimKnob3(CRect(250, 150, 300, 200), &listener, 5, 41, 50, strip, CPoint(0, 0));
  strip->forget();
  panel->frame->addView(knob);
  const Window child = windowOf(panel->child());
  const auto focus = [&] { return windowOf(x11.keyboardFocus()); };
  ASSERT_TRUE(panel->pumpUntil([&] { return panel->pixel(10, 10) == BackendPanel::kBack; }));
  x11.click(panel->child(), 60, 28);
  ASSERT_TRUE(panel->pumpUntil([&] { return field->isEditing(); }));
  // The focus is asked from the server, so this checks the real state and not what the panel
  // believes.
  EXPECT_EQ(focus(), child);
  x11.typeKey(XK_Return);
  ASSERT_TRUE(panel->pumpUntil([&] { return !field->isEditing(); }));
  EXPECT_EQ(focus(), host);

  // A knob clicked: the arrows turn it, a letter goes on to the host window.
  x11.click(panel->child(), 275, 175);
  // The click has been handled once the knob is the focus view; before that the arrow key could go
  // elsewhere.
  ASSERT_TRUE(panel->pumpUntil([&] { return panel->frame->getFocusView() == knob; }));
  EXPECT_EQ(focus(), child);
  const float before = knob->getValue();
  x11.typeKey(XK_Up);
  ASSERT_TRUE(panel->pumpUntil([&] { return knob->getValue() > before; }));
  // Empties the queue, so that a key found below can only have come after this point.
  while (XPending(display) > 0) {  // what the host window had before
    XEvent e;
    XNextEvent(display, &e);
  }
  x11.typeKey(XK_q);
  // Lives outside the lambda, which runs repeatedly and must remember a key found in an earlier
  // round.
  bool forwarded = false;
  ASSERT_TRUE(panel->pumpUntil([&] {
    while (!forwarded && XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      // Index 0 gives the key's unshifted symbol, whatever modifiers are held.
      forwarded = e.type == KeyPress && e.xkey.window == host && XLookupKeysym(&e.xkey, 0) == XK_q;
    }
    return forwarded;
  })) << "the host window never saw the key";
}

}  // namespace

namespace {

// Copy in the field: the panel's window owns CLIPBOARD and answers another
// program's request for it, in UTF-8 (the name is Latin-1) and as a list of targets.
TEST(X11Backend, CopiedTextIsGivenToOtherPrograms) {
  auto panel = openPanel();
  ASSERT_TRUE(panel);
  auto& x11 = static_cast<X11System&>(*panel->system);
  Display* display = x11.display;
  qvtest::RecordingListener listener;
  // The hex escape ends at "s", which is not a hex digit, so this is the single byte 0xE4 between
  // "B" and "ss".
  auto* field = new CTextEdit(CRect(20, 20, 120, 36), &listener, 43, "B\xe4ss");  // "Bäss"
  panel->frame->addView(field);
  ASSERT_TRUE(panel->pumpUntil([&] { return panel->pixel(10, 10) == BackendPanel::kBack; }));
  x11.click(panel->child(), 60, 28);
  ASSERT_TRUE(panel->pumpUntil([&] { return field->isEditing(); }));
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  // Control stays down around the whole press of "c", since typeKey() sends no modifiers of its
  // own. The click has already selected all the text, so the copy takes all of it.
  XTestFakeKeyEvent(display, control, True, CurrentTime);
  x11.typeKey(XK_c);
  XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  // A selection is requested from its owner, so the panel must have become the owner before
  // anything is asked for.
  ASSERT_TRUE(panel->pumpUntil([&] { return XGetSelectionOwner(display, clipboard) == windowOf(panel->child()); }));

  struct Request {
    const char* target;
    std::string expected;
  };
  const Atom property = XInternAtom(display, "TEST_PASTE", False);
  // The letter 0xE4 takes two bytes in UTF-8, 0xC3 0xA4, and stays one byte for STRING.
  for (const Request& r : {Request{"UTF8_STRING", "B\xc3\xa4ss"}, Request{"STRING", "B\xe4ss"}}) {
    SCOPED_TRACE(r.target);
    // Asks the owner to store the text in this property of the host window; a SelectionNotify
    // event then reports the outcome.
    XConvertSelection(display, clipboard, XInternAtom(display, r.target, False), property, x11.parent, CurrentTime);
    XFlush(display);
    bool answered = false;
    std::string got;
    // The owner lives in this same process, so the panel has to be pumped while waiting or the
    // request would never be answered.
    ASSERT_TRUE(panel->pumpUntil([&] {
      while (!answered && XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type != SelectionNotify) continue;
        // A refusal is an answer too: its property is None, got stays empty and the comparison
        // below fails instead of the wait.
        answered = true;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 1024 units of 32 bits, 4096 bytes, and deletes the property, so the second
        // request cannot pick up the first answer.
        if (e.xselection.property != None &&
            XGetWindowProperty(display, x11.parent, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data)
          got.assign(reinterpret_cast<const char*>(data), count);
        // Xlib allocated the data, and it can be present even when nothing was copied from it.
        if (data) XFree(data);
      }
      return answered;
    })) << "no answer";
    EXPECT_EQ(got, r.expected);
  }
}

}  // namespace
