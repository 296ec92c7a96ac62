/*
 * Draws two stacked time plots into a cairo image and writes it out as a PNG. A first pass over
 * the points finds the value ranges; these fix two panels that map data values to pixel rows, and
 * the grids and traces are placed through those panels, the traces over the grids. The PNG is
 * encoded into memory before writeOutputFile gets it, so an encoding failure never touches the
 * target file.
 */
#include "tools/render/gr_plot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/render/output_file.h"

namespace qvrender {

namespace {

struct Panel {
  double left, top, width, height;
  double valueTop, valueBottom;  // data values at the panel's top and bottom edges

  // Linear map from value to pixel row, clamped to the panel's edges. Measuring from valueTop lets
  // it run either way: a panel from 6 to -60 with top 50 and height 300 puts -27 at 50 + 33 / 66 *
  // 300 = 200, and one from 0 to 6 puts 3 halfway down. valueTop and valueBottom must differ.
  double y(double value) const {
    const double v = std::clamp(value, std::min(valueTop, valueBottom), std::max(valueTop, valueBottom));
    return top + (valueTop - v) / (valueTop - valueBottom) * height;
  }
};

struct Colour {
  double r, g, b;
};
constexpr Colour kInputColour{0.55, 0.55, 0.55};
constexpr Colour kOutputColour{0.12, 0.40, 0.80};
constexpr Colour kReductionColour{0.85, 0.20, 0.15};

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void text(cairo_t* cr, double x, double y, const std::string& s, double size = 12.0, bool rightAligned = false) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, s.c_str(), &ext);
  cairo_move_to(cr, rightAligned ? x - ext.x_advance : x, y);
  cairo_show_text(cr, s.c_str());
}

// Horizontal grid lines with labels every `step` between the panel's values.
void drawGrid(cairo_t* cr, const Panel& p, double step, const char* unit) {
  const double lo = std::min(p.valueTop, p.valueBottom);
  const double hi = std::max(p.valueTop, p.valueBottom);
  cairo_set_line_width(cr, 1.0);
  // Starts at the first multiple of step inside the range; the 1e-9 keeps the last line when the
  // repeated additions land slightly above hi.
  for (double v = std::ceil(lo / step) * step; v <= hi + 1e-9; v += step) {
    // The centre of a pixel row, so that a line one unit wide fills one row instead of blurring
    // over two.
    const double y = std::floor(p.y(v)) + 0.5;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, p.left, y);
    cairo_line_to(cr, p.left + p.width, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    char label[32];
    // Negative zero compares equal to 0.0, so it is labelled "0" and not "-0".
    std::snprintf(label, sizeof label, "%g %s", v == 0.0 ? 0.0 : v, unit);
    text(cr, p.left - 6, y + 4, label, 11.0, true);
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, p.left + 0.5, p.top + 0.5, p.width - 1, p.height - 1);
  cairo_stroke(cr);
}

void drawTrace(cairo_t* cr, const Panel& p, const std::vector<TracePoint>& points, double duration,
               double TracePoint::*field, Colour colour, double width) {
  setColour(cr, colour);
  cairo_set_line_width(cr, width);
  bool started = false;
  for (const TracePoint& point : points) {
    const double x = p.left + point.startSeconds / duration * p.width;
    // A value that is not finite, such as minus infinity for silence, is drawn at the bottom edge
    // so that the line stays unbroken.
    const double y = p.y(std::isfinite(point.*field) ? point.*field : p.valueBottom);
    if (started) {
      cairo_line_to(cr, x, y);
    } else {
      cairo_move_to(cr, x, y);
      started = true;
    }
  }
  cairo_stroke(cr);
}

// The smallest listed step that cuts the span into at most 12 parts: 20 s gives 20 parts at 1 s,
// too many, and 10 at 2 s, so 2.
double niceStep(double span) {
  for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0})
    if (span / step <= 12.0) return step;
  return 1200.0;
}

