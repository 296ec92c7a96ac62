// The two directions between the toolkit and a window system. A back end (one
// folder each: headless, x11, win32) implements IPlatformWindow and reports the
// window system's events to the frame through IPlatformWindowEvents.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/color.h"
#include "platform/gui/geometry.h"
#include "platform/vst/aeffect.h"

class PixelSurface;

// What the window system calls back; coordinates relative to the frame's window.
// The names differ from CView's mouse and key handlers on purpose: the frame is
// both, and one name with two signatures would hide one behind the other.
class IPlatformWindowEvents {
 public:
  // The window needs its pixels: bring the surface up to date before the blit.
  virtual void platformOnPaint() = 0;
  virtual void platformOnMouseDown(const CPoint& where, long buttons, bool doubleClick) = 0;
  virtual void platformOnMouseMoved(const CPoint& where, long buttons) = 0;
  virtual void platformOnMouseUp(const CPoint& where, long buttons) = 0;
  // The window lost the mouse it had captured (another window took it).
  virtual void platformOnCaptureLost() = 0;
  virtual bool platformOnKeyDown(VstKeyCode& key) = 0;
  // The wheel (or a touchpad's scrolling) over the window: `notches` whole
  // notches, positive away from the user; `buttons` carries the modifier keys.
  virtual void platformOnMouseWheel(const CPoint& where, float notches, long buttons) = 0;
  // The window lost the keyboard focus to a window that is not its own.
  virtual void platformOnFocusLost() = 0;

 protected:
  ~IPlatformWindowEvents() = default;
};

// A text field of the window system laid over the panel (Win32: an EDIT child
// window), for back ends that have one.
struct NativeTextEditRequest {
  CRect area;  // window coordinates
  std::string text;
  size_t maxLength = 255;
  long fontPixelSize = 11;
  CColor back;
  CColor ink;
};

class INativeTextEditClient {
 public:
  // The native field is gone: `accepted` with its text (Return, Enter, focus
  // elsewhere), or not (Escape).
  virtual void nativeTextEditEnded(const std::string& text, bool accepted) = 0;

 protected:
  ~INativeTextEditClient() = default;
};

// What the toolkit asks of the window system.
class IPlatformWindow {
 public:
  virtual ~IPlatformWindow() = default;
  // The window exists (a real child window, or the headless stand-in).
  virtual bool isValid() const = 0;
  // Shows `area` of the surface (surface pixels changed there).
  virtual void invalidate(const CRect& area) = 0;
  // The surface has a new size: the window takes it in place, keeping its
  // handle (hosts that embed the window by its id follow it; a new window would
  // be a new plug to them). The window shows the surface again in full.
  virtual void resize(long width, long height) = 0;
  // Mouse position relative to the window; false when it cannot be read.
  virtual bool getMousePosition(CPoint& where) = 0;
  // kLButton ... kApple as they are now.
  virtual long getMouseButtons() = 0;
  virtual void setMouseCapture(bool capture) = 0;
  virtual void takeKeyboardFocus() = 0;
  // Hands the keyboard focus back to the window that had it before
  // takeKeyboardFocus, if the window still holds it.
  virtual void releaseKeyboardFocus() {}
  // The system clipboard: Win32's, X11's CLIPBOARD selection.
  virtual void setClipboardText(const std::string& /*text*/) {}
  // Asks for the clipboard's text: `deliver` gets it at once or, when another
  // program owns it (X11), during a later processEvents; never when there is none.
  virtual void requestClipboardText(std::function<void(const std::string&)> /*deliver*/) {}
  // Opens the system's own text field over `request.area`; false when the back
  // end has none (the toolkit draws its own). Ends with one call of the client.
  virtual bool beginNativeTextEdit(const NativeTextEditRequest& /*request*/, INativeTextEditClient* /*client*/) {
    return false;
  }
  // Ends an open native field from the toolkit's side (the client hears of it).
  virtual void endNativeTextEdit(bool /*accept*/) {}
  // A key the host forwarded (effEditKeyDown) for the open native field; true
  // when the field took it.
  virtual bool nativeTextEditKey(const VstKeyCode& /*key*/) { return false; }
  // Handles the window system's pending events (X11: the editor's idle). Never waits.
  virtual void processEvents() = 0;
  // The native handle: HWND, X11 Window id, or null.
  virtual void* getNativeHandle() const = 0;
  // A file descriptor that becomes readable when events wait (X11: the display
  // connection), for hosts that run the panel from their own run loop; -1 if none.
  virtual int getEventDescriptor() const { return -1; }
};

// The scale the desktop asks of applications (1.0 at 96 DPI) for a window in
// `parent` (HWND or X11 Window id; null: the screen as a whole), 0 when it
// cannot tell. Windows: the DPI of the parent's monitor (GetDpiForWindow where
// the system has it, else the screen's). X11: GDK_SCALE, else Xft.dpi / 96.
// Implemented by each back end (headless: 0). GUI thread.
double queryScreenScale(void* parent);

// Implemented by exactly one back end library linked into a program: opens a
// child window of `parent` of the surface's size that shows `surface`.
std::unique_ptr<IPlatformWindow> createPlatformWindow(void* parent, const PixelSurface& surface,
                                                      IPlatformWindowEvents& events);
