// velmoor-render --screenshot: the opened panel as a PNG, drawn from the chosen
// program and settings, and its errors.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/bitmap.h"
#include "resources/bitmap_resources.h"
#include "tests/tools/render/render_fixture.h"

namespace {

using qvtest::runRenderer;

// Pixels stored row by row from the top, without padding. at() does no range check, so tests
// assert the width before they read: in a 400-pixel-wide image, h 262 and v 46 give index 46 * 400
// + 262 = 18662.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint32_t at(long h, long v) const { return rgb[size_t(v) * size_t(width) + size_t(h)]; }
};

// Returns an image of width 0 with no pixels when the PNG cannot be read. Cairo hands back an
// error surface rather than null, so the status call and the destroy are valid either way.
Image readPng(const std::string& path) {
  Image image;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    // Cairo asks for a flush before its pixel memory is read directly.
    cairo_surface_flush(s);
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The stride is in bytes and may exceed four times the width, so each row is found through it.
    // The mask then drops the top byte and leaves 0x00RRGGBB.
    const int stride = cairo_image_surface_get_stride(s);
    for (int v = 0; v < image.height; ++v)
      for (int h = 0; h < image.width; ++h)
        image.rgb.push_back(reinterpret_cast<const uint32_t*>(data + v * stride)[h] & 0xffffff);
  }
  cairo_surface_destroy(s);
  return image;
}

// The areas the panel's controls draw in; everything else is the background.
const CRect kControls[] = {
    CRect(150, 66, 250, 109), CRect(262, 46, 368, 124), CRect(28, 143, 142, 257), CRect(143, 143, 257, 257),
    CRect(258, 143, 372, 257), CRect(50, 50, 120, 120), CRect(138, 285, 251, 299), CRect(254, 285, 264, 299),
    CRect(269, 285, 300, 299), CRect(119, 294, 131, 308), CRect(55, 294, 67, 308), CRect(119, 278, 131, 292),
    CRect(55, 278, 67, 292), CRect(327, 278, 339, 292), CRect(327, 294, 339, 308), CRect(302, 278, 314, 292),
    CRect(302, 294, 314, 308),
};

// Right and bottom edges are exclusive. The rectangle from 28 to 142 ends at column 141 and its
// neighbour starts at 143, so between them column 142 is still checked as background.
bool underAControl(long h, long v) {
  for (const CRect& r : kControls)
    if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return true;
  return false;
}

// Which of the Process switch's three frames the image shows.
long processFrame(const Image& image) {
  // The strip holds its three frames one above the other. Each is compared with the panel area
  // whose corner is at 262, 46, and the frame with the most equal pixels wins. On a tie the
  // earlier frame stays, and because bestEqual starts at -1 the result is always 0, 1 or 2.
  CBitmap* strip = new CBitmap(qv::resources::kProcessSwitch);
  const long frameHeight = strip->getHeight() / 3;
  long best = -1, bestEqual = -1;
  for (long f = 0; f < 3; ++f) {
    long equal = 0;
    for (long v = 0; v < frameHeight; ++v)
      for (long h = 0; h < strip->getWidth(); ++h)
        if (image.at(262 + h, 46 + v) == strip->getSurface().pixel(h, f * frameHeight + v)) ++equal;
    if (equal > bestEqual) {
      bestEqual = equal;
      best = f;
    }
  }
  strip->forget();
  return best;
}

