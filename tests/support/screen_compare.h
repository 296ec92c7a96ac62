// Comparing what a real window shows with the module's own pictures, for the
// tests that drive the panel in a host window (VST2 and LV2 alike).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gui/geometry.h"
#include "platform/gui/pixel_surface.h"
#include "resources/bitmap_resources.h"

namespace qvtest {

// The frame a filmstrip control shows for a value: the nearest one.
inline long frameFor(float value, long frames) {
  if (value <= 0.0f) return 0;
  const long frame = long(float(frames - 1) * value + 0.5f);
  return frame > frames - 1 ? frames - 1 : frame;
}

// Pixels of `area` in the shot that differ from the bitmap at `source`
// (`area` in window pixels, `source` in bitmap pixels, both at the panel's size).
inline long countMismatches(const PixelSurface& shot, const CRect& area, const qv::resources::Pixels& bitmap,
                            const CPoint& source) {
  long bad = 0;
  for (long v = area.top; v < area.bottom; ++v)
    for (long h = area.left; h < area.right; ++h) {
      const long bh = source.h + (h - area.left), bv = source.v + (v - area.top);
      if (bh < 0 || bv < 0 || bh >= bitmap.width || bv >= bitmap.height) {
        ++bad;
        continue;
      }
      const uint8_t* rgb = &bitmap.rgb[(size_t(bv) * size_t(bitmap.width) + size_t(bh)) * 3];
      const CColor c = shot.color(h, v);
      if (c.red != rgb[0] || c.green != rgb[1] || c.blue != rgb[2]) ++bad;
    }
  return bad;
}

// Pixels of `area` that differ between two shots.
inline long differingPixels(const PixelSurface& a, const PixelSurface& b, const CRect& area) {
  long n = 0;
  for (long v = area.top; v < area.bottom; ++v)
    for (long h = area.left; h < area.right; ++h)
      if (a.pixel(h, v) != b.pixel(h, v)) ++n;
  return n;
}

}  // namespace qvtest
