/*
 * Draws the meter on a headless 400 by 309 panel with flat-colour bitmaps and reads pixels back,
 * so one colour tells whether the panel, face, overlay or needle is at a point. SetUp leaves the
 * meter drawn at value 1. The tests then set a value or send a click, call panel->update() where
 * the picture matters, and look at the surface, the window's invalidations or the calls the
 * listener recorded.
 */
#include "controls/old_vu_meter2.h"

#include <gtest/gtest.h>

#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

// These three must differ from one another and from COldVuMeter2::kNeedleColor, because the pixel
// checks compare exact colours.
constexpr CColor kPanel{40, 40, 44, 255};
constexpr CColor kFace{236, 230, 212, 255};
constexpr CColor kOverlay{10, 200, 10, 255};

// The meter as the editor places it, on a plain panel.
class MeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = qvtest::makeFilled(400, 309, kPanel);
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309), background);
    background->forget();
    CBitmap* face = qvtest::makeFilled(100, 43, kFace);
    CBitmap* overlay = qvtest::makeFilled(113, 46, kOverlay);
    meter = new COldVuMeter2(CRect(150, 66, 250, 109), &listener, overlay, 143, 110, 200, 155, 3.0f, 86.0f, face);
    face->forget();
    overlay->forget();
    // The value is set before the first update, so a test starts with the needle drawn at the
    // right end and nothing left to redraw.
    meter->setDefaultValue(1.0f);
    meter->setValue(1.0f);
    panel->add(meter);
    panel->update();
  }

  CColor at(long h, long v) const { return panel->surface().color(h, v); }
  bool isNeedle(long h, long v) const { return at(h, v) == COldVuMeter2::kNeedleColor; }
  // Needle pixels in one row of the face.
  std::vector<long> needleColumns(long v) const {
    std::vector<long> out;
    for (long h = 150; h < 250; ++h)
      if (isNeedle(h, v)) out.push_back(h);
    return out;
  }

  // Declared before the panel, so it is destroyed after it: the meter in the panel holds a pointer
  // to this listener.
  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  COldVuMeter2* meter = nullptr;
};

TEST_F(MeterTest, TakesTag14AndFaceRectFromTheFaceBitmap) {
  EXPECT_EQ(meter->getTag(), 14);
  EXPECT_EQ(meter->getFaceRect(), CRect(150, 66, 250, 109));
}

TEST_F(MeterTest, VerticalNeedleAtHalf) {
  meter->setValue(0.5f);
  panel->update();
  // Column 200 (unshifted) and 201 (shifted right) up to v = 70; 69 is the end point, left out.
  for (long v = 70; v < 109; ++v) {
    EXPECT_TRUE(isNeedle(200, v)) << v;
    EXPECT_TRUE(isNeedle(201, v)) << v;
    EXPECT_EQ(at(199, v), kFace) << v;
    EXPECT_EQ(at(202, v), kFace) << v;
  }
  EXPECT_EQ(at(200, 69), kFace);
  EXPECT_EQ(at(200, 66), kFace);
  panel->savePng("meter_value_0.5", CRect(140, 60, 260, 115));
}

struct SweepCase {
  float value;
  long row;
  long expectedColumn;  // where the line crosses the row, within 1 pixel
  const char* render;
};

class MeterSweep : public MeterTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(MeterSweep, NeedleCrossesTheFaceAtItsAngle) {
  const SweepCase& c = GetParam();
  meter->setValue(c.value);
  panel->update();
  const std::vector<long> columns = needleColumns(c.row);
  // Without this check an undrawn needle would pass, since the loop below would have nothing to
  // test.
  ASSERT_FALSE(columns.empty());
  // The needle is made of shifted strokes, so one row can hold several of its pixels. At value 0
  // the unshifted line meets row 100 at about 168.4 and the stroke shifted right at about 169.4,
  // both well within 2 of 169.
  for (long h : columns) EXPECT_NEAR(double(h), double(c.expectedColumn), 2.0) << "row " << c.row;
  // Nothing of the needle below the face: the pivot lies there, off the face.
  for (long v = 109; v < 160; ++v)
    for (long h = 140; h < 260; ++h) ASSERT_FALSE(isNeedle(h, v)) << h << "," << v;
  panel->savePng(c.render, CRect(140, 60, 260, 115));
}

// The unshifted segment from (198,152) to (157,80) at value 0 crosses row 100 near
// h = 157 + 20 * 41 / 72; at value 1 the mirror image.
INSTANTIATE_TEST_SUITE_P(RestAndEnd, MeterSweep,
                         ::testing::Values(SweepCase{0.0f, 100, 169, "meter_value_0"},
                                           SweepCase{1.0f, 100, 231, "meter_value_1"}));

TEST_F(MeterTest, OverlayBelowTheFaceNeverShows) {
  meter->setValue(0.7f);
  panel->update();
  for (long v = 100; v < 160; ++v)
    for (long h = 140; h < 260; ++h) ASSERT_NE(at(h, v), kOverlay) << h << "," << v;
  // An overlay of 113 by 46 pixels drawn from (143, 110) would cover this point.
  EXPECT_EQ(at(200, 130), kPanel);
}

TEST_F(MeterTest, SameValueTwiceRedrawsOnce) {
  // Drops what SetUp's update invalidated, so the counts below start from zero.
  panel->window()->clearInvalid();
  meter->setValue(0.3f);
  EXPECT_TRUE(meter->isDirty());
  panel->update();
  EXPECT_EQ(panel->window()->invalidations, 1);
  EXPECT_EQ(panel->window()->invalidArea, CRect(150, 66, 250, 109));
  // An equal value leaves the meter clean, so the next update must add no invalidation.
  meter->setValue(0.3f);
  EXPECT_FALSE(meter->isDirty());
  panel->update();
  EXPECT_EQ(panel->window()->invalidations, 1);
}

TEST_F(MeterTest, LeftClickReportsOnceAndKeepsTheValue) {
  meter->setValue(0.25f);
  panel->click(200, 90, kLButton);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].kind, ListenerCall::kValueChanged);
  EXPECT_EQ(listener.calls[0].tag, 14);
  EXPECT_FLOAT_EQ(meter->getValue(), 0.25f);
}

TEST_F(MeterTest, RightClickDoesNothing) {
  panel->click(200, 90, kRButton);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MeterTest, DisabledMouseIgnoresClicks) {
  meter->setMouseEnabled(false);
  panel->click(200, 90, kLButton);
  EXPECT_TRUE(listener.calls.empty());
}

}  // namespace
