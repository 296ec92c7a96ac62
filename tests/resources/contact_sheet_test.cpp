// Lays out every frame of every bitmap, as the loader decodes them, on one sheet
// and writes it to the build folder for a look: contact_sheet.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <stb/stb_image_write.h>

#include "resources/bitmap_catalog.h"

namespace {

using qv::resources::BitmapEntry;
using qv::resources::Pixels;

// The sheet's width is fixed while its height follows the pictures, which lets Sheet grow by rows
// without moving anything already drawn.
constexpr int kSheetWidth = 1400;
constexpr int kGap = 6;

struct Sheet {
  int width = kSheetWidth;
  int height = 0;
  std::vector<uint8_t> rgb;

  // Growing keeps the rows already drawn where they are, since the width does not change; a
  // request for fewer rows does nothing.
  void grow(int rows) {
    if (rows <= height) return;
    rgb.resize(static_cast<size_t>(width) * rows * 3, 96);  // neutral grey between pictures
    height = rows;
  }
  // Frames lie one below the other in the bitmap, so a frame is the block of rows starting at
  // frameTop. Each row is copied on its own because the two row lengths differ.
  void copyFrame(const Pixels& p, int frameTop, int frameHeight, int x0, int y0) {
    grow(y0 + frameHeight);
    for (int y = 0; y < frameHeight; ++y)
      std::copy_n(&p.rgb[(static_cast<size_t>(frameTop + y) * p.width) * 3], p.width * 3,
                  &rgb[(static_cast<size_t>(y0 + y) * width + x0) * 3]);
  }
};

TEST(ContactSheet, ShowsEveryFrameOfEveryBitmap) {
  Sheet sheet;
  int y = kGap;
  for (const BitmapEntry& bitmap : qv::resources::kBitmapCatalog) {
    Pixels p;
    ASSERT_TRUE(qv::resources::loadBitmapResource(bitmap.id, p)) << bitmap.id;
    const int frameHeight = p.height / bitmap.frames;
    int x = kGap, rowHeight = 0;
    for (int frame = 0; frame < bitmap.frames; ++frame) {
      // Wraps when the frame and its right gap no longer fit: frames 300 wide start at 6, 312, 618
      // and 924, and the fifth starts a new row.
      if (x + p.width + kGap > sheet.width) {
        x = kGap;
        y += rowHeight + kGap;
      }
      sheet.copyFrame(p, frame * frameHeight, frameHeight, x, y);
      x += p.width + kGap;
      rowHeight = frameHeight;
    }
    y += rowHeight + 2 * kGap;
  }
  sheet.grow(y);
  ASSERT_NE(stbi_write_png(QV_CONTACT_SHEET, sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3), 0)
      << QV_CONTACT_SHEET;
}

}  // namespace