// Cairo hands over the PNG in successive pieces, which are joined in the order they come.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<unsigned char>*>(closure)->insert(static_cast<std::vector<unsigned char>*>(closure)->end(),
                                                            data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool writeGainReductionPlot(const std::string& path, const std::vector<TracePoint>& points, double duration,
                            const std::string& title, std::string& error) {
  // Written as a negation so that NaN is caught as well as zero and negatives; the time axis
  // divides by this value.
  if (!(duration > 0.0)) duration = 1.0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPlotWidth, kPlotHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  // Level panel: -60 dBFS up to the loudest point, at least 0 dBFS.
  double loudest = 0.0;
  double deepest = 0.0;
  for (const TracePoint& p : points) {
    if (std::isfinite(p.outputRmsDb)) loudest = std::max(loudest, p.outputRmsDb);
    if (std::isfinite(p.inputRmsDb)) loudest = std::max(loudest, p.inputRmsDb);
    // The start-up swing does not stretch the scale; where it goes deeper, Panel::y holds it at
    // the edge.
    if (p.startSeconds >= kMeterSettleSeconds) deepest = std::max(deepest, p.gainReductionDb);
  }
  // The next multiple of 6 plus 6 dB of headroom, at most 48: a loudest point of 0 gives 6, one of
  // 7.5 gives 18.
  const double levelTop = std::min(48.0, std::ceil(loudest / 6.0) * 6.0 + 6.0);
  // The next multiple of 3, at least 6, so a deepest reduction of 7.2 dB gives 9.
  const double reductionBottom = std::max(6.0, std::ceil(deepest / 3.0) * 3.0);

  const double left = 80, width = kPlotWidth - 110;
  const Panel levels{left, 50, width, 300, levelTop, -60.0};
  const Panel reduction{left, 390, width, 160, 0.0, reductionBottom};

  // The meter's start-up swing, left out of the statistics, shaded.
  const double settleX = std::min(kMeterSettleSeconds / duration, 1.0) * width;
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_rectangle(cr, reduction.left, reduction.top, settleX, reduction.height);
  cairo_fill(cr);

  // A top of 12 spans 72 dB and keeps the 6 dB grid; a top of 18 spans 78 and changes to 12 dB.
  drawGrid(cr, levels, levelTop + 60.0 > 72.0 ? 12.0 : 6.0, "dB");
  drawGrid(cr, reduction, reductionBottom > 24.0 ? 6.0 : 3.0, "dB");

  // Time axis.
  const double step = niceStep(duration);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  for (double t = 0.0; t <= duration + 1e-9; t += step) {
    const double x = left + t / duration * width;
    char label[32];
    std::snprintf(label, sizeof label, "%g s", t);
    text(cr, x - 10, reduction.top + reduction.height + 18, label, 11.0);
  }

  // The clip keeps the thickness of the line inside the frame; the restore lifts it again before
  // the other panel and the captions are drawn.
  cairo_save(cr);
  cairo_rectangle(cr, levels.left, levels.top, levels.width, levels.height);
  cairo_clip(cr);
  drawTrace(cr, levels, points, duration, &TracePoint::inputRmsDb, kInputColour, 1.2);
  drawTrace(cr, levels, points, duration, &TracePoint::outputRmsDb, kOutputColour, 1.2);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, reduction.left, reduction.top, reduction.width, reduction.height);
  cairo_clip(cr);
  drawTrace(cr, reduction, points, duration, &TracePoint::gainReductionDb, kReductionColour, 1.5);
  cairo_restore(cr);

  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  text(cr, left, 24, title, 15.0);
  setColour(cr, kInputColour);
  text(cr, left, 44, "input RMS level (dBFS)", 12.0);
  setColour(cr, kOutputColour);
  text(cr, left + 180, 44, "output RMS level (dBFS)", 12.0);
  setColour(cr, kReductionColour);
  text(cr, left, reduction.top - 8, "gain reduction (dB, from the needle meter; shaded: meter settling)", 12.0);

  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<unsigned char> png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendPng, &png);
  cairo_surface_destroy(surface);
  // A surface that could not be created carries an error status through the drawing calls, so that
  // failure is reported here too.
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot write the plot '" + path + "': " + cairo_status_to_string(status);
    return false;
  }
  if (!writeOutputFile(path, png, error)) {
    error = "the plot: " + error;
    return false;
  }
  return true;
}

}  // namespace qvrender
