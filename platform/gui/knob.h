// Rotary controls: CKnob (a background with a drawn handle) and CAnimKnob, which
// shows one frame of a vertical filmstrip for the value.
#pragma once

#include "platform/gui/control.h"

class CKnob : public CControl {
 public:
  CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
        const CPoint& offset = CPoint(0, 0));
  ~CKnob() override;

  void draw(CDrawContext* context) override;
  // Linear drag: up or right raises the value, 200 pixels for the whole range,
  // Shift for a fine drag; Control-click or a double click restores the default.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;
  // The wheel turns the knob by 0.1 of its range per notch, 0.01 with Shift; so
  // do Up and Right (Down and Left) while the knob has the focus after a click.
  // Each notch or key is a gesture of its own.
  bool onWheel(CDrawContext* context, const CPoint& where, float notches, long buttons) override;
  bool onKeyDown(VstKeyCode& key) override;
  bool onKeyUp(VstKeyCode& key) override;

  const CPoint& getOffset() const { return offset; }

 protected:
  CBitmap* pHandle;
  CPoint offset;
  // Where `notches` of the wheel (fine: with Shift) take the value.
  virtual float stepTarget(float notches, bool fine) const;
  // The focus for the arrow keys, taken on a click.
  void takeKeyFocus();

  CColor colorHandle = kWhiteCColor;
  // Drag state of CKnob's own gesture.
  bool dragging = false;
  CPoint dragStart;
  float dragStartValue = 0.0f;
};

class CAnimKnob : public CKnob {
 public:
  // Frame count and height from the bitmap: square frames of the control's width.
  CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
            const CPoint& offset = CPoint(0, 0));
  CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, long heightOfOneImage,
            CBitmap* background, const CPoint& offset = CPoint(0, 0));

  // Frame round(value x (subPixmaps - 1)), counted from the end with the inverse flag.
  void draw(CDrawContext* context) override;

  void setInverseBitmap(bool val) { bInverseBitmap = val; }
  long getNbSubPixmaps() const { return subPixmaps; }
  long getHeightOfOneImage() const { return heightOfOneImage; }

 protected:
  long subPixmaps;
  long heightOfOneImage;
  bool bInverseBitmap = false;
};
