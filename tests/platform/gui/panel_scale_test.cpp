// Panel sizes in the toolkit: logical to window pixels and back, pictures made
// for a size, drawing through a scaled context and what desktops publish.
#include <gtest/gtest.h>

#include "platform/gui/bitmap.h"
#include "platform/gui/bitmap_scaling.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/panel_scale.h"
#include "platform/gui/screen_scale.h"

namespace {

using namespace qv::gui;

TEST(PanelScale, EveryWindowPixelMapsBackToTheLogicalPixelDrawnOnIt) {
  // Negative pixels too: the mouse left of the window during a drag.
  for (int percent : kPanelScales) {
    for (long d = -300; d < 1300; ++d) {
      const long x = toLogical(d, percent);
      EXPECT_LE(toDevice(x, percent), d) << percent << " % pixel " << d;
      EXPECT_GT(toDevice(x + 1, percent), d) << percent << " % pixel " << d;
    }
    for (long x = -100; x < 500; ++x) EXPECT_EQ(toLogical(toDevice(x, percent), percent), x) << percent << " % " << x;
  }
}

TEST(PanelScale, PanelRectangleIsRoundedScale) {
  struct Case {
    int percent;
    long width, height;
  };
  const Case cases[] = {{100, 400, 309}, {125, 500, 386}, {150, 600, 464}, {175, 700, 541}, {200, 800, 618}};
  for (const Case& c : cases) {
    EXPECT_EQ(toDevice(400, c.percent), c.width) << c.percent;
    EXPECT_EQ(toDevice(309, c.percent), c.height) << c.percent;
  }
}

TEST(PanelScale, ScreenFactorsRoundToTheNearestSize) {
  struct Case {
    double factor;
    int percent;
  };
  const Case cases[] = {{1.0, 100}, {0.5, 100}, {1.1, 100}, {1.2, 125}, {1.25, 125}, {1.4, 150}, {1.5, 150},
                        {1.7, 175}, {1.9, 200}, {2.0, 200}, {3.0, 200}, {0.0, 100}, {144.0 / 96.0, 150}};
  for (const Case& c : cases) EXPECT_EQ(nearestPanelScale(c.factor), c.percent) << c.factor;
}

TEST(PanelScale, DesktopScaleFromXResourcesAndGdk) {
  struct Case {
    const char* resources;
    double dpi;
  };
  const Case cases[] = {{"Xft.dpi:\t144\n", 144.0},
                        {"Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192.0},
                        {"Xft.dpi: 120", 120.0},
                        {"Xft.antialias:\t1\n", 0.0},
                        {"Xft.dpi:\tlarge\n", 0.0},
                        {"Xft.dpi:\t-96\n", 0.0},
                        {"MyXft.dpi:\t144\n", 0.0},
                        {"", 0.0},
                        {nullptr, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(xftDpiFrom(c.resources), c.dpi) << (c.resources ? c.resources : "(null)");
  EXPECT_EQ(gdkScaleFrom("2"), 2.0);
  EXPECT_EQ(gdkScaleFrom("1"), 1.0);
  EXPECT_EQ(gdkScaleFrom("0"), 0.0);
  EXPECT_EQ(gdkScaleFrom("1.5"), 0.0);
  EXPECT_EQ(gdkScaleFrom(""), 0.0);
  EXPECT_EQ(gdkScaleFrom(nullptr), 0.0);
}

// ---- pictures for a size ----

// A strip of `frames` frames, each w x h of one colour but for a white first
// row (the edge a neighbouring frame must not take).
PixelSurface strip(long frames, long w, long h) {
  PixelSurface s(w, frames * h);
  for (long f = 0; f < frames; ++f) {
    s.fill(CRect(0, f * h, w, (f + 1) * h), CColor{uint8_t(40 * f), 80, 160, 255});
    s.fill(CRect(0, f * h, w, f * h + 1), kWhiteCColor);
  }
  return s;
}

TEST(BitmapScaling, FramesAreResampledEachOnItsOwn) {
  const PixelSurface source = strip(3, 8, 8);
  // 8 rows into 10 and into 5: the last row of each frame is its own colour
  // (no row of the next frame's white edge averaged in).
  for (long rows : {10L, 5L, 3L}) {
    const PixelSurface out = resampleFrames(source, 3, 10, rows);
    ASSERT_EQ(out.getHeight(), 3 * rows);
    for (long f = 0; f < 3; ++f) {
      const CColor last = out.color(4, (f + 1) * rows - 1);
      EXPECT_EQ(last.red, 40 * f) << rows << " rows, frame " << f;
      EXPECT_EQ(last.green, 80);
    }
  }
  EXPECT_FALSE(resampleFrames(source, 5, 10, 10).isValid());  // 24 rows are not 5 frames
  EXPECT_FALSE(resampleFrames(source, 3, 0, 10).isValid());
}

TEST(BitmapScaling, HalvingAveragesTwoByTwoAndThreeQuartersWeighsByArea) {
  PixelSurface checker(4, 4);
  for (long y = 0; y < 4; ++y)
    for (long x = 0; x < 4; ++x) checker.setPixel(x, y, (x + y) % 2 ? kWhiteCColor : kBlackCColor);
  const PixelSurface half = resampleFrames(checker, 1, 2, 2);
  for (long y = 0; y < 2; ++y)
    for (long x = 0; x < 2; ++x) EXPECT_EQ(half.color(x, y).red, 128) << x << ", " << y;
  // A column 0 black, 1..3 white row into 3 pixels: the first covers 4/3
  // source pixels, one of them black.
  PixelSurface row(4, 1, kWhiteCColor);
  row.setPixel(0, 0, kBlackCColor);
  const PixelSurface three = resampleFrames(row, 1, 3, 1);
  EXPECT_EQ(three.color(0, 0).red, 64);  // 255 * (1/3) / (4/3)
  EXPECT_EQ(three.color(1, 0).red, 255);
}

TEST(BitmapScaling, ABitmapWithoutLargeArtworkIsEnlargedFromItsPixels) {
  qv::resources::Pixels picture;
  picture.width = 2;
  picture.height = 2;
  picture.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  CBitmap* bitmap = new CBitmap(picture);
  const PixelSurface& big = bitmap->surfaceFor(200);
  ASSERT_EQ(big.getWidth(), 4);
  ASSERT_EQ(big.getHeight(), 4);
  EXPECT_EQ(big.color(1, 1).red, 255);
  EXPECT_EQ(big.color(2, 1).green, 255);
  EXPECT_EQ(big.color(3, 3).blue, 255);
  EXPECT_EQ(&bitmap->surfaceFor(100), &bitmap->getSurface());
  // 125 %: a 2-pixel picture needs 3 pixels (2.5 rounded up).
  EXPECT_EQ(bitmap->surfaceFor(125).getWidth(), 3);
  bitmap->forget();
}

TEST(BitmapScaling, APictureBetweenTwoPixelsIsMadeForItsPlace) {
  // One black pixel, then white, drawn at panel x 1 of a 150 % panel: x 1 lies
  // at 1.5 window pixels, and pixel 2 of the window covers the picture's
  // [1/3, 1) (all black), pixel 3 its [1, 5/3) (all white). A picture made for
  // x 0 would give pixel 3 a black third.
  qv::resources::Pixels picture;
  picture.width = 4;
  picture.height = 1;
  picture.rgb.assign(4 * 3, 255);
  picture.rgb[0] = picture.rgb[1] = picture.rgb[2] = 0;
  CBitmap* bitmap = new CBitmap(picture);
  PixelSurface target(12, 3, CColor{9, 9, 9, 255});
  CDrawContext context(&target, 150);
  bitmap->draw(&context, CRect(1, 0, 5, 1));
  EXPECT_EQ(target.color(1, 0).red, 9);  // left of it
  EXPECT_EQ(target.color(2, 0).red, 0);
  EXPECT_EQ(target.color(3, 0).red, 255);
  EXPECT_EQ(target.color(7, 0).red, 255);
  EXPECT_EQ(target.color(8, 0).red, 9);  // x 5 starts at window pixel 8
  // At x 2 (3 window pixels, on the grid) the black pixel covers 1.5 pixels.
  PixelSurface onGrid(12, 3, CColor{9, 9, 9, 255});
  CDrawContext gridContext(&onGrid, 150);
  bitmap->draw(&gridContext, CRect(2, 0, 6, 1));
  EXPECT_EQ(onGrid.color(3, 0).red, 0);
  EXPECT_EQ(onGrid.color(4, 0).red, 128);
  EXPECT_EQ(onGrid.color(5, 0).red, 255);
  bitmap->forget();
}

// ---- drawing through a scaled context ----

TEST(ScaledDrawing, RectanglesLinesAndBitmapsLandOnTheSizesPixels) {
  for (int percent : kPanelScales) {
    SCOPED_TRACE(percent);
    PixelSurface surface(toDevice(40, percent), toDevice(40, percent));
    CDrawContext context(&surface, percent);
    context.setFillColor(kWhiteCColor);
    context.fillRect(CRect(5, 7, 13, 21));
    const CRect device = toDevice(CRect(5, 7, 13, 21), percent);
    long white = 0;
    for (long y = 0; y < surface.getHeight(); ++y)
      for (long x = 0; x < surface.getWidth(); ++x) {
        const bool inside = device.pointInside(CPoint(x, y));
        EXPECT_EQ(surface.pixel(x, y) == 0xffffffu, inside) << x << ", " << y;
        white += inside;
      }
    EXPECT_EQ(white, device.width() * device.height());

    // A one-pixel line is as thick as a panel pixel at the size.
    PixelSurface lines(toDevice(40, percent), toDevice(40, percent));
    CDrawContext pen(&lines, percent);
    pen.setFrameColor(kWhiteCColor);
    pen.moveTo(CPoint(2, 10));
    pen.lineTo(CPoint(30, 10));
    long thick = 0;
    for (long y = 0; y < lines.getHeight(); ++y) thick += lines.pixel(toDevice(15, percent), y) == 0xffffffu;
    EXPECT_EQ(thick, toDevice(1, percent));
    EXPECT_EQ(lines.pixel(toDevice(15, percent), toDevice(10, percent)), 0xffffffu);

    // A bitmap drawn at an offset shows its picture for the size.
    qv::resources::Pixels picture;
    picture.width = 4;
    picture.height = 4;
    picture.rgb.assign(4 * 4 * 3, 0);
    for (int i = 0; i < 4 * 4; ++i) picture.rgb[size_t(i) * 3] = uint8_t(i < 8 ? 10 : 250);  // top half dark
    CBitmap* bitmap = new CBitmap(picture);
    PixelSurface target(toDevice(20, percent), toDevice(20, percent));
    CDrawContext blit(&target, percent);
    bitmap->draw(&blit, CRect(6, 6, 10, 10), CPoint(0, 0));
    EXPECT_EQ(target.color(toDevice(7, percent), toDevice(6, percent)).red, 10);
    EXPECT_EQ(target.color(toDevice(7, percent), toDevice(9, percent)).red, 250);
    EXPECT_EQ(target.pixel(toDevice(10, percent), toDevice(7, percent)), 0u);  // nothing right of it
    bitmap->forget();
  }
}

}  // namespace
