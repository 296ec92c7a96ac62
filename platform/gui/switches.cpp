/*
 * Both switches turn mouse input into a value, report it to the listener and pick a filmstrip
 * frame from it when drawn. A press sets `tracking` and opens an edit with beginEdit(); the
 * release closes it with endEdit(), so the two calls stay paired. The horizontal switch follows
 * the mouse in between, while the rocker keeps the half first pressed and springs back to 0.
 */
#include "platform/gui/switches.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

// ---- CHorizontalSwitch ----

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                                     long heightOfOneImage, long iMaxPositions, CBitmap* background,
                                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      offset(offset),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      iMaxPositions(iMaxPositions) {}

void CHorizontalSwitch::draw(CDrawContext* context) {
  if (pBackground && subPixmaps > 0) {
    // Adding 0.5 before the cut rounds to the nearest frame: with 5 frames, value 0.3 gives 1.7,
    // so frame 1. The limits below keep a value outside 0 to 1 within the filmstrip.
    long frame = long(value * float(subPixmaps - 1) + 0.5f);
    if (frame < 0) frame = 0;
    if (frame > subPixmaps - 1) frame = subPixmaps - 1;
    const CPoint source(offset.h, offset.v + frame * heightOfOneImage);
    if (bTransparencyEnabled)
      pBackground->drawTransparent(context, size, source);
    else
      pBackground->draw(context, size, source);
  }
  setDirty(false);
}

void CHorizontalSwitch::follow(CDrawContext* context, const CPoint& where) {
  // Fewer than two positions would divide by zero below, as would an empty width.
  if (iMaxPositions < 2 || size.width() <= 0) return;
  // With 3 positions over 90 pixels, a mouse 40 pixels from the left gives 120 / 90 = column 1,
  // the middle of the range. A drag beyond either edge stays on the end column.
  long column = (where.h - size.left) * iMaxPositions / size.width();
  if (column < 0) column = 0;
  if (column > iMaxPositions - 1) column = iMaxPositions - 1;
  value = vmin + (vmax - vmin) * float(column) / float(iMaxPositions - 1);
  if (isDirty() && listener) listener->valueChanged(context, this);
}

void CHorizontalSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  tracking = true;
  beginEdit();
  follow(context, where);
}

void CHorizontalSwitch::onMouseMoved(CDrawContext* context, CPoint& where, long /*buttons*/) {
  if (tracking) follow(context, where);
}

void CHorizontalSwitch::onMouseUp(CDrawContext* context, CPoint& where, long /*buttons*/) {
  if (!tracking) return;
  // The release position is applied before endEdit(), so that the last change still belongs to the
  // gesture.
  follow(context, where);
  tracking = false;
  endEdit();
}

bool CHorizontalSwitch::onWheel(CDrawContext* context, const CPoint& /*where*/, float notches, long /*buttons*/) {
  if (!bMouseEnabled || iMaxPositions < 2 || notches == 0.0f) return false;
  // From the position shown now, whole positions only.
  const float span = vmax - vmin;
  const long last = iMaxPositions - 1;
  // With 5 positions and a range of 0 to 1, value 0.5 is position 2, and one notch up gives 3, so
  // 0.75. An empty range counts as position 0 instead of dividing by zero.
  long position = span != 0.0f ? long((value - vmin) / span * float(last) + 0.5f) : 0;
  // Rounded away from zero alike in both directions: 1.5 notches move 2 positions, -1.5 move -2,
  // and 0.4 moves none.
  position += notches > 0.0f ? long(notches + 0.5f) : -long(-notches + 0.5f);
  if (position < 0) position = 0;
  if (position > last) position = last;
  changeInOneGesture(context, vmin + span * float(position) / float(last));
  return true;
}

// ---- CRockerSwitch ----

CRockerSwitch::CRockerSwitch(const CRect& size, CControlListener* listener, long tag, long heightOfOneImage,
                             CBitmap* background, const CPoint& offset, const long style)
    : CControl(size, listener, tag, background), offset(offset), heightOfOneImage(heightOfOneImage), style(style) {
  // The range is set symmetrical about the rest value 0; draw() tells the frames apart by the sign
  // alone.
  vmin = -1.0f;
  vmax = 1.0f;
  value = 0.0f;
  oldValue = 0.0f;
}

void CRockerSwitch::draw(CDrawContext* context) {
  if (pBackground) {
    const long frame = value < 0.0f ? 1 : (value > 0.0f ? 2 : 0);
    pBackground->draw(context, size, CPoint(offset.h, offset.v + frame * heightOfOneImage));
  }
  setDirty(false);
}

void CRockerSwitch::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  // The middle pixel of an odd size belongs to the second half: 21 wide splits at 10, so offsets 0
  // to 9 are the first.
  const bool first = style == kVertical ? where.v < size.top + size.height() / 2 : where.h < size.left + size.width() / 2;
  tracking = true;
  beginEdit();
  value = first ? -1.0f : 1.0f;
  if (listener) listener->valueChanged(context, this);
}

void CRockerSwitch::onMouseUp(CDrawContext* context, CPoint& /*where*/, long /*buttons*/) {
  if (!tracking) return;
  tracking = false;
  // The return to 0 is reported before the edit is closed, so press and release form one gesture.
  value = 0.0f;
  if (listener) listener->valueChanged(context, this);
  endEdit();
}
