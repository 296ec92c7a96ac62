// A hotspot that opens a picture over the panel as the frame's modal view; a
// click on the picture closes it. The value is 1 while the picture shows.
#pragma once

#include "platform/gui/control.h"

class CSplashScreen : public CControl {
 public:
  // `toDisplay`: where the picture shows, frame coordinates; `offset`: its source
  // offset in the bitmap.
  CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
                const CPoint& offset = CPoint(0, 0));

  // The hotspot itself draws nothing.
  void draw(CDrawContext* context) override;
  // Left click: toggles the value and shows the picture when it becomes 1.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  // Closes: value 0, and the listener hears of it.
  virtual void unSplash(CDrawContext* context = nullptr);

  const CRect& getDisplayRect() const { return toDisplay; }
  const CPoint& getOffset() const { return offset; }

 protected:
  CRect toDisplay;
  CPoint offset;
};
