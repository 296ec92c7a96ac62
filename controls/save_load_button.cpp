/*
 * A press sets the value to 1, runs the file operation for the button's kind within the same call,
 * then sets waiting; release() brings the value back to 0, called from onMouseUp() or straight
 * from mouse(). Value and highlight together pick the strip frame in draw().
 */
#include "controls/save_load_button.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

CSaveLoadButton::CSaveLoadButton(const CRect& size, CPresetSystemListener* listener, long tag, CBitmap* background,
                                 long heightOfOneImage, const CPoint& offset, long kind)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset), kind(kind), presetListener(listener) {}

void CSaveLoadButton::setHighlight(bool on) {
  if (on == highlight) return;
  highlight = on;
  setDirty(true);
}

void CSaveLoadButton::draw(CDrawContext* context) {
  long k = 0;
  // A press wins over the highlight: value 1 shows frame 2 even under the mouse.
  if (value < 0.5f && highlight)
    k = 1;
  else if (value > 0.5f)
    k = 2;
  if (pBackground) pBackground->draw(context, size, CPoint(offset.h, offset.v + k * heightOfOneImage));
  setDirty(false);
}

void CSaveLoadButton::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled || !pParentFrame || !context || !presetListener) return;
  if (!(buttons & kLButton)) return;
  setValue(1.0f);
  switch (kind) {
    case kLoadBank: presetListener->loadBank(); break;
    case kSaveBank: presetListener->saveBank(); break;
    case kLoadPreset: presetListener->loadPreset(); break;
    case kSavePreset: presetListener->savePreset(); break;
    default: break;
  }
  // Set only after the operation returns: release() ignores a mouse-up delivered while it runs,
  // and the button check below makes up for it.
  waiting = true;
  // A file dialog opened by the operation may have taken the release already.
  if (IPlatformWindow* window = pParentFrame ? pParentFrame->getPlatformWindow() : nullptr)
    if (!(window->getMouseButtons() & kLButton)) release();
}

// Moves leave the pressed value as it is.
void CSaveLoadButton::onMouseMoved(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {}

void CSaveLoadButton::onMouseUp(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) { release(); }

void CSaveLoadButton::release() {
  if (!waiting) return;
  waiting = false;
  setValue(0.0f);
  setDirty(true);
}
