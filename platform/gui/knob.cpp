#include "platform/gui/knob.h"

#include <cmath>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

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
  const double radius = std::min(size.width(), size.height()) * 0.4;
  const CPoint centre(size.left + size.width() / 2, size.top + size.height() / 2);
  context->setFrameColor(colorHandle);
  context->moveTo(centre);
  context->lineTo(CPoint(centre.h + long(std::lround(radius * std::cos(angle))),
                         centre.v - long(std::lround(radius * std::sin(angle)))));
  setDirty(false);
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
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
  const long distance = (where.h - dragStart.h) + (dragStart.v - where.v);
  value = dragStartValue + float(distance) * (vmax - vmin) / range;
  bounceValue();
  if (isDirty() && listener) listener->valueChanged(context, this);
}

void CKnob::onMouseUp(CDrawContext* context, CPoint& where, long buttons) {
  if (!dragging) return;
  onMouseMoved(context, where, buttons);
  dragging = false;
  endEdit();
}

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
