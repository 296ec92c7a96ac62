/*
 * Draws the two button kinds from their filmstrips and turns mouse events into value changes for
 * the listener. The on/off button finishes its whole gesture within the press. The kick button
 * opens an edit on the press, follows the pointer while it is tracking and closes the edit on
 * release, so its three handlers depend on the tracking flag they share.
 */
#include "platform/gui/buttons.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

// ---- COnOffButton ----

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style)
    : CControl(size, listener, tag, background), style(style) {}

void COnOffButton::draw(CDrawContext* context) {
  if (pBackground) {
    // Strictly above the midpoint counts as on: with a range of 0 to 1, a value of 0.5 still shows
    // frame 0.
    const long frame = value > 0.5f * (vmin + vmax) ? 1 : 0;
    const CPoint source(0, frame * size.height());
    if (bTransparencyEnabled)
      pBackground->drawTransparent(context, size, source);
    else
      pBackground->draw(context, size, source);
  }
  // Records the value as shown even without a bitmap; otherwise the control would stay dirty.
  setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  // An in-between value also snaps to an end: in a range of 0 to 1, 0.3 goes to 1 and 0.7 to 0.
  value = value > 0.5f * (vmin + vmax) ? vmin : vmax;
  beginEdit();
  if (listener) listener->valueChanged(context, this);
  endEdit();
}

// ---- CKickButton ----

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, long heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(heightOfOneImage) {}

void CKickButton::draw(CDrawContext* context) {
  if (pBackground) {
    const long frame = value > 0.5f * (vmin + vmax) ? 1 : 0;
    pBackground->draw(context, size, CPoint(offset.h, offset.v + frame * heightOfOneImage));
  }
  setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  tracking = true;
  beginEdit();
  value = vmax;
  if (listener) listener->valueChanged(context, this);
}

void CKickButton::onMouseMoved(CDrawContext* context, CPoint& where, long /*buttons*/) {
  if (!tracking) return;
  value = size.pointInside(where) ? vmax : vmin;
  // Dirty means different from the value last drawn, so moves that stay on one side of the edge
  // are not reported again once the button has been redrawn.
  if (isDirty() && listener) listener->valueChanged(context, this);
}

void CKickButton::onMouseUp(CDrawContext* context, CPoint& /*where*/, long /*buttons*/) {
  if (!tracking) return;
  tracking = false;
  // The value falls back to vmin before the listener is called, wherever the pointer is, so a
  // listener tells press from release by the value.
  value = vmin;
  if (listener) listener->valueChanged(context, this);
  endEdit();
}
