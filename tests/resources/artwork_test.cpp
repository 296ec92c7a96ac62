// What the pictures must show for the panel to read right: knobs turned from the
// left end of their scale in frame 0 to the right end in the last frame, the
// Process lever leaning to Valve, Clear and Off, the meter's marks at the needle
// angles, control bitmaps that fit seamlessly into the background at their
// places, and a free area on the about screen for the version text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "resources/bitmap_resources.h"

namespace {

using qv::resources::Pixels;

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  int r, g, b;
};

Rgb at(const Pixels& p, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * p.width + x) * 3;
  return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
}

double luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

class Artwork : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#if defined(_WIN32)
    module_ = LoadLibraryA(QV_PLUGIN_PATH);
    qv::resources::setModuleHandle(module_);
#endif
  }
  static void TearDownTestSuite() {
#if defined(_WIN32)
    qv::resources::setModuleHandle(nullptr);
    if (module_) FreeLibrary(module_);
#endif
  }
  static Pixels load(int id) {
    Pixels p;
    EXPECT_TRUE(qv::resources::loadBitmapResource(id, p)) << id;
    return p;
  }
#if defined(_WIN32)
  static inline HMODULE module_ = nullptr;
#endif
};

// ---- knobs ------------------------------------------------------------------

struct KnobCase {
  const char* name;
  int id;
  int frames;
  int size;       // frame width and height
  double inner;   // the ring the cream pointer line crosses
  double outer;
};

void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.name; }

class KnobPointer : public Artwork, public ::testing::WithParamInterface<KnobCase> {};

// Direction of the cream pointer line in frame `frame`, in degrees clockwise from
// twelve o'clock; NAN when no pointer is found.
double pointerAngle(const Pixels& p, const KnobCase& k, int frame) {
  const double c = (k.size - 1) / 2.0;
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = 0; y < k.size; ++y)
    for (int x = 0; x < k.size; ++x) {
      const double dx = x - c, dy = y - c, r = std::hypot(dx, dy);
      if (r < k.inner || r > k.outer) continue;
      const Rgb v = at(p, x, frame * k.size + y);
      if (v.r < 215 || v.g < 200 || v.b < 165 || v.r - v.b < 12) continue;  // cream, not white or grey
      sx += dx / r;
      sy += dy / r;
      ++count;
    }
  if (count < 3) return NAN;
  return std::atan2(sx, -sy) * 180.0 / kPi;
}

