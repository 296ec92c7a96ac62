/*
 * Lets a value be changed by drag, wheel or arrow key and shows it as a line or as one picture of
 * a strip. A drag spans three calls: mouse opens the edit and notes the start, onMouseMoved
 * derives the value from it, and onMouseUp closes the edit. Wheel and key steps share stepTarget
 * and run as one complete gesture each. CAnimKnob replaces only the drawing.
 */
#include "platform/gui/knob.h"

#include <cmath>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset)
    : CControl(size, listener, tag, background), pHandle(handle), offset(offset) {
  if (pHandle) pHandle->remember();
}

CKnob::~CKnob() {
  if (pHandle) pHandle->forget();
}

void CKnob::draw(CDrawContext* context) {
  if (pBackground) {
    if (bTransparencyEnabled)
      pBackground->drawTransparent(context, size, offset);
    else
      pBackground->draw(context, size, offset);
  }
  // The handle: a line from the centre, 300 degrees of travel from lower left.
  const double angle = (225.0 - 270.0 * double(value - vmin) / double(vmax - vmin)) * 3.14159265358979323846 / 180.0;
  // The angle above runs from 225 degrees at vmin through 90, straight up, at the middle to -45 at
  // vmax.
  const double radius = std::min(size.width(), size.height()) * 0.4;
  const CPoint centre(size.left + size.width() / 2, size.top + size.height() / 2);
  context->setFrameColor(colorHandle);
  context->moveTo(centre);
  // The sine is subtracted because v grows downwards.
  context->lineTo(CPoint(centre.h + long(std::lround(radius * std::cos(angle))),
                         centre.v - long(std::lround(radius * std::sin(angle)))));
  setDirty(false);
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  takeKeyFocus();
  // The comparison is exact, so Control with Shift starts a drag instead. The reset is a whole
  // edit of its own and leaves dragging false, so the moves and the release that follow do
  // nothing.
  if (buttons == (kLButton | kControl) || isDoubleClick()) {
    beginEdit();
    value = defaultValue;
    if (isDirty() && listener) listener->valueChanged(context, this);
    endEdit();
    return;
  }
  dragging = true;
  dragStart = where;
  dragStartValue = value;
  beginEdit();
}

void CKnob::onMouseMoved(CDrawContext* context, CPoint& where, long buttons) {
  if (!dragging) return;
  const float range = (buttons & kShift) ? 800.0f : 200.0f;
  // Right and up both count as more. With a range of 0 to 1, 20 pixels right and 20 up make 40,
  // which adds 0.2, or 0.05 with Shift. Measuring from the press rather than the last move keeps
  // rounding from building up.
  const long distance = (where.h - dragStart.h) + (dragStart.v - where.v);
  value = dragStartValue + float(distance) * (vmax - vmin) / range;
  bounceValue();
  if (isDirty() && listener) listener->valueChanged(context, this);
}

void CKnob::onMouseUp(CDrawContext* context, CPoint& where, long buttons) {
  if (!dragging) return;
  // The release position counts as a last move, which needs dragging still true.
  onMouseMoved(context, where, buttons);
  dragging = false;
  endEdit();
}

void CKnob::takeKeyFocus() {
  if (pParentFrame) pParentFrame->setFocusView(this);
}

// One notch is a tenth of the range, or a hundredth when fine; the result may lie outside vmin to
// vmax.
float CKnob::stepTarget(float notches, bool fine) const {
  return value + notches * (fine ? 0.01f : 0.1f) * (vmax - vmin);
}

bool CKnob::onWheel(CDrawContext* context, const CPoint& /*where*/, float notches, long buttons) {
  if (!bMouseEnabled || notches == 0.0f) return false;
  changeInOneGesture(context, stepTarget(notches, (buttons & kShift) != 0));
  return true;
}

namespace {
// +1 for Up and Right, -1 for Down and Left, 0 for every other key.
int arrowDirection(const VstKeyCode& key) {
  switch (key.virt) {
    case kVKeyUp:
    case kVKeyRight: return 1;
    case kVKeyDown:
    case kVKeyLeft: return -1;
    default: return 0;
  }
}
}  // namespace

bool CKnob::onKeyDown(VstKeyCode& key) {
  const int direction = arrowDirection(key);
  if (!bMouseEnabled || direction == 0) return false;
  // Not inside a drag's gesture (the host would hear one edit begin within another).
  if (pParentFrame && pParentFrame->getMouseCaptureView()) return true;
  CDrawContext context(nullptr);
  changeInOneGesture(&context, stepTarget(float(direction), (key.modifier & kModifierShift) != 0));
  return true;
}

// Claims the release of the same keys that onKeyDown uses, though nothing changes here.
bool CKnob::onKeyUp(VstKeyCode& key) { return bMouseEnabled && arrowDirection(key) != 0; }

// Takes the strip's pictures to be square: a background 40 wide and 1240 high holds 31.
CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                     const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset),
      subPixmaps(background && size.width() > 0 ? background->getHeight() / size.width() : 1),
      heightOfOneImage(size.width()) {}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps, long heightOfOneImage,
                     CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage) {}

void CAnimKnob::draw(CDrawContext* context) {
  if (pBackground && subPixmaps > 0) {
    const float span = vmax - vmin;
    const float position = span != 0.0f ? (value - vmin) / span : 0.0f;
    // Rounds to the nearest picture: with 31 of height 40, position 0.25 gives 7.5 + 0.5, so
    // picture 8 at offset 320, or picture 22 when inverted.
    long frame = long(position * float(subPixmaps - 1) + 0.5f);
    if (frame < 0) frame = 0;
    if (frame > subPixmaps - 1) frame = subPixmaps - 1;
    if (bInverseBitmap) frame = subPixmaps - 1 - frame;
    const CPoint source(offset.h, offset.v + frame * heightOfOneImage);
    if (bTransparencyEnabled)
      pBackground->drawTransparent(context, size, source);
    else
      pBackground->draw(context, size, source);
  }
  setDirty(false);
}
