// The about screen: CAbout is an invisible hotspot over the panel's title; a
// left click shows CSplashScreenMyView (the about bitmap with the version line)
// as the frame's modal view, and a left click on that view closes it.
#pragma once

#include "engine/identity.h"
#include "platform/gui/splash_screen.h"

class CAbout : public CSplashScreen {
 public:
  CAbout(const CRect& size, CControlListener* listener, long tag, CBitmap* background, const CRect& toDisplay,
         const CPoint& offset);

  // Draws nothing: the panel's background shows through the hotspot.
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
};

class CSplashScreenMyView : public CView {
 public:
  static constexpr const char* kVersionText = "v. " QV_VERSION_STRING;  // kIdentity.version
  static constexpr CColor kVersionColor{200, 200, 200, 255};
  // Where the version line is drawn, frame coordinates.
  static CRect versionRect() { return CRect(299, 70, 340, 81); }

  // Takes one reference on the hotspot's bitmap and its transparency setting.
  CSplashScreenMyView(const CRect& size, CAbout* about);
  ~CSplashScreenMyView() override;

  void draw(CDrawContext* context) override;
  // Left click: closes the screen and releases the view.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;

 private:
  CAbout* about;
  CBitmap* bitmap;
};
