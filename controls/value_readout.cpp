/*
 * show() places the plate and sets its hide time; idle() pushes that time on while the control is
 * held, or hides the plate once it is reached; draw() paints at the rectangle moveTo() last stored
 * in size. A hidden plate has an empty size, and without regular idle() calls it would never hide.
 */
#include "controls/value_readout.h"

#include "platform/gui/draw_context.h"
#include "platform/gui/font.h"
#include "platform/gui/frame.h"

namespace {
constexpr CColor kPlateColor{207, 222, 235, 255};  // the name field's colours
constexpr CColor kInkColor{76, 76, 72, 255};
constexpr CFont kPlateFont = kNormalFontSmall;
constexpr long kPlateHeight = 15;
constexpr long kPadding = 6;     // each side of the text
constexpr long kMinWidth = 36;
constexpr long kGap = 2;         // between the control and the plate
}  // namespace

CValueReadout::CValueReadout(const CRect& panel) : CView(CRect()), panel(panel) { setMouseEnabled(false); }

CRect CValueReadout::placeFor(const std::string& shown, const CRect& area) const {
  long width = qv::gui::textWidth(shown.c_str(), qv::gui::fontPixelSize(kPlateFont)) + 2 * kPadding;
  if (width < kMinWidth) width = kMinWidth;
  // Capped to the panel's width, so the two sideways shifts below cannot undo each other.
  if (width > panel.width()) width = panel.width();
  const long centre = (area.left + area.right) / 2;
  CRect plate(centre - width / 2, area.bottom + kGap, centre - width / 2 + width, area.bottom + kGap + kPlateHeight);
  // No room below puts the plate above: for an area from 270 to 300 in a panel 309 high, 302-317
  // becomes 253-268.
  if (plate.bottom > panel.bottom) plate.offset(0, (area.top - kGap - kPlateHeight) - plate.top);
  if (plate.left < panel.left) plate.offset(panel.left - plate.left, 0);
  if (plate.right > panel.right) plate.offset(panel.right - plate.right, 0);
  return plate;
}

void CValueReadout::moveTo(const CRect& area) {
  // What the plate covered is drawn again from the views under it.
  if (pParentFrame && !size.isEmpty() && size != area) pParentFrame->invalidRect(size);
  size = area;
  setDirty(!area.isEmpty());
}

void CValueReadout::show(const std::string& shown, const CRect& area, uint64_t nowMs) {
  hideAtMs = nowMs + kShowMs;
  // The hide time is already renewed here, so repeated calls with nothing new keep the plate up
  // without a redraw.
  if (showing && shown == text && area == control) return;
  text = shown;
  control = area;
  showing = true;
  moveTo(placeFor(text, control));
}

void CValueReadout::idle(uint64_t nowMs, bool held) {
  if (!showing) return;
  if (held) {
    hideAtMs = nowMs + kShowMs;
    return;
  }
  if (nowMs < hideAtMs) return;
  showing = false;
  moveTo(CRect());
}

void CValueReadout::draw(CDrawContext* context) {
  if (showing && !size.isEmpty()) {
    context->setFillColor(kPlateColor);
    context->fillRect(size);
    context->setFrameColor(kInkColor);
    context->drawRect(size);
    context->setFont(kPlateFont);
    context->setFontColor(kInkColor);
    context->drawString(text.c_str(), size, false, kCenterText);
  }
  setDirty(false);
}
