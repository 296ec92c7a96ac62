// Multi-position and momentary switches drawn from vertical filmstrips.
#pragma once

#include "platform/gui/control.h"

// A switch whose position follows the horizontal mouse position over it:
// iMaxPositions equal columns, value = column / (iMaxPositions - 1).
class CHorizontalSwitch : public CControl {
 public:
  CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps, long heightOfOneImage,
                    long iMaxPositions, CBitmap* background, const CPoint& offset = CPoint(0, 0));

  // Frame round(value x (subPixmaps - 1)).
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;
  // One position per notch (away from the user: to the right), each a gesture.
  bool onWheel(CDrawContext* context, const CPoint& where, float notches, long buttons) override;

  long getNbSubPixmaps() const { return subPixmaps; }
  long getHeightOfOneImage() const { return heightOfOneImage; }

 protected:
  void follow(CDrawContext* context, const CPoint& where);

  CPoint offset;
  long subPixmaps;
  long heightOfOneImage;
  long iMaxPositions;
  bool tracking = false;
};

// Two halves (left/right, or top/bottom with kVertical): a press on one sets the
// value to -1 (left/top) or 1 (right/bottom) until the release, then back to 0.
class CRockerSwitch : public CControl {
 public:
  enum Style { kHorizontal = 0, kVertical = 1 };

  CRockerSwitch(const CRect& size, CControlListener* listener, long tag, long heightOfOneImage, CBitmap* background,
                const CPoint& offset = CPoint(0, 0), const long style = kHorizontal);

  // Frame 0 at rest, 1 for -1, 2 for 1.
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

  long getHeightOfOneImage() const { return heightOfOneImage; }
  long getStyle() const { return style; }

 protected:
  CPoint offset;
  long heightOfOneImage;
  long style;
  bool tracking = false;
};
