/*
 * Keeps a control's value, its dirty state and its edit gestures. Gestures and idle work are
 * passed to the parent frame and are silently dropped while there is none.
 */
#include "platform/gui/control.h"

#include "platform/gui/frame.h"

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
  if (background) setBackground(background);
}

void CControl::bounceValue() {
  if (value > vmax)
    value = vmax;
  else if (value < vmin)
    value = vmin;
}

// A changed value makes the control dirty by itself, without a call to setDirty.
bool CControl::isDirty() const { return bDirty || value != oldValue; }

void CControl::setDirty(const bool val) {
  bDirty = val;
  // Clearing must also take over the current value, or the comparison in isDirty would still
  // report a change.
  if (!val) oldValue = value;
}

void CControl::beginEdit() {
  if (pParentFrame) pParentFrame->beginEdit(tag);
}

void CControl::endEdit() {
  if (pParentFrame) pParentFrame->endEdit(tag);
}

bool CControl::isDoubleClick() { return pParentFrame && pParentFrame->isDoubleClick(); }

bool CControl::changeInOneGesture(CDrawContext* context, float newValue) {
  if (newValue > vmax) newValue = vmax;
  if (newValue < vmin) newValue = vmin;
  // Compared after limiting, so a step up from vmax sends no empty gesture.
  if (newValue == value) return false;
  beginEdit();
  value = newValue;
  if (listener) listener->valueChanged(context, this);
  endEdit();
  return true;
}

void CControl::doIdleStuff() {
  if (pParentFrame) pParentFrame->doIdleStuff();
}
