// HostWindow on X11: a top-level window on the DISPLAY (a private Xvfb in the
// tests), input through XTest, screenshots with XGetImage of the window (which
// includes the child windows of the same depth).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>

#include "tests/support/host_window.h"

namespace qvtest {

namespace {
// moveTo() adds these to its arguments, so its coordinates are right only while the window, made
// without a border, stays at this place.
constexpr int kScreenX = 60;  // where the window sits on the screen
constexpr int kScreenY = 50;
}  // namespace

// display and window are set together once the constructor's checks have passed; after a failure
// both stay zero, and the methods test for that.
struct HostWindow::Native {
  Display* display = nullptr;
  Window window = 0;
  std::string clipboard;  // what we own as CLIPBOARD
  Atom clipboardAtom = None, utf8Atom = None, targetsAtom = None;
};

HostWindow::HostWindow(int width, int height) : native_(new Native), width_(width), height_(height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    error_ = "no X display (run through with-xvfb.sh)";
    return;
  }
  int event = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
    error_ = "the X server has no XTest extension";
    // The connection is still only in the local variable, so it is closed here; the destructor
    // sees a null display and leaves it alone.
    XCloseDisplay(display);
    return;
  }
  native_->display = display;
  native_->window = XCreateSimpleWindow(display, DefaultRootWindow(display), kScreenX, kScreenY, unsigned(width),
                                        unsigned(height), 0, 0, 0);
  XStoreName(display, native_->window, "editor host");
  // Children created and destroyed inside: what an embedding host follows.
  XSelectInput(display, native_->window, SubstructureNotifyMask);
  native_->clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
  native_->utf8Atom = XInternAtom(display, "UTF8_STRING", False);
  native_->targetsAtom = XInternAtom(display, "TARGETS", False);
  XMapRaised(display, native_->window);
  // The plug-in (a connection of its own) is handed the id next: the window
  // must exist on the server by then.
  XSync(display, False);
}

HostWindow::~HostWindow() {
  if (native_->display) {
    XDestroyWindow(native_->display, native_->window);
    XCloseDisplay(native_->display);
  }
  delete native_;
}

bool HostWindow::isValid() const { return native_->display && native_->window; }

// An X11 window id is a plain number carried in the pointer; it must be cast back, never
// dereferenced.
void* HostWindow::parentHandle() const { return reinterpret_cast<void*>(uintptr_t(native_->window)); }

void HostWindow::pump() {
  Display* display = native_->display;
  if (!display) return;
  // The round trip makes the server handle what was sent and brings its waiting events into the
  // queue; False keeps them there for the loop.
  XSync(display, False);
  // As a clipboard owner: answer the plug-in's requests for our text.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // The event field names the window the report came in on, the window field the one destroyed.
    // The second test leaves out the end of the host window itself.
    if (event.type == DestroyNotify && event.xdestroywindow.event == native_->window &&
        event.xdestroywindow.window != native_->window)
      ++childrenDestroyed_;
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // None tells the requestor that the conversion was refused. It stays so for targets other than
    // the two below, and the requestor still gets an answer instead of waiting.
    reply.property = None;
    if (request.target == native_->utf8Atom || request.target == XA_STRING) {
      // The text has to be in the requestor's property before the notification goes out, since
      // that is when the requestor reads it. Both targets get the same bytes, in units of 8 bits.
      XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(native_->clipboard.data()), int(native_->clipboard.size()));
      reply.property = request.property;
    }
    // With an empty event mask the event goes to the client that created the requestor's window.
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  }
  XSync(display, False);
}

// X keeps no clipboard contents on the server: the owner hands them over on request. The copy
// therefore stays in native_ and the text can be pasted only while this window lives and pump() is
// called.
void HostWindow::setClipboard(const std::string& text) {
  if (!isValid()) return;
  native_->clipboard = text;
  XSetSelectionOwner(native_->display, native_->clipboardAtom, native_->window, CurrentTime);
  XSync(native_->display, False);
}

void HostWindow::wheel(int delta) {
  if (!isValid()) return;
  const unsigned button = delta > 0 ? 4 : 5;
  // Whole notches only, as the division rounds towards zero: 240 clicks button 4 twice, -120
  // clicks button 5 once, and 60 does nothing.
  for (int i = 0; i < (delta > 0 ? delta : -delta) / 120; ++i) {
    XTestFakeButtonEvent(native_->display, button, True, CurrentTime);
    XTestFakeButtonEvent(native_->display, button, False, CurrentTime);
  }
  XFlush(native_->display);
}

void HostWindow::pressKey(Key key) {
  if (!isValid()) return;
  KeySym sym = XK_Return;
  switch (key) {
    case Key::kReturn: sym = XK_Return; break;
    case Key::kEscape: sym = XK_Escape; break;
    case Key::kBackSpace: sym = XK_BackSpace; break;
    case Key::kDelete: sym = XK_Delete; break;
    case Key::kInsert: sym = XK_Insert; break;
    case Key::kHome: sym = XK_Home; break;
    case Key::kEnd: sym = XK_End; break;
    case Key::kLeft: sym = XK_Left; break;
    case Key::kRight: sym = XK_Right; break;
    case Key::kUp: sym = XK_Up; break;
    case Key::kDown: sym = XK_Down; break;
  }
  // XTest presses physical keys, so the symbol is first looked up in the server's current key map.
  const KeyCode code = XKeysymToKeycode(native_->display, sym);
  XTestFakeKeyEvent(native_->display, code, True, CurrentTime);
  XTestFakeKeyEvent(native_->display, code, False, CurrentTime);
  XFlush(native_->display);
}

