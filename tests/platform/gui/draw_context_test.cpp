/*
 * Draws single primitives into small pixel surfaces held in memory and reads the result back pixel
 * by pixel. The usual path is to make a PixelSurface, wrap it in a CDrawContext, set colour,
 * offset or clip, draw, then count or sample pixels. The context works through a pointer to the
 * surface, so the surface is declared first and outlives it. Rectangles are half-open: left and
 * top belong to them, right and bottom do not. Bitmaps are reference counted and are given back
 * with forget().
 */
#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>

#include "platform/gui/bitmap.h"
#include "platform/gui/font.h"

namespace {

constexpr CColor kInk{250, 10, 10, 255};

// Scans row by row from the top, left to right, so front() is the first inked pixel of the highest
// row and back() the last of the lowest; the clip test relies on that order. Exact matches only:
// pixels blended by anti-aliasing are not found.
std::vector<CPoint> inkedPixels(const PixelSurface& s, CColor ink) {
  std::vector<CPoint> out;
  for (long v = 0; v < s.getHeight(); ++v)
    for (long h = 0; h < s.getWidth(); ++h)
      if (s.color(h, v) == ink) out.push_back(CPoint(h, v));
  return out;
}

struct LineCase {
  CPoint from;
  CPoint to;
  long pixels;  // the end point is not set
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, LineToLeavesOutTheEndPoint) {
  PixelSurface s(40, 40);
  CDrawContext c(&s);
  c.setFrameColor(kInk);
  c.moveTo(GetParam().from);
  c.lineTo(GetParam().to);
  const std::vector<CPoint> inked = inkedPixels(s, kInk);
  EXPECT_EQ(long(inked.size()), GetParam().pixels);
  EXPECT_EQ(s.color(GetParam().from.h, GetParam().from.v), kInk);
  EXPECT_NE(s.color(GetParam().to.h, GetParam().to.v), kInk);
  // The pen rests on the end point although that pixel is unset, so a following line starts there
  // and closes the gap.
  EXPECT_EQ(c.getPenPosition(), GetParam().to);
}

// The expected count is the longer of the two axis distances: {30, 2} to {20, 32} goes 10 across
// and 30 down, so 30 pixels.
INSTANTIATE_TEST_SUITE_P(Directions, Lines,
                         ::testing::Values(LineCase{{2, 5}, {12, 5}, 10}, LineCase{{12, 5}, {2, 5}, 10},
                                           LineCase{{20, 30}, {20, 3}, 27}, LineCase{{1, 1}, {11, 11}, 10},
                                           LineCase{{30, 2}, {20, 32}, 30}));

TEST(DrawContext, ZeroLengthLineSetsNothing) {
  PixelSurface s(10, 10);
  CDrawContext c(&s);
  c.setFrameColor(kInk);
  c.moveTo(CPoint(4, 4));
  // Start and end are the same pixel here, and leaving out the end wins over setting the start.
  c.lineTo(CPoint(4, 4));
  EXPECT_TRUE(inkedPixels(s, kInk).empty());
}

TEST(DrawContext, OffsetAndClipApplyToEveryPrimitive) {
  PixelSurface s(50, 50);
  CDrawContext c(&s);
  c.setOffset(CPoint(10, 20));
  c.setClipRect(CRect(0, 0, 5, 5));  // surface 10..15, 20..25
  c.setFillColor(kInk);
  // Reaches past the clip on all four sides, so the 25 pixels found are the clip's 5 x 5 and not
  // the size of the fill.
  c.fillRect(CRect(-10, -10, 30, 30));
  const std::vector<CPoint> inked = inkedPixels(s, kInk);
  ASSERT_EQ(inked.size(), 25u);
  EXPECT_EQ(inked.front(), CPoint(10, 20));
  EXPECT_EQ(inked.back(), CPoint(14, 24));
  CRect clip;
  // The clip is answered in the offset coordinates it was set in, not in surface pixels.
  EXPECT_EQ(c.getClipRect(clip), CRect(0, 0, 5, 5));
}

TEST(DrawContext, FramedRectangleCoversItsEdgesOnly) {
  PixelSurface s(20, 20);
  CDrawContext c(&s);
  c.setFrameColor(kInk);
  c.drawRect(CRect(2, 3, 8, 7));
  // The rectangle is 6 x 4: two rows of 6, plus two columns of the 2 rows between them, so that
  // corners count once: 16.
  EXPECT_EQ(inkedPixels(s, kInk).size(), size_t(2 * 6 + 2 * 2));
  EXPECT_EQ(s.color(2, 3), kInk);
  EXPECT_EQ(s.color(7, 6), kInk);
  EXPECT_NE(s.color(8, 7), kInk);
  EXPECT_NE(s.color(4, 5), kInk);
}

TEST(DrawContext, BitmapCopiesFromItsSourceOffsetAndDropsTheTransparentColour) {
  qv::resources::Pixels picture;
  picture.width = 4;
  picture.height = 2;
  // Row 0: red, green, magenta, blue. Row 1: white x4.
  picture.rgb = {255, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  auto* bitmap = new CBitmap(picture);
  ASSERT_TRUE(bitmap->isLoaded());
  EXPECT_EQ(bitmap->getWidth(), 4);
  PixelSurface s(10, 10, kBlackCColor);
  CDrawContext c(&s);
  // The point is where reading starts in the picture: target column 1 shows source column 1, and a
  // width of 3 stops before column 4.
  bitmap->draw(&c, CRect(1, 1, 4, 2), CPoint(1, 0));  // green, magenta, blue
  EXPECT_EQ(s.color(1, 1), kGreenCColor);
  EXPECT_EQ(s.color(2, 1), kMagentaCColor);
  EXPECT_EQ(s.color(3, 1), kBlueCColor);
  EXPECT_EQ(s.color(4, 1), kBlackCColor);
  // Without a source point reading starts at the picture's top left, so surface row 5 is picture
  // row 0 and row 6 is row 1.
  bitmap->drawTransparent(&c, CRect(0, 5, 4, 7));
  EXPECT_EQ(s.color(0, 5), kRedCColor);
  EXPECT_EQ(s.color(2, 5), kBlackCColor);  // magenta left out
  EXPECT_EQ(s.color(3, 6), kWhiteCColor);
  bitmap->forget();
}

TEST(DrawContext, MalformedPictureGivesAnEmptyBitmap) {
  qv::resources::Pixels picture;
  picture.width = 10;
  picture.height = 10;
  // 10 x 10 pixels at three bytes each need 300 bytes. The object is still made, and drawing it
  // must leave the target as it was.
  picture.rgb.resize(20);  // far too short
  auto* bitmap = new CBitmap(picture);
  EXPECT_FALSE(bitmap->isLoaded());
  PixelSurface s(4, 4, kBlackCColor);
  CDrawContext c(&s);
  bitmap->draw(&c, CRect(0, 0, 4, 4));
  EXPECT_EQ(s.color(1, 1), kBlackCColor);
  bitmap->forget();
}

TEST(DrawContext, OffscreenCopiesIntoTheTargetAtItsOffset) {
  COffscreenContext off(40, 30, kBlackCColor);
  ASSERT_TRUE(off.isValid());
  off.setFillColor(kInk);
  off.fillRect(CRect(10, 10, 20, 20));
  PixelSurface target(60, 60, kWhiteCColor);
  CDrawContext c(&target);
  c.setOffset(CPoint(5, 7));
  // The rectangle is in the target context's coordinates: (10, 10) plus the offset (5, 7) lands on
  // (15, 17), and 10 x 5 pixels give 50. The point is in the offscreen picture's own coordinates.
  off.copyFrom(&c, CRect(10, 10, 20, 15), CPoint(10, 10));
  EXPECT_EQ(inkedPixels(target, kInk).size(), 50u);
  EXPECT_EQ(target.color(15, 17), kInk);
  EXPECT_EQ(target.color(24, 21), kInk);
  EXPECT_EQ(target.color(15, 22), kWhiteCColor);
}

// Leftmost and rightmost inked column of the text drawn into `area`.
std::pair<long, long> textSpan(CHoriTxtAlign align, CFont font, const CRect& area, PixelSurface& s) {
  CDrawContext c(&s);
  c.setFont(font);
  c.setFontColor(kBlackCColor);
  c.drawString("Ratio 10:1", area, false, align);
  // -1 stands for no text found, so callers test it before comparing positions. Columns are the
  // outer loop: the first hit is the leftmost, and later hits can only move `last` to the right.
  // The surface must start out white.
  long first = -1, last = -1;
  for (long h = 0; h < s.getWidth(); ++h)
    for (long v = 0; v < s.getHeight(); ++v)
      if (s.color(h, v) != kWhiteCColor) {
        if (first < 0) first = h;
        last = h;
      }
  return {first, last};
}

TEST(DrawContext, TextIsAntiAliasedAndAligned) {
  const CRect area(10, 5, 190, 25);
  PixelSurface left(200, 30, kWhiteCColor), centre(200, 30, kWhiteCColor), right(200, 30, kWhiteCColor);
  const auto l = textSpan(kLeftText, kNormalFont, area, left);
  const auto m = textSpan(kCenterText, kNormalFont, area, centre);
  const auto r = textSpan(kRightText, kNormalFont, area, right);
  ASSERT_GE(l.first, 0);
  // Ink need not begin exactly at a glyph's origin, hence the tolerance of 2. The area's columns
  // run from 10 to 189 and its middle is 100.
  EXPECT_LE(std::abs(l.first - 10), 2);
  EXPECT_LE(std::abs(r.second - 189), 2);
  EXPECT_LE(std::abs((m.first + m.second) / 2 - 100), 2);
  EXPECT_EQ(l.second - l.first, r.second - r.first);
  // Grey levels between ink and paper: anti-aliasing.
  bool grey = false;
  for (long h = 0; h < 200 && !grey; ++h)
    for (long v = 0; v < 30; ++v) {
      const CColor p = left.color(h, v);
      // Black text on white paper: a red value well between 0 and 255 can only be a blend of both.
      if (p.red > 40 && p.red < 215) grey = true;
    }
  EXPECT_TRUE(grey);
  // Nothing outside the rectangle.
  for (long h = 0; h < 200; ++h) {
    EXPECT_EQ(left.color(h, 2), kWhiteCColor);
    EXPECT_EQ(left.color(h, 27), kWhiteCColor);
  }
}

TEST(DrawContext, SmallFontIsNarrowerThanNormal) {
  // Measuring needs a font but no surface, so the context gets none.
  CDrawContext c(nullptr);
  c.setFont(kNormalFont);
  EXPECT_EQ(c.getFontSize(), 12);
  const long normal = c.getStringWidth("Compression");
  c.setFont(kNormalFontSmall);
  const long small = c.getStringWidth("Compression");
  EXPECT_GT(normal, 50);  // Arial metrics at 12 px: about 66 px
  EXPECT_LT(normal, 80);
  EXPECT_LT(small, normal);
  EXPECT_EQ(c.getStringWidth(""), 0);
}

TEST(DrawContext, OpaqueTextFillsItsRectangle) {
  PixelSurface s(60, 20, kBlackCColor);
  CDrawContext c(&s);
  c.setFillColor(kWhiteCColor);
  c.setFontColor(kInk);
  c.drawString("A", CRect(5, 2, 55, 18), true, kCenterText);
  EXPECT_EQ(s.color(6, 3), kWhiteCColor);
  EXPECT_EQ(s.color(4, 3), kBlackCColor);
  long reddish = 0;  // ink blended over the white fill
  for (long v = 2; v < 18; ++v)
    for (long h = 5; h < 55; ++h) {
      const CColor p = s.color(h, v);
      // Ink over white keeps red near 250 while green falls from 255 towards 10, so this picks
      // text pixels and skips the plain fill.
      if (p.red > 200 && p.green < 180) ++reddish;
    }
  EXPECT_GT(reddish, 5);
}

}  // namespace
