// HostWindow on X11: a top-level window on the DISPLAY (a private Xvfb in the
// tests), input through XTest, screenshots with XGetImage of the window (which
// includes the child windows of the same depth).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdint>

#include "tests/support/host_window.h"

namespace qvtest {

namespace {
constexpr int kScreenX = 60;  // where the window sits on the screen
constexpr int kScreenY = 50;
}  // namespace

struct HostWindow::Native {
  Display* display = nullptr;
  Window window = 0;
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
    XCloseDisplay(display);
    return;
  }
  native_->display = display;
  native_->window = XCreateSimpleWindow(display, DefaultRootWindow(display), kScreenX, kScreenY, unsigned(width),
                                        unsigned(height), 0, 0, 0);
  XStoreName(display, native_->window, "editor host");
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

void* HostWindow::parentHandle() const { return reinterpret_cast<void*>(uintptr_t(native_->window)); }

void HostWindow::pump() {
  if (native_->display) XSync(native_->display, False);
}

namespace {
bool firstChild(Display* display, Window window, Window& child, int& count) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &n)) return false;
  count = int(n);
  if (n > 0) child = children[0];
  if (children) XFree(children);
  return n > 0;
}
}  // namespace

int HostWindow::childCount() {
  if (!isValid()) return 0;
  Window child = 0;
  int count = 0;
  firstChild(native_->display, native_->window, child, count);
  return count;
}

bool HostWindow::childShown(CPoint& size) {
  if (!isValid()) return false;
  Window child = 0;
  int count = 0;
  if (!firstChild(native_->display, native_->window, child, count)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(native_->display, child, &attributes)) return false;
  size = CPoint(attributes.width, attributes.height);
  return attributes.map_state == IsViewable;
}

void HostWindow::moveTo(long h, long v) {
  if (!isValid()) return;
  XTestFakeMotionEvent(native_->display, DefaultScreen(native_->display), kScreenX + int(h), kScreenY + int(v),
                       CurrentTime);
  XFlush(native_->display);
}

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
  XTestFakeButtonEvent(native_->display, 3, True, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::releaseRight() {
  if (!isValid()) return;
  XTestFakeButtonEvent(native_->display, 3, False, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::setModifier(Modifier key, bool down) {
  if (!isValid()) return;
  const KeyCode code = XKeysymToKeycode(native_->display, key == Modifier::kShift ? XK_Shift_L : XK_Control_L);
  XTestFakeKeyEvent(native_->display, code, down ? True : False, CurrentTime);
  XFlush(native_->display);
}

void HostWindow::typeText(const std::string& text) {
  if (!isValid()) return;
  for (char c : text) {
    const KeySym sym = c == '\n' ? XK_Return : c == ' ' ? XK_space : KeySym(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(native_->display, sym);
    if (!code) continue;
    XTestFakeKeyEvent(native_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(native_->display, code, False, CurrentTime);
  }
  XFlush(native_->display);
}

bool HostWindow::capture(PixelSurface& out) {
  if (!isValid()) return false;
  XSync(native_->display, False);
  XImage* image =
      XGetImage(native_->display, native_->window, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
  if (!image) return false;
  Visual* visual = DefaultVisual(native_->display, DefaultScreen(native_->display));
  auto component = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return uint8_t(0);
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / top);
  };
  out = PixelSurface(width_, height_);
  for (int v = 0; v < height_; ++v)
    for (int h = 0; h < width_; ++h) {
      const unsigned long p = XGetPixel(image, h, v);
      out.setPixel(h, v,
                   CColor{component(p, visual->red_mask), component(p, visual->green_mask),
                          component(p, visual->blue_mask), 255});
    }
  XDestroyImage(image);
  return true;
}

}  // namespace qvtest
