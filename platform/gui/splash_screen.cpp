/*
 * A left click on the hotspot sets its value to 1 and hands the frame a new modal view with the
 * picture. A left click on that view calls back unSplash(), which resets the value, and then takes
 * the view off the frame. The view keeps a plain pointer to its hotspot, so the hotspot must
 * outlive it.
 */
#include "platform/gui/splash_screen.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

namespace {

// The picture shown by the stock hotspot; closes on a left click.
class CDefaultSplashView : public CView {
 public:
  CDefaultSplashView(const CRect& size, CSplashScreen* hotspot) : CView(size), hotspot(hotspot) {
    setBackground(hotspot->getBackground());
  }
  void draw(CDrawContext* context) override {
    if (pBackground) pBackground->draw(context, size, hotspot->getOffset());
    setDirty(false);
  }
  void mouse(CDrawContext* context, CPoint& /*where*/, long buttons) override {
    if (!(buttons & kLButton)) return;
    // Fetched before unSplash() runs the listener. forget() comes last because it may delete this
    // view.
    CFrame* frame = getFrame();
    hotspot->unSplash(context);
    if (!frame) return;
    frame->setDirty(true);
    frame->setModalView(nullptr);
    forget();
  }

 private:
  CSplashScreen* hotspot;
};

}  // namespace

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                             const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), offset(offset) {}

void CSplashScreen::draw(CDrawContext* /*context*/) { setDirty(false); }

void CSplashScreen::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  value = value == 0.0f ? 1.0f : 0.0f;
  if (value == 0.0f || !pParentFrame) return;
  CView* view = new CDefaultSplashView(toDisplay, this);
  if (pParentFrame->setModalView(view)) {
    if (listener) listener->valueChanged(context, this);
  } else {
    // The frame refused the view: it is released here, and the value falls back without a call to
    // the listener.
    view->forget();
    value = 0.0f;
  }
  setDirty();
}

void CSplashScreen::unSplash(CDrawContext* context) {
  // Already closed: the listener is not told twice.
  if (value == 0.0f) return;
  value = 0.0f;
  if (listener) listener->valueChanged(context, this);
}
