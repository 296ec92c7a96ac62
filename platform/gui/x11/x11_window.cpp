// X11 back end: a child window of the host's window (its X11 Window id, the
// Linux VST2 convention) on a Display connection of our own. Events are read
// when the frame idles, which the editor's idle drives; nothing waits. The mouse
// is captured by X itself: after a press the window gets every move and the
// release until the button is up (implicit pointer grab).
//
// X errors are reported asynchronously to the process's one error handler, whose
// default ends the process. While a panel is open, ours is installed: it keeps the
// errors of our own connections (a parent the host gave us that does not exist, or
// that the host destroyed before closing the panel) and hands every other error to
// the handler that was installed before, which is put back when the last panel
// closes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/gui/gui_constants.h"
#include "platform/gui/pixel_surface.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/screen_scale.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr Time kDoubleClickTime = 400;  // ms, between the two presses
constexpr int kDoubleClickDistance = 4;  // pixels

long modifierFlags(unsigned int state) {
  long flags = 0;
  if (state & Button1Mask) flags |= kLButton;
  if (state & Button2Mask) flags |= kMButton;
  if (state & Button3Mask) flags |= kRButton;
  if (state & ShiftMask) flags |= kShift;
  if (state & ControlMask) flags |= kControl;
  if (state & Mod1Mask) flags |= kAlt;
  if (state & Mod4Mask) flags |= kApple;
  return flags;
}

long buttonFlag(unsigned int button) {
  switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
  }
}

// What the error handler learnt about one of our connections. Written by the
// handler (inside an Xlib call of that connection's thread) under the registry's lock.
struct ConnectionErrors {
  Display* display = nullptr;
  Window window = 0;        // our child window, once it has an id
  int count = 0;            // errors of any kind
  bool windowGone = false;  // the window no longer exists (destroyed with its parent)
};

class OwnConnections {
 public:
  // GUI thread, right after XOpenDisplay: the first connection installs our handler.
  static void add(ConnectionErrors* connection) {
    std::lock_guard<std::mutex> lock(mutex());
    if (list().empty()) previous() = XSetErrorHandler(&OwnConnections::onError);
    list().push_back(connection);
  }
  // GUI thread, right after XCloseDisplay: the last one puts the previous handler back
  // (unless another handler was installed over ours since, which then stays).
  static void remove(ConnectionErrors* connection) {
    std::lock_guard<std::mutex> lock(mutex());
    auto& l = list();
    l.erase(std::remove(l.begin(), l.end(), connection), l.end());
    if (!l.empty()) return;
    const XErrorHandler replaced = XSetErrorHandler(previous());
    if (replaced != &OwnConnections::onError) XSetErrorHandler(replaced);
    previous() = nullptr;
  }
  // The connection's own thread.
  static void watchWindow(ConnectionErrors* c, Window window) {
    std::lock_guard<std::mutex> lock(mutex());
    c->window = window;
  }
  static int errorCount(const ConnectionErrors* c) {
    std::lock_guard<std::mutex> lock(mutex());
    return c->count;
  }
  static bool windowGone(const ConnectionErrors* c) {
    std::lock_guard<std::mutex> lock(mutex());
    return c->windowGone;
  }
  static void markWindowGone(ConnectionErrors* c) {
    std::lock_guard<std::mutex> lock(mutex());
    c->windowGone = true;
  }

 private:
  static int onError(Display* display, XErrorEvent* error) {
    XErrorHandler forward = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex());
      for (ConnectionErrors* c : list()) {
        if (c->display != display) continue;
        ++c->count;
        if ((error->error_code == BadWindow || error->error_code == BadDrawable) && c->window &&
            error->resourceid == c->window)
          c->windowGone = true;
        return 0;
      }
      forward = previous();
    }
    return forward ? forward(display, error) : 0;
  }

  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<ConnectionErrors*>& list() {
    static std::vector<ConnectionErrors*> l;
    return l;
  }
  static XErrorHandler& previous() {
    static XErrorHandler h = nullptr;
    return h;
  }
};

