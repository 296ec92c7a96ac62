/*
 * Supplies the defaults a view falls back on, drawing its background and ignoring input, and
 * manages the reference it holds on that bitmap.
 */
#include "platform/gui/view.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

CView::CView(const CRect& size) : size(size) {}

CView::~CView() {
  // Gives back the reference taken in setBackground().
  if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
  if (pBackground) {
    if (bTransparencyEnabled)
      pBackground->drawTransparent(context, size);
    else
      pBackground->draw(context, size);
  }
  setDirty(false);
}

void CView::mouse(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {}
void CView::onMouseMoved(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {}
void CView::onMouseUp(CDrawContext* /*context*/, CPoint& /*where*/, long /*buttons*/) {}
bool CView::onKeyDown(VstKeyCode& /*key*/) { return false; }

void CView::setBackground(CBitmap* background) {
  if (background == pBackground) return;
  // The new bitmap is held before the old one is released, since that release may delete objects.
  if (background) background->remember();
  if (pBackground) pBackground->forget();
  pBackground = background;
  setDirty();
}