namespace {
// Gives the number of direct children and the first of them; XQueryTree lists them from the bottom
// of the stack up. When there is none or the query fails, count is 0 and child keeps its old
// value.
bool firstChild(Display* display, Window window, Window& child, int& count) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &n)) return false;
  count = int(n);
  if (n > 0) child = children[0];
  // Xlib allocates the list, so it has to be given back after the first id is copied out.
  if (children) XFree(children);
  return n > 0;
}
}  // namespace

int HostWindow::childCount() {
  if (!isValid()) return 0;
  Window child = 0;
  int count = 0;
  // The result can be ignored, because count is 0 on failure as well.
  firstChild(native_->display, native_->window, child, count);
  return count;
}

int HostWindow::grandchildCount() {
  if (!isValid()) return 0;
  Window child = 0, grandchild = 0;
  int count = 0, inner = 0;
  if (!firstChild(native_->display, native_->window, child, count)) return 0;
  firstChild(native_->display, child, grandchild, inner);
  return inner;
}

bool HostWindow::childShown(CPoint& size) {
  if (!isValid()) return false;
  Window child = 0;
  int count = 0;
  if (!firstChild(native_->display, native_->window, child, count)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(native_->display, child, &attributes)) return false;
  size = CPoint(attributes.width, attributes.height);
  // IsViewable also needs every ancestor to be mapped, so a mapped child in an unmapped window
  // does not count as shown. The size is filled in either way.
  return attributes.map_state == IsViewable;
}

void HostWindow::moveTo(long h, long v) {
  if (!isValid()) return;
  XTestFakeMotionEvent(native_->display, DefaultScreen(native_->display), kScreenX + int(h), kScreenY + int(v),
                       CurrentTime);
  // Xlib buffers requests; without the flush the move could wait here until a later call.
  XFlush(native_->display);
}

// The button stays down until releaseLeft(), so moves in between make a drag.
void HostWindow::pressLeft() {
  if (!isValid()) return;
  XTestFakeButtonEvent(native_->display, 1, True, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::releaseLeft() {
  if (!isValid()) return;
  XTestFakeButtonEvent(native_->display, 1, False, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::pressRight() {
  if (!isValid()) return;
  // X numbers the buttons 1 left, 2 middle, 3 right.
  XTestFakeButtonEvent(native_->display, 3, True, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::releaseRight() {
  if (!isValid()) return;
  XTestFakeButtonEvent(native_->display, 3, False, CurrentTime);
  XFlush(native_->display);
}

// Presses or releases the left-hand key; it stays down for later input until a call with down =
// false.
void HostWindow::setModifier(Modifier key, bool down) {
  if (!isValid()) return;
  const KeyCode code = XKeysymToKeycode(native_->display, key == Modifier::kShift ? XK_Shift_L : XK_Control_L);
  XTestFakeKeyEvent(native_->display, code, down ? True : False, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::typeText(const std::string& text) {
  if (!isValid()) return;
  const KeyCode shift = XKeysymToKeycode(native_->display, XK_Shift_L);
  for (char c : text) {
    // A key code names a key, not a character, so a capital is sent as its lower-case key with
    // Shift held: 'Q' gives Shift down, q down, q up, Shift up.
    const bool upper = c >= 'A' && c <= 'Z';
    const char lower = upper ? char(c - 'A' + 'a') : c;
    // Latin-1 key symbols equal their character codes, so printable characters need no table;
    // Return and space are named explicitly.
    const KeySym sym = c == '\n' ? XK_Return : c == ' ' ? XK_space : KeySym(static_cast<unsigned char>(lower));
    const KeyCode code = XKeysymToKeycode(native_->display, sym);
    // Code 0 means that no key produces the symbol; the character is skipped.
    if (!code) continue;
    if (upper) XTestFakeKeyEvent(native_->display, shift, True, CurrentTime);
    XTestFakeKeyEvent(native_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(native_->display, code, False, CurrentTime);
    if (upper) XTestFakeKeyEvent(native_->display, shift, False, CurrentTime);
  }
  XFlush(native_->display);
}

bool HostWindow::capture(PixelSurface& out) {
  if (!isValid()) return false;
  // Covers requests on this connection only; the plug-in draws over its own, so its drawing has to
  // be finished already.
  XSync(native_->display, False);
  // The window must be mapped and the area lie on the screen, or the server answers with a
  // BadMatch error.
  XImage* image =
      XGetImage(native_->display, native_->window, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
  if (!image) return false;
  Visual* visual = DefaultVisual(native_->display, DefaultScreen(native_->display));
  // Scales one colour channel of the visual to 0..255, whatever its width. With a red mask of
  // 0xF800, shift is 11 and top is 31, so a red of 16 becomes 16 * 255 / 31 = 131; an 8-bit
  // channel comes out unchanged.
  auto component = [](unsigned long pixel, unsigned long mask) {
    // An empty mask has no set bit, and the search for the lowest one would not end.
    if (!mask) return uint8_t(0);
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / top);
  };
  out = PixelSurface(width_, height_);
  for (int v = 0; v < height_; ++v)
    for (int h = 0; h < width_; ++h) {
      // XGetPixel takes care of the image's byte order and pixel size, which a direct read of the
      // buffer would have to handle.
      const unsigned long p = XGetPixel(image, h, v);
      out.setPixel(h, v,
                   CColor{component(p, visual->red_mask), component(p, visual->green_mask),
                          component(p, visual->blue_mask), 255});
    }
  XDestroyImage(image);
  return true;
}

}  // namespace qvtest
