// The meter face: a warm, backlit ivory card with the gain-reduction scale.
// The marks sit where the needle points for each reading: the needle turns from
// 120 degrees at no reduction to 60 degrees at full reduction, linearly in
// 1 - gain, about a pivot 89 px below the face's top edge.
#include <cmath>

#include "resources/generator/artwork.h"
#include "resources/generator/drawing.h"
#include "resources/panel_layout.h"

namespace qv::artwork {

namespace {

// The needle's pivot in face coordinates.
constexpr double kPivotX = layout::kNeedlePivot.left - layout::kMeterFaceSpot.left;
constexpr double kPivotY = layout::kNeedlePivot.top - layout::kMeterFaceSpot.top;

// Needle angle in radians for a gain reduction in dB (0 or negative).
double needleAngle(double dB) {
  const double value = 1.0 - std::pow(10.0, dB / 20.0);
  return (120.0 - 60.0 * value) * M_PI / 180.0;
}

double fx(double r, double a) { return kPivotX + r * std::cos(a); }
double fy(double r, double a) { return kPivotY - r * std::sin(a); }

void arc(cairo_t* cr, double r, double from, double to) {
  // cairo angles run clockwise from +x with y down: negate
  cairo_new_sub_path(cr);
  cairo_arc(cr, kPivotX, kPivotY, r, -from, -to);
}

struct Mark {
  double dB;
  const char* label;  // nullptr: a minor tick
};

constexpr Mark kMarks[] = {
    {0, "0"},    {-1, nullptr},       {-2, nullptr},  {-3, "\u22123"}, {-4, nullptr},
    {-5, nullptr}, {-6, "\u22126"}, {-8, nullptr},  {-10, nullptr},  {-12, "\u221212"},
    {-15, nullptr}, {-18, nullptr}, {-24, "\u221224"},
};

}  // namespace

void drawMeterFace(cairo_t* cr, int frame, int frameCount) {
  (void)frame;
  (void)frameCount;
  constexpr double w = 100, h = 43;
  // Backlit card: bright in the middle, warmer and darker toward the edges.
  cairo_pattern_t* card = cairo_pattern_create_radial(kPivotX, 20, 4, kPivotX, 24, 62);
  cairo_pattern_add_color_stop_rgb(card, 0, 1.00, 0.95, 0.80);
  cairo_pattern_add_color_stop_rgb(card, 0.65, 0.96, 0.86, 0.64);
  cairo_pattern_add_color_stop_rgb(card, 1, 0.78, 0.64, 0.42);
  cairo_set_source(cr, card);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(card);

  const double ink[3] = {0.13, 0.11, 0.09};
  const double zero = needleAngle(0.0), end = M_PI / 3;  // 60 degrees: gain 0
  // the red band from -12 dB to the end of the scale
  cairo_set_source_rgb(cr, 0.72, 0.12, 0.08);
  cairo_set_line_width(cr, 3.0);
  arc(cr, 70.5, needleAngle(-12.0), end);
  cairo_stroke(cr);
  // main arc
  cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
  cairo_set_line_width(cr, 0.9);
  arc(cr, 68.0, zero, end);
  cairo_stroke(cr);

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const Mark& m : kMarks) {
    const double a = needleAngle(m.dB);
    const bool major = m.label != nullptr;
    const bool red = m.dB <= -12.0;
    if (red)
      cairo_set_source_rgb(cr, 0.62, 0.08, 0.05);
    else
      cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
    cairo_set_line_width(cr, major ? 1.2 : 0.8);
    cairo_move_to(cr, fx(68.0, a), fy(68.0, a));
    cairo_line_to(cr, fx(major ? 74.5 : 72.0, a), fy(major ? 74.5 : 72.0, a));
    cairo_stroke(cr);
  }
  // the far end of the scale
  cairo_set_source_rgb(cr, 0.62, 0.08, 0.05);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, fx(68.0, end), fy(68.0, end));
  cairo_line_to(cr, fx(72.5, end), fy(72.5, end));
  cairo_stroke(cr);

  setFont(cr, Face::SansBold, 7.0);
  for (const Mark& m : kMarks) {
    if (!m.label) continue;
    const double a = needleAngle(m.dB);
    if (m.dB <= -12.0)
      cairo_set_source_rgb(cr, 0.62, 0.08, 0.05);
    else
      cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
    // minus signs hang left of the figure: centre on the figure itself
    cairo_text_extents_t minus;
    cairo_text_extents(cr, "\u2212", &minus);
    const double shift = m.dB < 0 ? -minus.x_advance / 2.0 : 0.0;
    centredText(cr, fx(80.0, a) + shift, fy(80.0, a), m.label);
  }

  cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
  setFont(cr, Face::SerifBold, 10.0);
  centredText(cr, kPivotX, 34.0, "GR");

  // inner shadow of the window's rim
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, 4);
  cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0);
  cairo_set_source(cr, rim);
  cairo_rectangle(cr, 0, 0, w, 4);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_rectangle(cr, 0, 0, 2, h);
  cairo_rectangle(cr, w - 2, 0, 2, h);
  cairo_fill(cr);
}

}  // namespace qv::artwork
