/*
 * Bounds-checked pixel access, blending and filling over one row-by-row array of packed pixels.
 */
#include "platform/gui/pixel_surface.h"

// Negative sizes become 0 before the array is sized from the members.
PixelSurface::PixelSurface(long w, long h, CColor fillColor)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(size_t(width) * size_t(height), pack(fillColor)) {}

uint32_t PixelSurface::pixel(long h, long v) const {
  if (h < 0 || v < 0 || h >= width || v >= height) return 0;
  return pixels[size_t(v) * size_t(width) + size_t(h)];
}

CColor PixelSurface::color(long h, long v) const { return unpack(pixel(h, v)); }

void PixelSurface::setPixel(long h, long v, CColor c) {
  if (h < 0 || v < 0 || h >= width || v >= height) return;
  pixels[size_t(v) * size_t(width) + size_t(h)] = pack(c);
}

void PixelSurface::blendPixel(long h, long v, CColor c, int coverage) {
  if (h < 0 || v < 0 || h >= width || v >= height || coverage <= 0) return;
  // Alpha scales the coverage; full alpha and coverage 128 give 128, and white over black then
  // becomes (255 * 128 + 127) / 255 = 128, the 127 rounding to nearest.
  int a = coverage * c.alpha / 255;
  uint32_t& p = pixels[size_t(v) * size_t(width) + size_t(h)];
  auto mix = [a](int under, int over) { return uint32_t((under * (255 - a) + over * a + 127) / 255); };
  uint32_t r = mix(int(p >> 16) & 0xff, c.red);
  uint32_t g = mix(int(p >> 8) & 0xff, c.green);
  uint32_t b = mix(int(p) & 0xff, c.blue);
  p = (r << 16) | (g << 8) | b;
}

void PixelSurface::fill(const CRect& area, CColor c) {
  CRect r = area;
  // Clipped first, as the row writes below are unchecked.
  r.bound(bounds());
  uint32_t p = pack(c);
  for (long v = r.top; v < r.bottom; ++v) {
    uint32_t* line = row(v);
    for (long h = r.left; h < r.right; ++h) line[h] = p;
  }
}
