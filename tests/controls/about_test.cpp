/*
 * Drives the about hotspot through a headless panel and checks what opens and closes its screen,
 * what the listener hears and which pixels result. Each test starts from a freshly drawn, closed
 * panel. Clicks go through the panel's frame, so once the screen is the modal view they reach it
 * instead of the views underneath. Flat, distinct colours for panel, picture and bar let a single
 * pixel tell which of them is showing.
 */
#include "controls/about.h"

#include <gtest/gtest.h>

#include "platform/gui/draw_context.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::CountingView;
using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

constexpr CColor kPanel{60, 58, 52, 255};
constexpr CColor kAboutPicture{22, 30, 48, 255};

// The hotspot over the title as the editor places it, and a stand-in for a
// preset-bar control below the about screen's rectangle.
class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = qvtest::makeFilled(400, 309, kPanel);
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309), background);
    // The panel holds its own reference by now, so the creator's one is dropped; the same goes for
    // `picture` below.
    background->forget();
    CBitmap* picture = qvtest::makeFilled(400, 276, kAboutPicture);
    about = new CAbout(CRect(96, 22, 304, 46), &listener, 13, picture, CRect(0, 0, 400, 276), CPoint(0, 0));
    picture->forget();
    panel->add(about);
    // Its top, 285, lies below the screen's bottom edge at 276, so the bar stays visible while the
    // screen is open.
    bar = new CountingView(CRect(10, 285, 60, 305), kRedCColor);
    panel->add(bar);
    panel->update();
  }

  // Open means both signs agree: the control's value is non-zero and the frame has a modal view.
  bool isOpen() const { return about->getValue() != 0.0f && panel->frame()->getModalView() != nullptr; }

  // Declared before `panel` so that it is destroyed after it, as the hotspot keeps a pointer to
  // this listener.
  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  CAbout* about = nullptr;
  CountingView* bar = nullptr;
};

TEST_F(AboutTest, HotspotDrawsNothing) {
  for (long h = 96; h < 304; h += 7) EXPECT_EQ(panel->surface().color(h, 30), kPanel);
}

TEST_F(AboutTest, LeftClickOpensTheScreenAsModalView) {
  panel->click(200, 30);
  EXPECT_TRUE(isOpen());
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].kind, ListenerCall::kValueChanged);
  EXPECT_EQ(listener.calls[0].tag, 13);
  EXPECT_EQ(panel->surface().color(5, 5), kAboutPicture);
  EXPECT_EQ(panel->surface().color(395, 270), kAboutPicture);
  EXPECT_EQ(panel->surface().color(20, 295), kRedCColor);  // below the screen the panel stays
  panel->savePng("about_open");
}

TEST_F(AboutTest, RightClickOnTheHotspotDoesNothing) {
  panel->click(200, 30, kRButton);
  EXPECT_FALSE(isOpen());
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(AboutTest, ShiftClickOpensWhenTheListenerDeclinesModifiers) {
  panel->click(200, 30, kLButton | kShift);
  EXPECT_TRUE(isOpen());
  // The listener is asked about the modifier first, and the value change follows only because it
  // declined.
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[0].kind, ListenerCall::kModifierClicked);
  EXPECT_EQ(listener.calls[1].kind, ListenerCall::kValueChanged);
}

TEST_F(AboutTest, ModifierClickTakenByTheListenerOpensNothing) {
  listener.modifierAnswer = 1;
  panel->click(200, 30, kLButton | kControl);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 0);
}

TEST_F(AboutTest, WhileOpenOnlyTheScreenGetsTheMouse) {
  panel->click(200, 30);
  panel->click(20, 295, kRButton);  // on the preset bar, right button
  EXPECT_EQ(bar->presses, 0);
  EXPECT_TRUE(isOpen());
  panel->click(200, 30, kRButton);  // right click on the screen
  EXPECT_TRUE(isOpen());
  panel->click(20, 295);  // a left click anywhere closes; the bar never hears it
  EXPECT_EQ(bar->presses, 0);
  EXPECT_FALSE(isOpen());
  panel->click(20, 295);  // closed: the bar reacts again
  EXPECT_EQ(bar->presses, 1);
}

