// X11 back end: a child window of the host's window (its X11 Window id, the
// Linux VST2 convention) on a Display connection of our own. Events are read
// when the frame idles, which the editor's idle drives; nothing waits. The mouse
// is captured by X itself: after a press the window gets every move and the
// release until the button is up (implicit pointer grab). The window takes the
// keyboard focus while a view of the panel wants keys and hands it back after;
// the clipboard is the CLIPBOARD selection, owned and answered here, or asked of
// its owner and delivered when the answer comes. Where the pointer is and which
// buttons are down is followed from the window's own events (crossing, motion,
// presses), so an idle with nothing new sends the server nothing.
//
// X errors are reported asynchronously to the process's one error handler, whose
// default ends the process. While a panel is open, ours is installed: it keeps the
// errors of our own connections (a parent the host gave us that does not exist, or
// that the host destroyed before closing the panel) and hands every other error to
// the handler that was installed before, which is put back when the last panel
// closes. Another library may have saved a pointer to ours meanwhile and put it back
// later, after the host has unloaded this module: so the first panel that installs
// the handler keeps the module loaded for the rest of the process.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/gui_constants.h"
#include "platform/gui/pixel_surface.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/screen_scale.h"

#include <dlfcn.h>

#include <X11/Xatom.h>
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
    if (list().empty()) {
      keepModuleLoaded();
      previous() = XSetErrorHandler(&OwnConnections::onError);
    }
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
    // previous() stays: a saved pointer to our handler that comes back later still
    // hands the errors on to it.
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

  // The module that holds onError (a plug-in; for a program, nothing happens) is
  // opened once more with RTLD_NODELETE: the host's dlclose then leaves its code mapped. Once per
  // process; the handle is never closed.
  static void keepModuleLoaded() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnConnections::onError), &info) || !info.dli_fname) return;
    // Already loaded, so this only marks it (and counts one more reference).
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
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

unsigned char keyModifiers(unsigned int state) {
  unsigned char m = 0;
  if (state & ShiftMask) m |= kModifierShift;
  if (state & ControlMask) m |= kModifierControl;
  if (state & Mod1Mask) m |= kModifierAlternate;
  return m;
}

unsigned char virtualKey(KeySym sym) {
  switch (sym) {
    case XK_Return: return kVKeyReturn;
    case XK_KP_Enter: return kVKeyEnter;
    case XK_Escape: return kVKeyEscape;
    case XK_BackSpace: return kVKeyBack;
    case XK_Delete: case XK_KP_Delete: return kVKeyDelete;
    case XK_Insert: case XK_KP_Insert: return kVKeyInsert;
    case XK_Tab: return kVKeyTab;
    case XK_Left: case XK_KP_Left: return kVKeyLeft;
    case XK_Right: case XK_KP_Right: return kVKeyRight;
    case XK_Up: case XK_KP_Up: return kVKeyUp;
    case XK_Down: case XK_KP_Down: return kVKeyDown;
    case XK_Home: case XK_KP_Home: return kVKeyHome;
    case XK_End: case XK_KP_End: return kVKeyEnd;
    default: return 0;
  }
}

