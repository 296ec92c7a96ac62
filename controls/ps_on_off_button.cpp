/*
 * Draws a momentary button from a strip and tracks its press, highlight and timed flash. Each of
 * the three only picks the frame and marks the button dirty; the value stays untouched.
 */
#include "controls/ps_on_off_button.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

CPSOnOffButton::CPSOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : COnOffButton(size, listener, tag, background) {}

void CPSOnOffButton::setHighlight(bool on) {
  if (on == highlight) return;
  highlight = on;
  setDirty(true);
}

void CPSOnOffButton::draw(CDrawContext* context) {
  if (pBackground) {
    const long frameHeight = pBackground->getHeight() / 4;
    // Pressed or flashing wins over the highlight. A strip 80 high has frames of 20, so this one
    // starts at 40.
    const long frame = (pressed || flashing) ? 2 : (highlight ? 1 : 0);
    pBackground->draw(context, size, CPoint(0, frame * frameHeight));
  }
  setDirty(false);
}

void CPSOnOffButton::flashUntil(uint64_t untilMs) {
  flashEndMs = untilMs;
  // A call during a flash only moves its end; the right frame is already showing.
  if (!flashing) setDirty(true);
  flashing = true;
}

void CPSOnOffButton::idleFlash(uint64_t nowMs) {
  if (!flashing || nowMs < flashEndMs) return;
  flashing = false;
  setDirty(true);
}

void CPSOnOffButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  // The listener runs before pressed is set, so isPressed() is still false inside this call.
  if (listener) listener->valueChanged(context, this);
  pressed = true;
  setDirty(true);
}

void CPSOnOffButton::onMouseUp(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {
  if (!pressed) return;
  pressed = false;
  setDirty(true);
}
