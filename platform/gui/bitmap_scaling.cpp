/*
 * Resizes a filmstrip by area averaging, one axis after the other. Each axis first gets a table
 * that says which source pixels a target pixel covers and with what weights; the two tables are
 * built once and serve every frame, since all frames have the same size. Each frame is then
 * averaged along its rows into a float buffer, and that buffer down its columns into the result.
 * Row footprints count from the top of the frame, so they cannot reach into a neighbouring one.
 */
#include "platform/gui/bitmap_scaling.h"

#include <vector>

namespace qv::gui {
namespace {

// One target pixel's share of the source along one axis: source pixels
// [first, first + weights.size()) with these weights (summing to 1).
struct Footprint {
  long first = 0;
  std::vector<float> weights;
};

// Target pixel i of n covers source [(i + shift) * step, (i + 1 + shift) * step),
// cut to the source; a pixel wholly outside takes the nearest edge pixel.
std::vector<Footprint> footprints(long sourceLength, long targetLength, double step, double shift) {
  std::vector<Footprint> out(static_cast<size_t>(targetLength));
  for (long i = 0; i < targetLength; ++i) {
    // With 4 source pixels on 3 target pixels and no shift the step is 4/3: pixel 0 covers 0 to
    // 1.33 and gets weights 0.75 and 0.25, pixel 1 covers 1.33 to 2.67 and gets 0.5 and 0.5.
    double from = (i + shift) * step, to = (i + 1 + shift) * step;
    if (from < 0.0) from = 0.0;
    if (to > double(sourceLength)) to = double(sourceLength);
    Footprint& f = out[size_t(i)];
    // The cuts above leave an empty or reversed span when the pixel lies outside; a start at or
    // past the source length means it fell off the far end.
    if (to <= from) {
      f.first = from >= double(sourceLength) ? sourceLength - 1 : 0;
      f.weights.push_back(1.0f);
      continue;
    }
    f.first = long(from);
    std::vector<double> parts;
    double total = 0.0;
    for (long s = f.first; s < sourceLength && double(s) < to; ++s) {
      const double lo = double(s) > from ? double(s) : from;
      const double hi = double(s + 1) < to ? double(s + 1) : to;
      parts.push_back(hi > lo ? hi - lo : 0.0);
      total += parts.back();
    }
    // Dividing by the part really covered, not by the step, keeps a pixel that hangs over the edge
    // at full brightness instead of darkening it.
    for (double part : parts) f.weights.push_back(float(part / total));
  }
  return out;
}

}  // namespace

PixelSurface resampleFrames(const PixelSurface& source, long frames, long targetWidth, long targetFrameHeight) {
  if (!source.isValid() || frames <= 0 || targetWidth <= 0 || targetFrameHeight <= 0) return PixelSurface();
  return resampleFrames(source, frames, targetWidth, targetFrameHeight, double(source.getWidth()) / double(targetWidth),
                        double(source.getHeight() / frames) / double(targetFrameHeight), 0.0, 0.0);
}

PixelSurface resampleFrames(const PixelSurface& source, long frames, long targetWidth, long targetFrameHeight,
                            double stepH, double stepV, double shiftH, double shiftV) {
  // The negated comparisons also refuse a NaN step. A height that does not divide evenly by the
  // frame count is refused here for both overloads.
  if (!source.isValid() || frames <= 0 || targetWidth <= 0 || targetFrameHeight <= 0 ||
      source.getHeight() % frames != 0 || !(stepH > 0.0) || !(stepV > 0.0))
    return PixelSurface();
  const long sourceWidth = source.getWidth(), sourceFrameHeight = source.getHeight() / frames;
  PixelSurface out(targetWidth, targetFrameHeight * frames);
  const std::vector<Footprint> columns = footprints(sourceWidth, targetWidth, stepH, shiftH);
  const std::vector<Footprint> rows = footprints(sourceFrameHeight, targetFrameHeight, stepV, shiftV);
  // Columns first, into one row of three floats per target pixel per source row.
  std::vector<float> across(size_t(sourceFrameHeight) * size_t(targetWidth) * 3);
  // The buffer is overwritten for each frame. It stays in floats so that rounding to bytes happens
  // just once, after both passes.
  for (long f = 0; f < frames; ++f) {
    for (long y = 0; y < sourceFrameHeight; ++y) {
      const uint32_t* from = source.row(f * sourceFrameHeight + y);
      float* to = &across[size_t(y) * size_t(targetWidth) * 3];
      for (long x = 0; x < targetWidth; ++x) {
        const Footprint& c = columns[size_t(x)];
        float r = 0, g = 0, b = 0;
        for (size_t k = 0; k < c.weights.size(); ++k) {
          const uint32_t p = from[c.first + long(k)];
          r += c.weights[k] * float((p >> 16) & 0xff);
          g += c.weights[k] * float((p >> 8) & 0xff);
          b += c.weights[k] * float(p & 0xff);
        }
        to[3 * x] = r;
        to[3 * x + 1] = g;
        to[3 * x + 2] = b;
      }
    }
    for (long y = 0; y < targetFrameHeight; ++y) {
      const Footprint& rw = rows[size_t(y)];
      uint32_t* line = out.row(f * targetFrameHeight + y);
      for (long x = 0; x < targetWidth; ++x) {
        float c[3] = {0, 0, 0};
        for (size_t k = 0; k < rw.weights.size(); ++k) {
          const float* p = &across[(size_t(rw.first) + k) * size_t(targetWidth) * 3 + size_t(x) * 3];
          for (int i = 0; i < 3; ++i) c[i] += rw.weights[k] * p[i];
        }
        // Adds a half and truncates, so 127.5 becomes 128; the limit of 255 comes before the half,
        // and 255.5 still truncates to 255.
        auto byte = [](float v) { return uint32_t(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v) + 0.5f); };
        line[x] = (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
      }
    }
  }
  return out;
}

}  // namespace qv::gui
