// The base of everything on the panel: a rectangle in frame coordinates that
// draws itself and takes mouse and keyboard input. Views are reference counted;
// a view added to a frame belongs to the frame.
#pragma once

#include <string>

#include "platform/gui/geometry.h"
#include "platform/gui/reference_counter.h"
#include "platform/gui/relaxed.h"
#include "platform/vst/aeffect.h"

class CBitmap;
class CDrawContext;
class CFrame;

class CView : public CReferenceCounter {
 public:
  explicit CView(const CRect& size);

  virtual void draw(CDrawContext* context);
  // A press: `buttons` carries the button and modifier flags held (kLButton ...),
  // as the window system reported them with the event.
  virtual void mouse(CDrawContext* context, CPoint& where, long buttons);
  // After a press, the frame sends the view every move and the release, also
  // outside its rectangle, until all buttons are up (mouse capture).
  virtual void onMouseMoved(CDrawContext* context, CPoint& where, long buttons);
  virtual void onMouseUp(CDrawContext* context, CPoint& where, long buttons);
  // Keyboard input while the view has the focus; true when the key was used.
  virtual bool onKeyDown(VstKeyCode& key);
  // The release of a key; true when the view uses that key (so the host leaves it alone).
  virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
  virtual void takeFocus() {}
  virtual void looseFocus() {}
  // The mouse wheel over the view: `notches` positive away from the user,
  // `buttons` with the modifier keys; true when the view used it.
  virtual bool onWheel(CDrawContext* /*context*/, const CPoint& /*where*/, float /*notches*/, long /*buttons*/) {
    return false;
  }
  // The clipboard's text the view asked its frame for (CFrame::requestClipboardText).
  virtual void onClipboardText(const std::string& /*text*/) {}

  virtual bool isDirty() const { return bDirty; }
  virtual void setDirty(const bool val = true) { bDirty = val; }

  virtual void setMouseEnabled(const bool enable = true) { bMouseEnabled = enable; }
  virtual bool getMouseEnabled() const { return bMouseEnabled; }
  virtual bool hitTest(const CPoint& where) const { return size.pointInside(where); }

  virtual void setTransparency(bool val) { bTransparencyEnabled = val; }
  virtual bool getTransparency() const { return bTransparencyEnabled; }

  // Holds one reference on the bitmap; null removes it.
  virtual void setBackground(CBitmap* background);
  CBitmap* getBackground() const { return pBackground; }

  CRect& getViewSize(CRect& rect) const {
    rect = size;
    return rect;
  }
  const CRect& getViewSize() const { return size; }
  virtual void setViewSize(const CRect& rect) {
    size = rect;
    setDirty();
  }
  long getWidth() const { return size.width(); }
  long getHeight() const { return size.height(); }

  // Called by the frame when the view is added to it or taken out.
  virtual void attached(CFrame* frame) { pParentFrame = frame; }
  virtual void removed() { pParentFrame = nullptr; }
  CFrame* getFrame() const { return pParentFrame; }

 protected:
  ~CView() override;

  CRect size;
  CFrame* pParentFrame = nullptr;
  CBitmap* pBackground = nullptr;
  Relaxed<bool> bDirty = true;  // any thread sets it, the GUI thread clears it
  bool bMouseEnabled = true;
  bool bTransparencyEnabled = false;
};
