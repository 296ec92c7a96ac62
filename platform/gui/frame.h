// The panel's root: owns the views, the back buffer and the child window of the
// host. Views draw into the back buffer when they are dirty (on idle, and after
// every input event); the window shows the back buffer.
//
// Views live in logical (100 %) coordinates whatever the panel size; the back
// buffer and the window have the panel size's pixels. The frame maps the
// window's mouse positions back and hands its views logical points, so that a
// panel at 200 % behaves like the 100 % panel with every coordinate doubled.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/draw_context.h"
#include "platform/gui/pixel_surface.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/view.h"

class AEffGUIEditor;

class CFrame : public CView, public IPlatformWindowEvents {
 public:
  // Opens a child window of `systemWindow` (HWND or X11 Window id) through the
  // linked back end, `size` (logical) shown at `scalePercent` (one of
  // qv::gui::kPanelScales; anything else is 100). `editor` may be null (tests,
  // tools).
  CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor, int scalePercent = 100);
  // Releases every view, the modal view and the background.
  ~CFrame() override;

  // The window exists.
  bool isOpen() const { return window && window->isValid(); }
  // Panel size in percent.
  int getScalePercent() const { return scalePercent; }
  // Shows the panel at another size (one of qv::gui::kPanelScales) in the window
  // it has: the back buffer is made anew at that size, the window resized in
  // place (same handle), and every view drawn again; the views stay as they are.
  // An open native text field is accepted first. False, and nothing changed,
  // for any other size or without a window. GUI thread.
  bool setScalePercent(int percent);
  void* getSystemWindow() const { return systemWindow; }
  AEffGUIEditor* getEditor() const { return editor; }

  // ---- views ----
  // Adds on top of the views already there; the frame takes over the caller's
  // reference. False (and nothing taken) for null or a view already added.
  bool addView(CView* view);
  // Takes the view out; with `withForget` the frame's reference is released.
  bool removeView(CView* view, const bool withForget = true);
  bool removeAll(const bool withForget = true);
  bool isChild(CView* view) const;
  long getNbViews() const { return long(views.size()); }
  CView* getView(long index) const;

  // The modal view takes all mouse input and is drawn over everything. The frame
  // owns the reference the caller created the view with and releases it when the
  // frame is destroyed; setModalView(nullptr) hands it back to the view, which
  // releases itself. False when another modal view is already showing.
  bool setModalView(CView* view);
  CView* getModalView() const { return modalView; }

  // The modal view if one is showing, else the topmost view under the mouse.
  CView* getCurrentView();
  // Mouse position relative to the frame's window, logical.
  bool getCurrentLocation(CPoint& where);
  long getMouseButtons();

  // Keyboard focus (text field being edited, knob after a click). The window
  // takes the system's keyboard focus with the first focus view and hands it
  // back when the last one goes.
  void setFocusView(CView* view);
  CView* getFocusView() const { return focusView; }

  // The system clipboard. The text asked for reaches `view` through its
  // onClipboardText, if it still has the focus when the text arrives.
  void setClipboardText(const std::string& text);
  void requestClipboardText(CView* view);
  // Opens the window system's own text field (if it has one) for a field whose
  // request is in panel coordinates and pixels; the window gets it in its own.
  bool beginNativeTextEdit(const NativeTextEditRequest& request, INativeTextEditClient* client);

  // ---- drawing ----
  // Handles pending window events and redraws what is dirty. GUI thread.
  void idle();
  // Redraws every dirty view (the whole panel when the frame itself is dirty)
  // into the back buffer and shows the changed areas.
  void update();
  // `area` is drawn again, from the background up, with the next update.
  void invalidRect(const CRect& area);
  // The view that has the mouse captured during a gesture (null between gestures).
  CView* getMouseCaptureView() const { return captureView; }
  void draw(CDrawContext* context) override;
  const PixelSurface& getSurface() const { return backBuffer; }
  IPlatformWindow* getPlatformWindow() const { return window.get(); }

  // ---- for controls ----
  void beginEdit(long index);
  void endEdit(long index);
  void doIdleStuff();
  bool isDoubleClick() const { return lastPressWasDoubleClick; }

  // ---- window events (IPlatformWindowEvents), positions in window pixels ----
  void platformOnPaint() override;
  void platformOnMouseDown(const CPoint& where, long buttons, bool doubleClick) override;
  void platformOnMouseMoved(const CPoint& where, long buttons) override;
  void platformOnMouseUp(const CPoint& where, long buttons) override;
  void platformOnCaptureLost() override;
  bool platformOnKeyDown(VstKeyCode& key) override;
  // A key's release the host forwards: true when the view with the focus uses it.
  bool platformOnKeyUp(VstKeyCode& key);
  void platformOnMouseWheel(const CPoint& where, float notches, long buttons) override;
  void platformOnFocusLost() override;

 private:
  void redrawArea(const CRect& area);
  void releaseCapture();
  CPoint toLogical(const CPoint& windowPoint) const;
  // The view a press or wheel at `where` (logical) goes to: the modal view, else
  // the topmost mouse-enabled view under it.
  CView* mouseTargetAt(const CPoint& where) const;

  int scalePercent;
  void* systemWindow;
  AEffGUIEditor* editor;
  PixelSurface backBuffer;
  std::unique_ptr<IPlatformWindow> window;
  std::vector<CView*> views;
  std::vector<CRect> pendingAreas;
  CView* modalView = nullptr;
  CView* focusView = nullptr;
  CView* captureView = nullptr;  // holds one reference while the mouse is captured
  bool lastPressWasDoubleClick = false;
  bool holdsKeyboardFocus = false;
  bool processingEvents = false;
  bool updating = false;
  // Mouse state of the event being handled: queries during the event answer it.
  bool inEvent = false;
  CPoint eventWhere;
  long eventButtons = 0;
};
