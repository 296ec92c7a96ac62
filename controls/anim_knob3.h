// The panel's filmstrip knob: shows the nearest frame of its strip and follows a
// linear drag (right and up raise the value, up counting twice), with a fine
// mode on Shift and a reset to the default value on Control-click or double click.
// The wheel and the arrow keys step it as CKnob does, onto its frame grid.
#pragma once

#include "platform/gui/knob.h"

class CAnimKnob3 : public CAnimKnob {
 public:
  CAnimKnob3(const CRect& size, CControlListener* listener, long tag, long subPixmaps, long heightOfOneImage,
             CBitmap* background, const CPoint& offset);

  // A drag of 1000 x scale pixels (4000 x scale with Shift) covers the whole range.
  virtual void setDragScale(double scale) { dragScale = scale; }
  double getDragScale() const { return dragScale; }

  void draw(CDrawContext* context) override;
  // The press; the drag goes on in onMouseMoved and ends in onMouseUp. The
  // listener and host calls come in the same order as in a tracking loop.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

 protected:
  // 0.1 of the range per notch (0.01 fine), then the nearest frame: a step
  // smaller than a frame still moves one frame, so that fine steps are never lost.
  float stepTarget(float notches, bool fine) const override;
  // One pass of the drag with the mouse at `where` and the buttons `flags`.
  void track(CDrawContext* context, const CPoint& where, long flags);

  double dragScale = 1.0;

 private:
  bool tracking = false;
  double entry = 0.0;
  double coef = 0.0;
  long lastFlags = 0;
  CPoint press;
  long startV = 0;
};
