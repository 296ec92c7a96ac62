// The window-less back end: no window system at all. Programs (tests, the
// screenshot tool) play the window system themselves: they set the mouse state
// that the toolkit reads and send the frame its events.
#pragma once

#include "platform/gui/platform_window.h"

class HeadlessWindow : public IPlatformWindow {
 public:
  bool isValid() const override { return true; }
  void invalidate(const CRect& area) override;
  void resize(long width, long height) override { size = CPoint(width, height); }
  bool getMousePosition(CPoint& where) override;
  long getMouseButtons() override { return buttons; }
  void setMouseCapture(bool capture) override { captured = capture; }
  void takeKeyboardFocus() override { ++focusRequests; }
  void releaseKeyboardFocus() override { ++focusReleases; }
  void setClipboardText(const std::string& text) override { clipboard = text; }
  void requestClipboardText(std::function<void(const std::string&)> deliver) override {
    if (deliver) deliver(clipboard);
  }
  void processEvents() override {}
  void* getNativeHandle() const override { return nullptr; }

  // What the program plays: mouse position (relative to the window) and buttons.
  CPoint mousePosition;
  long buttons = 0;
  bool mouseInside = true;

  // What the toolkit did.
  bool captured = false;
  int focusRequests = 0;
  int focusReleases = 0;
  std::string clipboard;  // what the program pastes, and what the toolkit copied
  CPoint size;  // the last size the toolkit gave the window (0 x 0: none since it opened)
  int invalidations = 0;
  CRect invalidArea;
  void clearInvalid() {
    invalidations = 0;
    invalidArea = CRect();
  }
};