TEST_F(AboutTest, LeftClickClosesAndRedrawsThePanel) {
  panel->click(200, 30);
  // Drops the report and the invalid area left by opening, so the checks below see the close
  // alone.
  listener.calls.clear();
  panel->window()->clearInvalid();
  panel->click(100, 100);
  EXPECT_FLOAT_EQ(about->getValue(), 0.0f);
  EXPECT_EQ(panel->frame()->getModalView(), nullptr);
  ASSERT_EQ(listener.calls.size(), 1u);  // unSplash reports the close
  EXPECT_EQ(listener.calls[0].tag, 13);
  EXPECT_FLOAT_EQ(listener.calls[0].value, 0.0f);
  // The whole panel is invalidated, all 309 rows, though the screen covers only 276.
  EXPECT_EQ(panel->window()->invalidArea, CRect(0, 0, 400, 309));
  EXPECT_EQ(panel->surface().color(5, 5), kPanel);
  // And it opens again.
  panel->click(200, 30);
  EXPECT_TRUE(isOpen());
}

TEST_F(AboutTest, VersionLineIsDrawnInItsRectangle) {
  panel->click(200, 30);
  // The same line drawn on its own over the picture colour.
  PixelSurface expected(400, 276, kAboutPicture);
  CDrawContext context(&expected);
  context.setFont(kNormalFont);
  context.setFontColor(CColor{200, 200, 200, 255});
  context.drawString("v. 1.1.2", CRect(299, 70, 340, 81), false, kLeftText);
  long ink = 0;
  for (long v = 0; v < 276; ++v) {
    for (long h = 0; h < 400; ++h) {
      // An assertion rather than an expectation, so a mismatch stops at the first pixel instead of
      // reporting up to 400 x 276 of them.
      ASSERT_EQ(panel->surface().pixel(h, v), expected.pixel(h, v)) << h << "," << v;
      if (expected.color(h, v) != kAboutPicture) {
        ++ink;
        EXPECT_TRUE(CSplashScreenMyView::versionRect().pointInside(CPoint(h, v))) << h << "," << v;
      }
    }
  }
  // Guards against both pictures matching merely because no text was drawn in either.
  EXPECT_GT(ink, 40);  // eight characters of 12 px text
  EXPECT_STREQ(CSplashScreenMyView::kVersionText, "v. 1.1.2");
}

TEST_F(AboutTest, StaysClosedWhenAnotherModalViewShows) {
  auto* other = new CountingView(CRect(0, 0, 10, 10), kBlueCColor);
  ASSERT_TRUE(panel->frame()->setModalView(other));
  CDrawContext context(nullptr);
  CPoint where(200, 30);
  // Called directly, because a click through the frame would go to the other modal view and never
  // reach the hotspot.
  about->mouse(&context, where, kLButton);
  EXPECT_FLOAT_EQ(about->getValue(), 0.0f);
  EXPECT_EQ(panel->frame()->getModalView(), other);
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), 0);
}

TEST_F(AboutTest, ClosingThePanelWithTheScreenOpenReleasesTheScreen) {
  CBitmap* picture = about->getBackground();
  // Keeps the bitmap alive after the panel is gone, so its count can still be read. The hotspot's
  // reference and this one make 2, and opening the screen adds the third.
  picture->remember();
  panel->click(200, 30);
  ASSERT_TRUE(isOpen());
  EXPECT_EQ(picture->getNbReference(), 3);  // ours, the hotspot's, the screen's
  // Destroys the hotspot too, so `about` must not be used from here on.
  panel.reset();
  EXPECT_EQ(picture->getNbReference(), 1);
  picture->forget();
}

}  // namespace
