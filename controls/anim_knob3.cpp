/*
 * Turns mouse drags and steps into knob values and shows them as frames of a strip. The press
 * stores the starting value, the position and the value per pixel; each later move computes the
 * value afresh from the total distance, so rounding does not add up. The release runs one last
 * pass and closes the edit that the press opened.
 */
#include "controls/anim_knob3.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

namespace {
// Upward distance counts twice, so at drag scale 1 a purely vertical drag covers the range in 500
// pixels.
constexpr double kPixelsPerRange = 1000.0;
constexpr double kFinePixelsPerRange = 4000.0;
}  // namespace

CAnimKnob3::CAnimKnob3(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                       long heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, background, offset) {
  bInverseBitmap = false;
  dragScale = 1.0;
}

void CAnimKnob3::draw(CDrawContext* context) {
  // Nearest frame; an exact half goes up. Negative values show frame 0.
  long frame = 0;
  // With 4 frames a value of 0.5 gives 1.5 + 0.5 = 2, so frame 2.
  if (value > 0.0f) frame = long(float(subPixmaps - 1) * value + 0.5f);
  if (frame > subPixmaps - 1) frame = subPixmaps - 1;
  if (pBackground) {
    const CRect& r = size;
    const CPoint source(0, frame * heightOfOneImage);
    if (bTransparencyEnabled)
      pBackground->drawTransparent(context, r, source);
    else
      pBackground->draw(context, r, source);
  }
  setDirty(false);
}

void CAnimKnob3::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  takeKeyFocus();
  tracking = false;
  if (listener) listener->valueChanged(context, this);

  // The reset needs exactly left button plus Control; with Shift held as well, a single click
  // starts a drag. The edit opens and closes here and tracking stays false, so later moves are
  // ignored.
  if (buttons == (kLButton | kControl) || isDoubleClick()) {
    beginEdit();
    value = defaultValue;
    if (isDirty() && listener) listener->valueChanged(context, this);
    endEdit();
    return;
  }

  entry = value;
  const double range = dragScale * ((buttons & kShift) ? kFinePixelsPerRange : kPixelsPerRange);
  coef = double(vmax - vmin) / range;
  lastFlags = buttons;
  press = where;
  if (listener) listener->valueChanged(context, this);
  // Where the drag starts vertically: the press itself (the frame hands every
  // view the position of the event it is handling).
  startV = where.v;
  doIdleStuff();
  beginEdit();
  tracking = true;
}

float CAnimKnob3::stepTarget(float notches, bool fine) const {
  const float raw = CKnob::stepTarget(notches, fine);
  // A single frame would make last 0 and the division at the end invalid.
  if (subPixmaps < 2) return raw;
  const double last = double(subPixmaps - 1);
  const double span = double(vmax - vmin);
  if (span <= 0.0) return raw;
  const auto frameOf = [&](double v) {
    double k = (v - double(vmin)) / span * last;
    if (k < 0.0) k = 0.0;
    if (k > last) k = last;
    return double(long(k + 0.5));
  };
  const double from = frameOf(double(value));
  double to = frameOf(double(raw));
  // With 11 frames, a value of 0.5 and a target of 0.51, both round to frame 5, so the step goes
  // to frame 6 and returns 0.6.
  if (to == from) to = from + (notches > 0.0f ? 1.0 : -1.0);
  if (to < 0.0) to = 0.0;
  if (to > last) to = last;
  return float(double(vmin) + span * to / last);
}

void CAnimKnob3::track(CDrawContext* context, const CPoint& where, long flags) {
  const double d = double((where.h - press.h) + (press.v - where.v) + (startV - where.v));
  if (flags != lastFlags) {
    // Fine mode switched during the drag: the value goes on from where it is.
    const double range = dragScale * ((flags & kShift) ? kFinePixelsPerRange : kPixelsPerRange);
    const double coef2 = double(vmax - vmin) / range;
    // Keeps entry + d * coef unchanged across the switch: with entry 0.2 and d = 100, going from
    // 0.001 to 0.00025 per pixel raises entry to 0.275, and the value is 0.3 before and after.
    entry += d * (coef - coef2);
    coef = coef2;
    lastFlags = flags;
  }
  value = float(entry + d * coef);
  bounceValue();
  if (isDirty() && listener) listener->valueChanged(context, this);
  doIdleStuff();
  if (!(flags & kLButton)) {
    tracking = false;
    if (listener) listener->valueChanged(context, this);
    endEdit();
  }
}

void CAnimKnob3::onMouseMoved(CDrawContext* context, CPoint& where, long buttons) {
  if (tracking) track(context, where, buttons);
}

void CAnimKnob3::onMouseUp(CDrawContext* context, CPoint& where, long buttons) {
  // Clearing the left button makes track() take its final position and then end the edit.
  if (tracking) track(context, where, buttons & ~kLButton);
}
