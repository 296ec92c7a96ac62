/*
 * Shows a caption and a text in a box and waits to be closed. A left click and the accepted keys
 * both end in dismiss(), which has the frame repaint, takes the view down and releases it.
 */
#include "controls/message_view.h"

#include <utility>

#include "platform/gui/frame.h"

CRect CMessageView::boxFor(const CRect& panel) {
  const long width = 340;
  const long height = 80;
  // A panel 600 wide starting at 0 puts the left edge at 130; one narrower than 340 gives a
  // negative margin, and the box sticks out equally on both sides.
  const long left = panel.left + (panel.width() - width) / 2;
  const long top = panel.top + (panel.height() - height) / 2;
  return CRect(left, top, left + width, top + height);
}

CMessageView::CMessageView(const CRect& size, std::string caption, std::string text)
    : CView(size), caption(std::move(caption)), text(std::move(text)) {
  setDirty(true);
}

void CMessageView::draw(CDrawContext* context) {
  context->setFillColor(kFieldColor);
  context->fillRect(size);
  context->setFrameColor(kTextColor);
  context->drawRect(size);

  context->setFontColor(kTextColor);
  context->setFont(kNormalFont);
  context->drawString(caption.c_str(), CRect(size.left + 8, size.top + 8, size.right - 8, size.top + 24), false,
                      kLeftText);
  context->drawString(text.c_str(), CRect(size.left + 8, size.top + 30, size.right - 8, size.top + 46), false,
                      kCenterText);
  context->setFont(kNormalFontSmall);
  context->drawString(kCloseHint, CRect(size.left + 8, size.bottom - 22, size.right - 8, size.bottom - 8), false,
                      kCenterText);
  setDirty(false);
}

void CMessageView::mouse(CDrawContext* /*context*/, CPoint& /*where*/, long buttons) {
  if (buttons & kLButton) dismiss();
}

bool CMessageView::onKeyDown(VstKeyCode& key) {
  // Other keys are reported as not handled.
  if (key.virt != kVKeyReturn && key.virt != kVKeyEnter && key.virt != kVKeyEscape) return false;
  dismiss();
  return true;
}

void CMessageView::dismiss() {
  if (CFrame* frame = getFrame()) {
    frame->setDirty(true);
    frame->setModalView(nullptr);
  }
  // Runs even without a frame, and last, since it may delete this view.
  forget();
}
