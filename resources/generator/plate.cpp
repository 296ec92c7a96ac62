#include "resources/generator/plate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::artwork {

namespace {

// Repeatable noise in -1 .. 1 from a pixel position.
double hashNoise(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFF) / 32767.5 - 1.0;
}

uint32_t pack(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Brushed metal: long horizontal streaks (noise averaged along the row) over a
// faint per-row variation and a little grain.
std::vector<uint32_t> buildPlate() {
  const int w = kPanelWidth, h = kPanelHeight;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  constexpr int kStreak = 28;
  for (int y = 0; y < h; ++y) {
    const bool bar = y >= kBarTop;
    std::vector<double> raw(w + kStreak);
    for (int x = 0; x < w + kStreak; ++x) raw[x] = hashNoise(x - kStreak / 2, y, bar ? 7u : 3u);
    double sum = 0;
    for (int x = 0; x < kStreak; ++x) sum += raw[x];
    const double rowTone = hashNoise(0, y, 11u) * 0.5 + hashNoise(1, y / 3, 13u) * 0.5;
    for (int x = 0; x < w; ++x) {
      const double streak = sum / kStreak;
      sum += raw[x + kStreak] - raw[x];
      const double grain = hashNoise(x, y, 17u);
      double r, g, b;
      if (!bar) {
        // warm aluminium, a touch lighter toward the top
        // a little darker toward the corners
        const double ex = (x - w / 2.0) / (w / 2.0), ey = (y - kBarTop / 2.0) / (kBarTop / 2.0);
        const double light = 1.0 - 0.08 * y / h + 0.025 * std::cos(x * 0.0157) - 0.045 * (ex * ex + ey * ey);
        const double v = (streak * 14.0 + rowTone * 5.0 + grain * 3.0);
        r = 196 * light + v;
        g = 191 * light + v;
        b = 178 * light + v * 0.95;
      } else {
        const double v = streak * 6.0 + rowTone * 2.5 + grain * 2.5;
        r = 48 + v;
        g = 46 + v;
        b = 44 + v;
      }
      px[static_cast<size_t>(y) * w + x] = pack(r, g, b);
    }
  }
  // Bevelled plate edges: lit along the top and left, in shade right and below.
  auto shade = [&](int x, int y, double f) {
    uint32_t& p = px[static_cast<size_t>(y) * w + x];
    p = pack(((p >> 16) & 0xFF) * f, ((p >> 8) & 0xFF) * f, (p & 0xFF) * f);
  };
  for (int x = 0; x < w; ++x) {
    shade(x, 0, 1.18);
    shade(x, 1, 1.08);
  }
  for (int y = 0; y < kBarTop - 1; ++y) {
    shade(0, y, 1.12);
    shade(1, y, 1.05);
    shade(w - 1, y, 0.70);
    shade(w - 2, y, 0.86);
  }
  // The edge between plate and strip: a shadow line, then a highlight.
  for (int x = 0; x < w; ++x) {
    px[static_cast<size_t>(kBarTop - 1) * w + x] = pack(120, 116, 108);
    px[static_cast<size_t>(kBarTop) * w + x] = pack(24, 23, 22);
    px[static_cast<size_t>(kBarTop + 1) * w + x] = pack(70, 67, 63);
  }
  return px;
}

cairo_surface_t* plateSurface() {
  static std::vector<uint32_t> pixels = buildPlate();
  static cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, kPanelWidth, kPanelHeight,
      kPanelWidth * 4);
  return surface;
}

}  // namespace

void paintPlate(cairo_t* cr, Spot at, int width, int height) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, plateSurface(), -at.left, -at.top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace qv::artwork
