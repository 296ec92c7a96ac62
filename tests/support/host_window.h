// The window of a test host on the real window system: a top-level window that a
// plug-in's editor opens in (X11 on Linux, Win32 under Wine), real mouse and
// keyboard input sent to the screen (XTest / SendInput) and screenshots of what
// the window shows. Coordinates are relative to the window's client area.
#pragma once

#include <string>

#include "platform/gui/geometry.h"
#include "platform/gui/pixel_surface.h"

namespace qvtest {

class HostWindow {
 public:
  // A mapped top-level window with a client area of width x height.
  HostWindow(int width, int height);
  ~HostWindow();

  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // The window exists (there is a display, and real input can be sent).
  bool isValid() const;
  // Why not, when isValid() is false.
  const std::string& error() const { return error_; }
  // What effEditOpen is given: the X11 Window id, or the HWND.
  void* parentHandle() const;

  // The host's own share of an event-loop turn: Win32 dispatches its thread's
  // messages (the plug-in's window among them), X11 flushes the requests sent.
  void pump();

  // The plug-in's child windows inside this one: how many there are, and the
  // size of the first, when it is shown (false while there is none or it is
  // not yet visible).
  int childCount();
  // Windows inside the plug-in's first child window (the system's own text
  // field while the name is edited, under Win32).
  int grandchildCount();
  bool childShown(CPoint& size);
  // How many child windows of this one the window system has destroyed so far
  // (what a host embedding the plug-in's window by its id, a GtkSocket, takes
  // for the plug-in's end), as seen by the last pump().
  int childrenDestroyed() const { return childrenDestroyed_; }

  // Real input through the window system; a position outside the client area
  // is a position on the screen outside it.
  void moveTo(long h, long v);
  void pressLeft();
  void releaseLeft();
  void pressRight();
  void releaseRight();
  // Under Wine, the X server's key map replaces the modifier state whenever the
  // pointer enters a window: press a modifier after moving into the window.
  enum class Modifier { kControl, kShift };
  void setModifier(Modifier key, bool down);
  // Types letters (upper case with Shift), digits and spaces; '\n' is the Return key.
  void typeText(const std::string& text);
  enum class Key { kReturn, kEscape, kBackSpace, kDelete, kInsert, kHome, kEnd, kLeft, kRight, kUp, kDown };
  void pressKey(Key key);
  // The wheel, in 1/120 of a notch (Win32's unit; X11 sends whole notches only,
  // as buttons 4 and 5): positive away from the user.
  void wheel(int delta);
  // The system clipboard holds `text`, owned by this window (X11: answered in pump()).
  void setClipboard(const std::string& text);

  // What the window shows, as pixels of its client area (the plug-in's child
  // window included); false when it cannot be read.
  bool capture(PixelSurface& out);

 private:
  struct Native;
  Native* native_;
  int width_;
  int height_;
  std::string error_;
  int childrenDestroyed_ = 0;
};

}  // namespace qvtest
