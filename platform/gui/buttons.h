// Two-state buttons drawn from vertical filmstrips of two frames.
#pragma once

#include "platform/gui/control.h"

// Toggles between vmin and vmax on each left click; frame 1 when on.
class COnOffButton : public CControl {
 public:
  COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;

 protected:
  long style;
};

// Momentary: vmax while pressed with the mouse over it, vmin otherwise; the
// listener hears the press and the release.
class CKickButton : public CControl {
 public:
  CKickButton(const CRect& size, CControlListener* listener, long tag, long heightOfOneImage, CBitmap* background,
              const CPoint& offset = CPoint(0, 0));

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

  long getHeightOfOneImage() const { return heightOfOneImage; }

 protected:
  CPoint offset;
  long heightOfOneImage;
  bool tracking = false;
};