TEST_P(KnobPointer, TurnsFromTheLeftEndToTheRightEnd) {
  const KnobCase k = GetParam();
  const Pixels p = load(k.id);
  ASSERT_EQ(p.height, k.frames * k.size);
  for (int frame = 0; frame < k.frames; ++frame) {
    const double expected = -135.0 + 270.0 * frame / (k.frames - 1);
    const double angle = pointerAngle(p, k, frame);
    ASSERT_FALSE(std::isnan(angle)) << "no pointer in frame " << frame;
    EXPECT_NEAR(angle, expected, 4.0) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Panel, KnobPointer,
                         ::testing::Values(KnobCase{"Time", qv::resources::kTimeKnob, 21, 114, 25.0, 30.0},
                                           KnobCase{"Compression", qv::resources::kCompressionKnob, 41, 114, 25.0, 30.0},
                                           KnobCase{"Output", qv::resources::kOutputKnob, 61, 114, 25.0, 30.0},
                                           KnobCase{"Ratio", qv::resources::kRatioSwitch, 7, 70, 6.0, 10.5}),
                         [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

// ---- Process lever ------------------------------------------------------------

// Frame 0 leans to Valve (left), 1 stands at Clear, 2 leans to Off (right). Each
// frame's lever is where it differs from the other two frames.
TEST_F(Artwork, ProcessLeverLeansToValveClearAndOff) {
  const Pixels p = load(qv::resources::kProcessSwitch);
  constexpr int w = 106, h = 78;
  ASSERT_EQ(p.height, 3 * h);
  double centroidX[3] = {0, 0, 0};
  for (int frame = 0; frame < 3; ++frame) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double l[3];
        for (int f = 0; f < 3; ++f) l[f] = luminance(at(p, x, f * h + y));
        const double median = std::max(std::min(l[0], l[1]), std::min(std::max(l[0], l[1]), l[2]));
        if (std::fabs(l[frame] - median) > 40) {
          sum += x;
          ++count;
        }
      }
    ASSERT_GT(count, 20) << "frame " << frame << " shows no lever of its own";
    centroidX[frame] = sum / count;
  }
  EXPECT_LT(centroidX[0], w / 2.0 - 8) << "Valve";
  EXPECT_NEAR(centroidX[1], w / 2.0, 6) << "Clear";
  EXPECT_GT(centroidX[2], w / 2.0 + 8) << "Off";
}

// ---- meter face -------------------------------------------------------------

// The needle turns from 120 degrees (no reduction) to 60 degrees (gain 0),
// linearly in 1 - gain, about the pivot at (50, 89) of the face.
double needleDegrees(double dB) { return 120.0 - 60.0 * (1.0 - std::pow(10.0, dB / 20.0)); }

double darkestOnRay(const Pixels& face, double degrees, double r0, double r1) {
  const double a = degrees * kPi / 180.0;
  double darkest = 255;
  for (double r = r0; r <= r1; r += 0.25) {
    // the pixel that holds the point (pixel x spans x .. x + 1)
    const int x = static_cast<int>(std::floor(50.0 + r * std::cos(a)));
    const int y = static_cast<int>(std::floor(89.0 - r * std::sin(a)));
    if (x < 0 || y < 0 || x >= face.width || y >= face.height) continue;
    darkest = std::min(darkest, luminance(at(face, x, y)));
  }
  return darkest;
}

TEST_F(Artwork, MeterMarksSitAtTheNeedleAngles) {
  const Pixels face = load(qv::resources::kMeterFace);
  ASSERT_EQ(face.width, 100);
  // The labelled marks reach the outer ring (radius 72.5 .. 74) ...
  for (double dB : {0.0, -3.0, -6.0, -12.0, -24.0})
    EXPECT_LT(darkestOnRay(face, needleDegrees(dB), 72.6, 74.0), 130) << dB << " dB";
  // ... and halfway between neighbouring marks the ring is empty.
  for (double dB : {-1.5, -4.5, -9.0, -18.0})
    EXPECT_GT(darkestOnRay(face, needleDegrees(dB), 72.6, 74.0), 160) << dB << " dB";
}

// ---- fit into the background ------------------------------------------------

struct PlacedCase {
  const char* name;
  int id;
  int left, top, width, frameHeight, frames;
};

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.name; }

class FitsTheBackground : public Artwork, public ::testing::WithParamInterface<PlacedCase> {};

// The outermost ring of pixels of every frame matches the background where the
// control sits, so no seam shows round a control in any state.
TEST_P(FitsTheBackground, AtItsPlaceInEveryFrame) {
  const PlacedCase c = GetParam();
  const Pixels panel = load(qv::resources::kPanelBackground);
  const Pixels strip = load(c.id);
  ASSERT_EQ(strip.height, c.frames * c.frameHeight);
  for (int frame = 0; frame < c.frames; ++frame) {
    double total = 0;
    int count = 0;
    for (int y = 0; y < c.frameHeight; ++y)
      for (int x = 0; x < c.width; ++x) {
        if (x != 0 && y != 0 && x != c.width - 1 && y != c.frameHeight - 1) continue;
        const Rgb a = at(strip, x, frame * c.frameHeight + y), b = at(panel, c.left + x, c.top + y);
        total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        count += 3;
      }
    EXPECT_LT(total / count, 2.0) << "frame " << frame;
  }
}

