// The software canvas everything is drawn into: 32-bit pixels 0x00RRGGBB, top-down
// rows. The same layout is a 32-bit BGRX DIB on Windows and a ZPixmap of a 24-bit
// TrueColor visual on X11, so the back ends blit it without conversion.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/color.h"
#include "platform/gui/geometry.h"

class PixelSurface {
 public:
  PixelSurface() = default;
  // Allocates width x height pixels filled with `fill`. GUI thread.
  PixelSurface(long width, long height, CColor fill = kBlackCColor);

  long getWidth() const { return width; }
  long getHeight() const { return height; }
  CRect bounds() const { return CRect(0, 0, width, height); }
  bool isValid() const { return width > 0 && height > 0; }

  uint32_t* data() { return pixels.data(); }
  const uint32_t* data() const { return pixels.data(); }
  uint32_t* row(long v) { return pixels.data() + v * width; }
  const uint32_t* row(long v) const { return pixels.data() + v * width; }

  // Pixel access; reads outside answer black, writes outside are dropped.
  uint32_t pixel(long h, long v) const;
  CColor color(long h, long v) const;
  void setPixel(long h, long v, CColor c);
  // Mixes c into the pixel with coverage 0..255 (anti-aliased text).
  void blendPixel(long h, long v, CColor c, int coverage);
  void fill(const CRect& area, CColor c);

  static uint32_t pack(CColor c) { return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue; }
  static CColor unpack(uint32_t p) {
    return CColor{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
  }

 private:
  long width = 0;
  long height = 0;
  std::vector<uint32_t> pixels;
};