class Screenshot : public testing::Test {
 protected:
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed run
  // therefore still returns an image, and callers must check its width before calling at().
  Image shoot(const std::vector<std::string>& extra, const std::string& name = "panel.png") {
    std::vector<std::string> args = {"--screenshot", dir.path(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    const qvtest::RunResult r = runRenderer(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readPng(dir.path(name));
  }
  qvtest::ScratchDir dir;
};

TEST_F(Screenshot, IsThePanelOverItsBackground) {
  const Image image = shoot({"--preset", "3", "--set", "Time=0"});
  ASSERT_EQ(image.width, 400);
  ASSERT_EQ(image.height, 309);
  CBitmap* background = new CBitmap(qv::resources::kPanelBackground);
  ASSERT_TRUE(background->isLoaded());
  // The panel has 400 * 309 = 123600 pixels and the control rectangles take 59956, which leaves
  // 63644 outside. The 60000 limit below stops the rectangles from growing until the background
  // comparison means little.
  long outside = 0, different = 0;
  for (long v = 0; v < 309; ++v)
    for (long h = 0; h < 400; ++h) {
      if (underAControl(h, v)) continue;
      ++outside;
      if (image.at(h, v) != background->getSurface().pixel(h, v)) ++different;
    }
  // The Time knob, turned to 0, covers its part of the background with its own picture.
  long coveredDiffers = 0;
  // These bounds repeat the third rectangle of kControls, 114 by 114 pixels, and have to move with
  // it.
  for (long v = 143; v < 257; ++v)
    for (long h = 28; h < 142; ++h)
      if (image.at(h, v) != background->getSurface().pixel(h, v)) ++coveredDiffers;
  background->forget();
  EXPECT_GT(outside, 60000);
  EXPECT_EQ(different, 0) << "pixels outside the controls differ from the background";
  EXPECT_GT(coveredDiffers, 100) << "no Time knob drawn";
}

TEST_F(Screenshot, ShowsTheChosenSettings) {
  struct Case {
    const char* process;
    long frame;
  };
  for (const Case c : {Case{"Valve", 0}, Case{"Clear", 1}, Case{"Off", 2}}) {
    SCOPED_TRACE(c.process);
    const Image image = shoot({"--set", std::string("Process=") + c.process});
    ASSERT_EQ(image.width, 400);
    EXPECT_EQ(processFrame(image), c.frame);
  }

  // Another program: another name in the field and other knob positions.
  const Image a = shoot({"--preset", "1"}, "a.png");
  const Image b = shoot({"--preset", "9"}, "b.png");
  ASSERT_EQ(a.width, 400);
  ASSERT_EQ(b.width, 400);
  long fieldDiffers = 0;
  // Compares the name field's rectangle alone, 113 by 14 pixels, so moved knobs cannot make up for
  // an unchanged name.
  for (long v = 285; v < 299; ++v)
    for (long h = 138; h < 251; ++h)
      if (a.at(h, v) != b.at(h, v)) ++fieldDiffers;
  EXPECT_GT(fieldDiffers, 20) << "the name field shows the same text for two programs";
}

// As a host shows a freshly opened panel: nothing has been processed, so the needle
// rests at the left of its face, whatever the program.
TEST_F(Screenshot, ShowsTheNeedleAtRest) {
  CBitmap* face = new CBitmap(qv::resources::kMeterFace);
  ASSERT_TRUE(face->isLoaded());
  for (const char* preset : {"0", "9"}) {
    SCOPED_TRACE(preset);
    const Image image = shoot({"--preset", preset});
    ASSERT_EQ(image.width, 400);
    // The needle at rest crosses the face's left part; at full scale it crosses the right part.
    long left = 0, right = 0;
    // The face is drawn with its corner at 150, 66. Differences are split at face column 45, which
    // is panel column 195: any needle pixel there or further right fails the test. Two programs
    // are tried to show that the choice does not move the needle.
    for (long v = 0; v < face->getHeight(); ++v)
      for (long h = 0; h < face->getWidth(); ++h)
        if (image.at(150 + h, 66 + v) != face->getSurface().pixel(h, v)) ++(h < 45 ? left : right);
    EXPECT_GT(left, 10) << "no needle on the left";
    EXPECT_EQ(right, 0) << "the needle stands away from its rest";
  }
  face->forget();
}

TEST_F(Screenshot, ErrorsHaveTheirExitCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
  };
  // Mistakes in the arguments give 2, while an output path that cannot be written gives 4. "@dir/"
  // marks paths that belong in the scratch folder.
  const Case cases[] = {
      {"no file", {"--screenshot"}, 2},
      {"an input file as well", {"--screenshot", "@dir/x.png", "in.wav"}, 2},
      {"unknown preset", {"--screenshot", "@dir/x.png", "--preset", "99"}, 2},
      {"bad setting", {"--screenshot", "@dir/x.png", "--set", "Ratio=7:1"}, 2},
      {"unwritable", {"--screenshot", "@dir/missing/folder/x.png"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    // rfind from position 0 is a prefix test: "@dir/x.png" loses its first 5 characters and
    // becomes x.png in the scratch folder, while "--preset" and "in.wav" pass unchanged.
    for (const std::string& a : c.args) args.push_back(a.rfind("@dir/", 0) == 0 ? dir.path(a.substr(5)) : a);
    const qvtest::RunResult r = runRenderer(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(qvtest::exists(dir.path("x.png")));
  }
}

}  // namespace