class X11Window : public IPlatformWindow {
 public:
  X11Window(void* parent, const PixelSurface& surface, IPlatformWindowEvents& events)
      : surface(surface), events(events) {
    const Window parentWindow = Window(reinterpret_cast<uintptr_t>(parent));
    if (!parentWindow || !surface.isValid()) return;
    display = XOpenDisplay(nullptr);
    if (!display) return;
    errors.display = display;
    OwnConnections::add(&errors);
    const int screen = DefaultScreen(display);
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
    // The screen's default visual, whatever the host's window uses: our images
    // are made for it (a child may differ from its parent given its own colormap).
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(display, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            StructureNotifyMask;
    window = XCreateWindow(display, parentWindow, 0, 0, unsigned(surface.getWidth()), unsigned(surface.getHeight()),
                           0, depth, InputOutput, visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask,
                           &attributes);
    if (!window) return;
    OwnConnections::watchWindow(&errors, window);
    gc = XCreateGC(display, window, 0, nullptr);
    directCopy = visual->c_class == TrueColor && (depth == 24 || depth == 32) && visual->red_mask == 0xff0000 &&
                 visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
    XMapWindow(display, window);
    // The host (another connection) may use the window id at once. Any error so far
    // (a parent that is no window, a visual it refuses): no window for the host.
    XSync(display, False);
    if (OwnConnections::errorCount(&errors) != 0) {
      XDestroyWindow(display, window);
      window = 0;
      XSync(display, False);
    }
  }

  ~X11Window() override {
    if (!display) return;
    if (gc) XFreeGC(display, gc);
    // A window destroyed with its parent is gone already.
    if (window && !OwnConnections::windowGone(&errors)) XDestroyWindow(display, window);
    XCloseDisplay(display);  // flushes: late errors still reach our handler
    OwnConnections::remove(&errors);
  }

  bool isValid() const override { return display && window && !OwnConnections::windowGone(&errors); }

  void invalidate(const CRect& area) override {
    if (!isValid()) return;
    CRect r = area;
    r.bound(surface.bounds());
    if (r.isEmpty()) return;
    XImage* image = makeImage(r);
    if (!image) return;
    XPutImage(display, window, gc, image, 0, 0, int(r.left), int(r.top), unsigned(r.width()), unsigned(r.height()));
    XDestroyImage(image);
    XFlush(display);
  }

  bool getMousePosition(CPoint& where) override {
    if (!isValid()) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    where = CPoint(x, y);
    return true;
  }

  long getMouseButtons() override {
    if (!isValid()) return 0;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return modifierFlags(mask);
  }

  void setMouseCapture(bool /*capture*/) override {}

  void takeKeyboardFocus() override {
    if (isValid()) XSetInputFocus(display, window, RevertToParent, CurrentTime);
  }

  void processEvents() override {
    if (!isValid()) return;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
        // The host destroyed our parent (and so our window) before closing the panel.
        OwnConnections::markWindowGone(&errors);
        return;
      }
      handle(event);
      if (!isValid()) return;
    }
  }

  void* getNativeHandle() const override { return reinterpret_cast<void*>(uintptr_t(window)); }
  int getEventDescriptor() const override { return isValid() ? ConnectionNumber(display) : -1; }

 private:
  // A copy of `area` in the visual's pixel layout (XDestroyImage frees it).
  XImage* makeImage(const CRect& area) {
    const long w = area.width(), h = area.height();
    auto* data = static_cast<uint32_t*>(std::malloc(size_t(w) * size_t(h) * 4));
    if (!data) return nullptr;
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(data),
                                 unsigned(w), unsigned(h), 32, int(w * 4));
    if (!image) {
      std::free(data);
      return nullptr;
    }
    for (long v = 0; v < h; ++v) {
      const uint32_t* from = surface.row(area.top + v) + area.left;
      if (directCopy) {
        uint32_t* to = data + v * w;
        for (long i = 0; i < w; ++i) to[i] = from[i];
      } else {
        for (long i = 0; i < w; ++i) {
          const CColor c = PixelSurface::unpack(from[i]);
          XPutPixel(image, int(i), int(v), scale(c.red, visual->red_mask) | scale(c.green, visual->green_mask) |
                                              scale(c.blue, visual->blue_mask));
        }
      }
    }
    return image;
  }

  static unsigned long scale(uint8_t component, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    return ((component * top + 127) / 255) << shift;
  }

  void handle(XEvent& event) {
    switch (event.type) {
      case Expose:
        events.platformOnPaint();
        invalidate(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height));
        break;
      case ButtonPress: {
        const XButtonEvent& b = event.xbutton;
        const long flag = buttonFlag(b.button);
        if (!flag) break;  // wheel
        const bool doubleClick = b.button == lastButton && b.time - lastPressTime <= kDoubleClickTime &&
                                 std::abs(b.x - lastPress.x) <= kDoubleClickDistance &&
                                 std::abs(b.y - lastPress.y) <= kDoubleClickDistance;
        lastButton = doubleClick ? 0 : b.button;
        lastPressTime = b.time;
        lastPress = {b.x, b.y};
        events.platformOnMouseDown(CPoint(b.x, b.y), modifierFlags(b.state) | flag, doubleClick);
        break;
      }
      case MotionNotify:
        events.platformOnMouseMoved(CPoint(event.xmotion.x, event.xmotion.y), modifierFlags(event.xmotion.state));
        break;
      case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        const long flag = buttonFlag(b.button);
        if (!flag) break;
        events.platformOnMouseUp(CPoint(b.x, b.y), modifierFlags(b.state) & ~flag);
        break;
      }
      case KeyPress: {
        char text[8] = {};
        KeySym sym = 0;
        const int n = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
        VstKeyCode key{0, 0, 0};
        switch (sym) {
          case XK_Return: key.virt = kVKeyReturn; break;
          case XK_KP_Enter: key.virt = kVKeyEnter; break;
          case XK_Escape: key.virt = kVKeyEscape; break;
          case XK_BackSpace: key.virt = kVKeyBack; break;
          case XK_Delete: key.virt = kVKeyDelete; break;
          case XK_Tab: key.virt = kVKeyTab; break;
          case XK_Left: key.virt = kVKeyLeft; break;
          case XK_Right: key.virt = kVKeyRight; break;
          case XK_Home: key.virt = kVKeyHome; break;
          case XK_End: key.virt = kVKeyEnd; break;
          default:
            if (n == 1) key.character = static_cast<unsigned char>(text[0]);
            break;
        }
        if (key.virt || key.character) events.platformOnKeyDown(key);
        break;
      }
      default:
        break;
    }
  }

  const PixelSurface& surface;
  IPlatformWindowEvents& events;
  ConnectionErrors errors;
  Display* display = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  Window window = 0;
  GC gc = nullptr;
  bool directCopy = false;
  Time lastPressTime = 0;
  unsigned int lastButton = 0;
  struct {
    int x, y;
  } lastPress{0, 0};
};

}  // namespace

std::unique_ptr<IPlatformWindow> createPlatformWindow(void* parent, const PixelSurface& surface,
                                                      IPlatformWindowEvents& events) {
  return std::make_unique<X11Window>(parent, surface, events);
}

double queryScreenScale(void* /*parent*/) {
  // GTK's explicit factor first; then the DPI the desktop gives Xft (a scaled
  // GNOME or KDE desktop sets it, 96 being 100 %).
  if (const double gdk = qv::gui::gdkScaleFrom(std::getenv("GDK_SCALE"))) return gdk;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0.0;
  const double dpi = qv::gui::xftDpiFrom(XResourceManagerString(display));
  XCloseDisplay(display);
  return dpi / 96.0;
}
