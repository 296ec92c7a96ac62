/*
 * Opens and closes the about screen from mouse clicks. A left click on the hotspot flips its value
 * to 1 and hands the frame a new modal view, which shares the hotspot's bitmap by reference count.
 * A left click on that view calls back into the hotspot, takes the view off the frame and drops
 * its reference.
 */
#include "controls/about.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

// ---- CAbout ----

CAbout::CAbout(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
               const CPoint& offset)
    : CSplashScreen(size, listener, tag, background, toDisplay, offset) {}

void CAbout::draw(CDrawContext* /*context*/) { setDirty(false); }

void CAbout::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  // Asked before the left button is tested, so a modified click with another button reaches the
  // listener too; a nonzero answer consumes the click.
  if (listener && (buttons & (kShift | kControl | kAlt | kApple)))
    if (listener->controlModifierClicked(context, this, buttons) != 0) return;
  if (!(buttons & kLButton)) return;
  value = value == 0.0f ? 1.0f : 0.0f;
  // A click while the value was still 1 only resets it; no second view is made.
  if (value == 0.0f) return;
  auto* view = new CSplashScreenMyView(toDisplay, this);
  if (pParentFrame && pParentFrame->setModalView(view)) {
    if (listener) listener->valueChanged(context, this);
  } else {
    // No frame to show it in, or another modal view: the screen stays closed.
    view->forget();
    value = 0.0f;
  }
  setDirty(true);
}

// ---- CSplashScreenMyView ----

CSplashScreenMyView::CSplashScreenMyView(const CRect& size, CAbout* about)
    : CView(size), about(about), bitmap(about ? about->getBackground() : nullptr) {
  if (bitmap) bitmap->remember();
  if (about) bTransparencyEnabled = about->getTransparency();
  setDirty(true);
}

CSplashScreenMyView::~CSplashScreenMyView() {
  if (bitmap) bitmap->forget();
}

void CSplashScreenMyView::draw(CDrawContext* context) {
  if (bitmap) {
    const CPoint source = about ? about->getOffset() : CPoint(0, 0);
    if (bTransparencyEnabled)
      bitmap->drawTransparent(context, size, source);
    else
      bitmap->draw(context, size, source);
  }
  context->setFont(kNormalFont);
  context->setFontColor(kVersionColor);
  context->drawString(kVersionText, versionRect(), false, kLeftText);
  setDirty(false);
}

void CSplashScreenMyView::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!(buttons & kLButton)) return;
  // Fetched before the hotspot and the frame are told to close.
  CFrame* frame = getFrame();
  if (about) about->unSplash(context);
  if (frame) {
    frame->setDirty(true);
    frame->setModalView(nullptr);
  }
  // Must stay last: it may delete this view.
  forget();
}