// The panel's text is Latin-1; the clipboard speaks UTF-8 as well.
std::string latin1ToUtf8(const std::string& in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else {
      out.push_back(char(0xc0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

// Characters outside Latin-1 become '?'.
std::string utf8ToLatin1(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + length > in.size()) length = in.size() - i;
    if (length == 1) {
      out.push_back(c < 0x80 ? char(c) : '?');
    } else if (length == 2) {
      const unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3fu);
      out.push_back(code < 0x100 ? char(code) : '?');
    } else {
      out.push_back('?');
    }
    i += length;
  }
  return out;
}

// X errors of one request sequence are caught here instead of ending the host
// (a window that has gone away between the question and the request).
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display(display) {
    XSync(display, False);
    previous = XSetErrorHandler(ignoreErrors);
  }
  ~ErrorTrap() {
    XSync(display, False);
    XSetErrorHandler(previous);
  }

 private:
  Display* display;
  int (*previous)(Display*, XErrorEvent*) = nullptr;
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
                            StructureNotifyMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask;
    window = XCreateWindow(display, parentWindow, 0, 0, unsigned(surface.getWidth()), unsigned(surface.getHeight()),
                           0, depth, InputOutput, visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask,
                           &attributes);
    if (!window) return;
    OwnConnections::watchWindow(&errors, window);
    gc = XCreateGC(display, window, 0, nullptr);
    directCopy = visual->c_class == TrueColor && (depth == 24 || depth == 32) && visual->red_mask == 0xff0000 &&
                 visual->green_mask == 0x00ff00 && visual->blue_mask == 0x0000ff;
    clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
    utf8Atom = XInternAtom(display, "UTF8_STRING", False);
    targetsAtom = XInternAtom(display, "TARGETS", False);
    transferAtom = XInternAtom(display, "QUARN_VELMOOR_PASTE", False);
    XMapWindow(display, window);
    // Where the pointer is now; the window's events follow it from here on.
    {
      Window root = 0, child = 0;
      int rootX = 0, rootY = 0, x = 0, y = 0;
      unsigned int mask = 0;
      ErrorTrap trap(display);
      if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        followPointer(x, y, mask, x >= 0 && y >= 0 && x < surface.getWidth() && y < surface.getHeight());
    }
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

  void resize(long width, long height) override {
    if (!isValid() || width <= 0 || height <= 0) return;
    // The same window at the new size: an embedding host (a GtkSocket) adopted
    // this window id and would take a new one's appearance for another plug and
    // this one's end for the end of the panel. A parent that redirects its
    // children's configuration decides the final size itself; either way the
    // exposures that follow redraw from the surface.
    XResizeWindow(display, window, unsigned(width), unsigned(height));
    XFlush(display);
  }

  // From the last pointer event: false while the pointer is on another screen,
  // or over another window that lies on top of ours.
  bool getMousePosition(CPoint& where) override {
    if (!isValid() || !pointer.known) return false;
    const bool withinBounds = pointer.x >= 0 && pointer.y >= 0 && pointer.x < surface.getWidth() &&
                              pointer.y < surface.getHeight();
    if (!pointer.inside && withinBounds) return false;
    where = CPoint(pointer.x, pointer.y);
    return true;
  }

  long getMouseButtons() override { return isValid() ? modifierFlags(pointer.state) : 0; }

  void setMouseCapture(bool /*capture*/) override {}

  void takeKeyboardFocus() override {
    if (!isValid()) return;
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    if (current != window) previousFocus = current;
    ErrorTrap trap(display);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
  }

  void releaseKeyboardFocus() override {
    if (!isValid()) return;
    Window current = 0;
    int revert = 0;
    XGetInputFocus(display, &current, &revert);
    const Window back = previousFocus;
    previousFocus = None;
    if (current != window || back == None) return;
    ErrorTrap trap(display);
    XSetInputFocus(display, back, RevertToParent, CurrentTime);
  }

  void setClipboardText(const std::string& text) override {
    if (!isValid()) return;
    clipboardText = text;
    XSetSelectionOwner(display, clipboardAtom, window, CurrentTime);
    XFlush(display);
  }

  void requestClipboardText(std::function<void(const std::string&)> deliver) override {
    if (!isValid() || !deliver) return;
    const Window owner = XGetSelectionOwner(display, clipboardAtom);
    if (owner == None) return;
    if (owner == window) {
      deliver(clipboardText);
      return;
    }
    pendingPaste = std::move(deliver);
    XConvertSelection(display, clipboardAtom, utf8Atom, transferAtom, window, CurrentTime);
    XFlush(display);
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

  void followPointer(int x, int y, unsigned int state, bool inside) {
    pointer = {true, inside, x, y, state};
  }

  static unsigned int buttonMask(unsigned int button) {
    return button >= Button1 && button <= Button5 ? (Button1Mask << (button - Button1)) : 0;
  }

  void handle(XEvent& event) {
    switch (event.type) {
      case EnterNotify:
      case LeaveNotify: {
        const XCrossingEvent& c = event.xcrossing;
        followPointer(c.x, c.y, c.state, c.type == EnterNotify && c.same_screen);
        return;
      }
      case MotionNotify:
        followPointer(event.xmotion.x, event.xmotion.y, event.xmotion.state, pointer.inside || !pointer.known);
        break;
      case ButtonPress:
        followPointer(event.xbutton.x, event.xbutton.y, event.xbutton.state | buttonMask(event.xbutton.button),
                      pointer.inside || !pointer.known);
        break;
      case ButtonRelease:
        followPointer(event.xbutton.x, event.xbutton.y, event.xbutton.state & ~buttonMask(event.xbutton.button),
                      pointer.inside || !pointer.known);
        break;
      case KeyPress:
        pointer.state = event.xkey.state;
        break;
      default:
        break;
    }
    switch (event.type) {
      case Expose:
        events.platformOnPaint();
        invalidate(CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height));
        break;
      case ButtonPress: {
        const XButtonEvent& b = event.xbutton;
        // Buttons 4 and 5: a wheel notch (or a touchpad's scroll step) up or down.
        if (b.button == Button4 || b.button == Button5) {
          events.platformOnMouseWheel(CPoint(b.x, b.y), b.button == Button4 ? 1.0f : -1.0f, modifierFlags(b.state));
          break;
        }
        const long flag = buttonFlag(b.button);
        if (!flag) break;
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
        VstKeyCode key{0, virtualKey(sym), keyModifiers(event.xkey.state)};
        if (!key.virt) {
          if (n == 1 && static_cast<unsigned char>(text[0]) >= 32)
            key.character = static_cast<unsigned char>(text[0]);
          else if ((key.modifier & kModifierControl) && sym >= 0x20 && sym <= 0xff)
            key.character = VstInt32(sym);  // Control+letter: the letter, with the modifier
        }
        const bool used = (key.virt || key.character) && events.platformOnKeyDown(key);
        // While we hold the focus for a knob, the host's own shortcuts still
        // reach it: a key the panel has no use for goes to where the focus came from.
        if (!used && previousFocus != None && previousFocus != PointerRoot) {
          XKeyEvent forward = event.xkey;
          forward.window = previousFocus;
          forward.subwindow = None;
          forward.send_event = True;
          ErrorTrap trap(display);
          XSendEvent(display, previousFocus, True, KeyPressMask, reinterpret_cast<XEvent*>(&forward));
        }
        break;
      }
      case FocusOut:
        // Focus moving inside our window, or our own hand-back followed by a new
        // take, leaves the focus here: nothing was lost.
        if (event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
          Window current = 0;
          int revert = 0;
          XGetInputFocus(display, &current, &revert);
          if (current != window) {
            previousFocus = None;
            events.platformOnFocusLost();
          }
        }
        break;
      case SelectionRequest: answerSelectionRequest(event.xselectionrequest); break;
      case SelectionNotify: takeSelection(event.xselection); break;
      default:
        break;
    }
  }

  // Another program asks for the text we copied.
  void answerSelectionRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const Atom property = request.property != None ? request.property : request.target;
    if (request.selection == clipboardAtom) {
      ErrorTrap trap(display);
      if (request.target == targetsAtom) {
        const Atom targets[] = {targetsAtom, utf8Atom, XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
        reply.property = property;
      } else if (request.target == utf8Atom || request.target == XA_STRING) {
        const std::string data = request.target == utf8Atom ? latin1ToUtf8(clipboardText) : clipboardText;
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        reply.property = property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    }
  }

  // The owner's answer to our paste request.
  void takeSelection(const XSelectionEvent& answer) {
    if (answer.selection != clipboardAtom || !pendingPaste) return;
    if (answer.property == None) {
      // No UTF-8 from that owner: ask once more for plain Latin-1.
      if (answer.target == utf8Atom) {
        XConvertSelection(display, clipboardAtom, XA_STRING, transferAtom, window, CurrentTime);
        XFlush(display);
      } else {
        pendingPaste = nullptr;
      }
      return;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, answer.property, 0, 4096, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8) {
      text.assign(reinterpret_cast<const char*>(data), count);
      if (type == utf8Atom) text = utf8ToLatin1(text);
    }
    if (data) XFree(data);
    auto deliver = std::move(pendingPaste);
    pendingPaste = nullptr;
    if (type != None && format == 8) deliver(text);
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
  Window previousFocus = None;  // who had the keyboard before we took it
  Atom clipboardAtom = None, utf8Atom = None, targetsAtom = None, transferAtom = None;
  std::string clipboardText;  // what we copied, while we own CLIPBOARD
  std::function<void(const std::string&)> pendingPaste;
  Time lastPressTime = 0;
  unsigned int lastButton = 0;
  struct {
    int x, y;
  } lastPress{0, 0};
  // The pointer as the last event on our window saw it (window coordinates,
  // buttons and modifiers as X states them); inside: over our window itself.
  struct {
    bool known, inside;
    int x, y;
    unsigned int state;
  } pointer{false, false, 0, 0, 0};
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