using namespace qv::resources;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Panel, FitsTheBackground, ::testing::Values(
//            name            id                 left  top  width  frame h  frames
  PlacedCase{"Process",       kProcessSwitch,    262,  46,  106,    78,      3},
  PlacedCase{"MeterFace",     kMeterFace,        150,  66,  100,    43,      1},
  PlacedCase{"Time",          kTimeKnob,          28, 143,  114,   114,     21},
  PlacedCase{"Compression",   kCompressionKnob,  143, 143,  114,   114,     41},
  PlacedCase{"Output",        kOutputKnob,       258, 143,  114,   114,     61},
  PlacedCase{"Ratio",         kRatioSwitch,       50,  50,   70,    70,      7},
  PlacedCase{"SavePreset",    kSavePreset,        55, 278,   12,    14,      4},
  PlacedCase{"LoadPreset",    kLoadPreset,       119, 278,   12,    14,      4},
  PlacedCase{"SaveBank",      kSaveBank,          55, 294,   12,    14,      4},
  PlacedCase{"LoadBank",      kLoadBank,         119, 294,   12,    14,      4},
  PlacedCase{"StoreA",        kStoreA,           302, 278,   12,    14,      4},
  PlacedCase{"RecallA",       kRecallA,          327, 278,   12,    14,      4},
  PlacedCase{"StoreB",        kStoreB,           302, 294,   12,    14,      4},
  PlacedCase{"RecallB",       kRecallB,          327, 294,   12,    14,      4},
  PlacedCase{"Arrows",        kProgramArrows,    269, 285,   31,    14,      5}),
  [](const ::testing::TestParamInfo<PlacedCase>& info) { return std::string(info.param.name); });
// clang-format on

// The preset bar's buttons show three different states: normal, lit, pressed.
TEST_F(Artwork, BarButtonsShowNormalLitAndPressedFrames) {
  for (int id : {kRecallA, kRecallB, kLoadBank, kSaveBank, kStoreA, kStoreB, kLoadPreset, kSavePreset}) {
    const Pixels p = load(id);
    auto frameDiff = [&](int f, int g) {
      double d = 0;
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 12; ++x) d += std::fabs(luminance(at(p, x, f * 14 + y)) - luminance(at(p, x, g * 14 + y)));
      return d / (12 * 14);
    };
    EXPECT_GT(frameDiff(0, 1), 3.0) << id << ": lit frame looks like the normal one";
    EXPECT_GT(frameDiff(1, 2), 3.0) << id << ": pressed frame looks like the lit one";
    EXPECT_GT(frameDiff(0, 2), 3.0) << id << ": pressed frame looks like the normal one";
  }
}

// The name field's part of the background is the field colour the bar's text
// is drawn on.
TEST_F(Artwork, NameFieldCarriesTheFieldColour) {
  const Pixels panel = load(kPanelBackground);
  for (int x : {145, 194, 245}) {
    const Rgb c = at(panel, x, 293);
    EXPECT_NEAR(c.r, 207, 12) << x;
    EXPECT_NEAR(c.g, 222, 12) << x;
    EXPECT_NEAR(c.b, 235, 12) << x;
  }
}

// ---- about screen -----------------------------------------------------------

// The version line (light grey, drawn at run time in 299, 70 .. 340, 81) needs a
// plain dark ground; the title runs left of it on the same line.
TEST_F(Artwork, AboutScreenLeavesTheVersionAreaFree) {
  const Pixels about = load(kAboutScreen);
  double lo = 255, hi = 0;
  for (int y = 70; y <= 81; ++y)
    for (int x = 299; x <= 340; ++x) {
      const double l = luminance(at(about, x, y));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
  EXPECT_LT(hi, 90) << "too light for light grey text";
  EXPECT_LT(hi - lo, 25) << "not plain";

  int lit = 0;  // title lettering on the same line, left of the version
  for (int y = 62; y <= 82; ++y)
    for (int x = 60; x < 296; ++x) lit += luminance(at(about, x, y)) > 150;
  EXPECT_GT(lit, 200);
}

}  // namespace
