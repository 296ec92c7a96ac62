/*
 * Steps the program when one half of the switch is pressed and draws the matching frame. The value
 * is nonzero only while a press is being handled; between presses the highlighted half alone
 * decides the picture.
 */
#include "controls/ps_rocker_switch.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

namespace {
// Right and bottom edges count as inside, so the middle column belongs to both halves; the left
// half is tested first and wins.
bool insideWithEdges(const CRect& r, long h, long v) { return h >= r.left && h <= r.right && v >= r.top && v <= r.bottom; }
}  // namespace

CPSRockerSwitch::CPSRockerSwitch(const CRect& size, CPresetSystemListener* listener, CBitmap* background,
                                 const CPoint& offset)
    : CRockerSwitch(size, listener, kTag, kFrameHeight, background, offset, kHorizontal),
      presetListener(listener),
      leftHalf(size.left, size.top, (size.left + size.right) / 2, size.bottom),
      rightHalf((size.left + size.right) / 2, size.top, size.right, size.bottom) {}

void CPSRockerSwitch::setHighlight(bool on, long h, long v) {
  // A point in neither half leaves the highlight as it was; only a call with on = false clears it.
  long next = highlightedHalf;
  if (!on)
    next = kNoHalf;
  else if (insideWithEdges(leftHalf, h, v))
    next = kLeftHalf;
  else if (insideWithEdges(rightHalf, h, v))
    next = kRightHalf;
  if (next == highlightedHalf) return;
  highlightedHalf = next;
  setDirty(true);
}

void CPSRockerSwitch::draw(CDrawContext* context) {
  long k = highlightedHalf;
  // A pressed half overrides the highlight, whose number otherwise serves directly as the frame
  // index.
  if (value == 1.0f)
    k = 4;
  else if (value == -1.0f)
    k = 3;
  if (pBackground) pBackground->draw(context, size, CPoint(offset.h, offset.v + k * heightOfOneImage));
  setDirty(false);
}

void CPSRockerSwitch::mouse(CDrawContext* /*context*/, CPoint& where, long buttons) {
  if (!bMouseEnabled || !presetListener) return;
  if (!(buttons & kLButton)) return;
  const long mid = size.left + (size.right - size.left) / 2;
  const bool inRows = where.v >= size.top && where.v <= size.bottom;
  // The middle column goes to the previous program, since this test comes first: for edges 100 and
  // 141 that is column 120.
  if (inRows && where.h >= size.left && where.h <= mid) {
    value = -1.0f;
    doIdleStuff();
    presetListener->stepProgram(false);
    setDirty(true);
  } else if (inRows && where.h >= mid && where.h <= size.right) {
    value = 1.0f;
    doIdleStuff();
    presetListener->stepProgram(true);
    setDirty(true);
  }
  // Back to rest before the call returns, so a draw after this shows no pressed half.
  value = 0.0f;
}

// The step happened on the press; the release changes nothing.
void CPSRockerSwitch::onMouseUp(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {}
