// The filmstrip knobs: a black bakelite skirt with a knurled rim and a spun
// aluminium cap, over an engraved scale. The scale and the light stay put; the
// knob turns from the left end of the scale (frame 0) to the right end (last).
#include <cmath>

#include "resources/generator/artwork.h"
#include "resources/generator/drawing.h"
#include "resources/generator/plate.h"

namespace qv::artwork {

namespace {

constexpr double kSweepDegrees = 270.0;

// Clockwise from twelve o'clock, in radians, for a position 0 .. 1 on the scale.
double scaleAngle(double position) { return (-kSweepDegrees / 2 + kSweepDegrees * position) * M_PI / 180.0; }

double px(double cx, double r, double a) { return cx + r * std::sin(a); }
double py(double cy, double r, double a) { return cy - r * std::cos(a); }

void radialLine(cairo_t* cr, double cx, double cy, double r0, double r1, double a) {
  cairo_move_to(cr, px(cx, r0, a), py(cy, r0, a));
  cairo_line_to(cr, px(cx, r1, a), py(cy, r1, a));
}

// A label just outside radius `clearance`, its nearest edge toward the centre.
void tangentLabel(cairo_t* cr, double c, double clearance, double a, const char* text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  const double r = clearance + std::fabs(std::sin(a)) * e.width / 2.0 + std::fabs(std::cos(a)) * e.height / 2.0;
  engravedText(cr, px(c, r, a), py(c, r, a), text);
}

struct Scale {
  const char* const* labels;  // at equal steps from the left end to the right end
  int labelCount;
  int minorPerStep;  // extra ticks between two labels
};

void drawScale(cairo_t* cr, double c, const Scale& scale, double tickInner, double tickOuter, double labelRadius,
               double fontSize) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  const int steps = scale.labelCount - 1;
  const int ticks = steps * (scale.minorPerStep + 1);
  for (int pass = 0; pass < 2; ++pass) {  // catch light first, then the cut
    for (int t = 0; t <= ticks; ++t) {
      const bool major = t % (scale.minorPerStep + 1) == 0;
      const double a = scaleAngle(static_cast<double>(t) / ticks);
      cairo_set_line_width(cr, major ? 1.5 : 0.9);
      const double shift = pass == 0 ? 0.6 : 0.0;
      cairo_save(cr);
      cairo_translate(cr, shift, shift);
      radialLine(cr, c, c, major ? tickInner : tickInner + 1.0, major ? tickOuter : tickOuter - 2.0, a);
      cairo_restore(cr);
      if (pass == 0)
        setColour(cr, kEngravingLight, 0.5);
      else
        setColour(cr, kEngraving);
      cairo_stroke(cr);
    }
  }
  setFont(cr, Face::SansBold, fontSize);
  for (int i = 0; i <= steps; ++i) {
    const double a = scaleAngle(static_cast<double>(i) / steps);
    tangentLabel(cr, c, labelRadius, a, scale.labels[i]);
  }
}

// The turning part of a round knob: skirt, knurl, cap and pointer.
void drawRoundKnob(cairo_t* cr, double c, double skirt, double cap, double a) {
  discShadow(cr, c + 2.0, c + 3.0, skirt, 5.0, 0.55);

  // Bakelite skirt, lit from the upper left.
  cairo_pattern_t* body = cairo_pattern_create_radial(c - skirt * 0.35, c - skirt * 0.45, skirt * 0.1, c, c, skirt);
  cairo_pattern_add_color_stop_rgb(body, 0.0, 0.30, 0.29, 0.28);
  cairo_pattern_add_color_stop_rgb(body, 0.7, 0.09, 0.085, 0.08);
  cairo_pattern_add_color_stop_rgb(body, 1.0, 0.03, 0.03, 0.03);
  cairo_set_source(cr, body);
  circlePath(cr, c, c, skirt);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  // Knurled rim: ridges that turn with the knob, brighter where the light falls.
  const int ridges = 48;
  cairo_set_line_width(cr, 1.0);
  for (int i = 0; i < ridges; ++i) {
    const double ra = a + 2 * M_PI * i / ridges;
    const double facing = 0.5 + 0.5 * std::cos(ra + M_PI / 4);  // toward the upper left
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + 0.22 * facing);
    radialLine(cr, c, c, skirt - 4.0, skirt - 0.6, ra);
    cairo_stroke(cr);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_set_line_width(cr, 1.0);
  circlePath(cr, c, c, skirt - 0.5);
  cairo_stroke(cr);

  // Spun aluminium cap: a soft dome, with fine concentric turning marks.
  cairo_pattern_t* dome = cairo_pattern_create_linear(c - cap, c - cap, c + cap, c + cap);
  cairo_pattern_add_color_stop_rgb(dome, 0.0, 0.93, 0.92, 0.89);
  cairo_pattern_add_color_stop_rgb(dome, 0.5, 0.70, 0.69, 0.66);
  cairo_pattern_add_color_stop_rgb(dome, 1.0, 0.42, 0.41, 0.39);
  cairo_set_source(cr, dome);
  circlePath(cr, c, c, cap);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
  // Spun finish: the turning grooves catch the light in two opposite sectors
  // (upper left, lower right); thin wedges carry that angular sheen.
  constexpr int kWedges = 120;
  for (int i = 0; i < kWedges; ++i) {
    const double a0 = 2 * M_PI * i / kWedges, a1 = 2 * M_PI * (i + 1) / kWedges;
    const double mid = (a0 + a1) / 2;
    const double sheen = std::cos(2 * (mid - 5 * M_PI / 4));  // cairo angles: y down
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, cap, a0, a1 + 0.002);
    cairo_close_path(cr);
    if (sheen > 0)
      cairo_set_source_rgba(cr, 1, 1, 1, 0.22 * sheen * sheen);
    else
      cairo_set_source_rgba(cr, 0, 0, 0, 0.10 * sheen * sheen);
    cairo_fill(cr);
  }
  for (double r = 1.5; r < cap; r += 1.1) {
    const double tone = std::fmod(r * 7.31, 1.0);
    cairo_set_source_rgba(cr, tone > 0.5 ? 1 : 0, tone > 0.5 ? 1 : 0, tone > 0.5 ? 1 : 0, 0.05);
    cairo_set_line_width(cr, 0.6);
    circlePath(cr, c, c, r);
    cairo_stroke(cr);
  }
  // a bevelled edge where the cap meets the skirt
  cairo_set_line_width(cr, 1.2);
  cairo_pattern_t* bevel = cairo_pattern_create_linear(c - cap, c - cap, c + cap, c + cap);
  cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.7);
  cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0, 0.5);
  cairo_set_source(cr, bevel);
  circlePath(cr, c, c, cap - 0.6);
  cairo_stroke(cr);
  cairo_pattern_destroy(bevel);
  // the cap's sheen: a bright crescent toward the light
  cairo_pattern_t* sheen = cairo_pattern_create_radial(c - cap * 0.45, c - cap * 0.5, 0, c - cap * 0.45, c - cap * 0.5,
                                                       cap * 0.9);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
  cairo_set_source(cr, sheen);
  circlePath(cr, c, c, cap);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 0.8);
  circlePath(cr, c, c, cap);
  cairo_stroke(cr);

  // Pointer: a cream line on the skirt, an engraved line on the cap.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.2);
  cairo_set_source_rgb(cr, 0.96, 0.93, 0.84);
  radialLine(cr, c, c, cap + 1.5, skirt - 1.6, a);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.6);
  cairo_set_source_rgba(cr, 0.08, 0.07, 0.06, 0.9);
  radialLine(cr, c, c, cap * 0.30, cap - 1.5, a);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.8);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_save(cr);
  cairo_translate(cr, 0.7, 0.7);
  radialLine(cr, c, c, cap * 0.30, cap - 1.5, a);
  cairo_restore(cr);
  cairo_stroke(cr);
}

constexpr const char* kTenLabels[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
constexpr const char* kOutputLabels[] = {"0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30"};
constexpr const char* kRatioLabels[] = {"1.2", "1.5", "2", "3", "4", "6", "10"};

double framePosition(int frame, int frameCount) {
  return frameCount > 1 ? static_cast<double>(frame) / (frameCount - 1) : 0.0;
}

void drawBigKnob(cairo_t* cr, Spot spot, const Scale& scale, int frame, int frameCount) {
  constexpr int kSize = 114;
  constexpr double c = kSize / 2.0;
  paintPlate(cr, spot, kSize, kSize);
  drawScale(cr, c, scale, 37.0, 43.0, 45.0, 8.5);
  drawRoundKnob(cr, c, 32.0, 22.5, scaleAngle(framePosition(frame, frameCount)));
}

// The Ratio switch: a small chicken-head knob that clicks between seven ratios.
void drawChickenHead(cairo_t* cr, double c, double a) {
  const double body = 11.0, reach = 19.0;
  auto outline = [&]() {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, a);
    // rounded hub with a tapering pointer toward -y (twelve o'clock before rotation)
    cairo_move_to(cr, -4.2, -reach + 3.2);
    cairo_curve_to(cr, -3.0, -reach - 0.8, 3.0, -reach - 0.8, 4.2, -reach + 3.2);
    cairo_line_to(cr, body * 0.78, -body * 0.55);
    cairo_arc(cr, 0, 0, body, -M_PI / 2 + 0.75, 3 * M_PI / 2 - 0.75);
    cairo_close_path(cr);
    cairo_restore(cr);
  };
  cairo_save(cr);
  cairo_translate(cr, 1.6, 2.4);
  outline();
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 0.8, 1.2);
  outline();
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  cairo_restore(cr);

  outline();
  cairo_pattern_t* bakelite = cairo_pattern_create_radial(c - 5, c - 6, 1, c, c, reach);
  cairo_pattern_add_color_stop_rgb(bakelite, 0, 0.36, 0.34, 0.32);
  cairo_pattern_add_color_stop_rgb(bakelite, 0.5, 0.10, 0.095, 0.09);
  cairo_pattern_add_color_stop_rgb(bakelite, 1, 0.03, 0.03, 0.03);
  cairo_set_source(cr, bakelite);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(bakelite);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  // a domed centre and the cream line along the pointer
  cairo_pattern_t* dome = cairo_pattern_create_radial(c - 2.5, c - 3, 0.5, c, c, 6.5);
  cairo_pattern_add_color_stop_rgba(dome, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(dome, 1, 1, 1, 1, 0);
  cairo_set_source(cr, dome);
  circlePath(cr, c, c, 6.5);
  cairo_fill(cr);
  cairo_pattern_destroy(dome);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.0);
  cairo_set_source_rgb(cr, 0.96, 0.93, 0.84);
  radialLine(cr, c, c, 5.5, reach - 2.2, a);
  cairo_stroke(cr);
}

}  // namespace

void drawTimeKnob(cairo_t* cr, int frame, int frameCount) {
  drawBigKnob(cr, kTimeSpot, Scale{kTenLabels, 11, 1}, frame, frameCount);
}

void drawCompressionKnob(cairo_t* cr, int frame, int frameCount) {
  drawBigKnob(cr, kCompressionSpot, Scale{kTenLabels, 11, 1}, frame, frameCount);
}

void drawOutputKnob(cairo_t* cr, int frame, int frameCount) {
  drawBigKnob(cr, kOutputSpot, Scale{kOutputLabels, 11, 1}, frame, frameCount);
}

void drawRatioSwitch(cairo_t* cr, int frame, int frameCount) {
  constexpr int kSize = 70;
  constexpr double c = kSize / 2.0;
  paintPlate(cr, kRatioSpot, kSize, kSize);
  const Scale scale{kRatioLabels, 7, 0};
  // a dot at each stop, then the ratios around them
  for (int i = 0; i < scale.labelCount; ++i) {
    const double a = scaleAngle(static_cast<double>(i) / (scale.labelCount - 1));
    setColour(cr, kEngravingLight, 0.6);
    circlePath(cr, px(c, 21.0, a) + 0.5, py(c, 21.0, a) + 0.6, 1.2);
    cairo_fill(cr);
    setColour(cr, kEngraving);
    circlePath(cr, px(c, 21.0, a), py(c, 21.0, a), 1.2);
    cairo_fill(cr);
  }
  setFont(cr, Face::SansBold, 7.0);
  for (int i = 0; i < scale.labelCount; ++i) {
    const double a = scaleAngle(static_cast<double>(i) / (scale.labelCount - 1));
    tangentLabel(cr, c, 23.5, a, scale.labels[i]);
  }
  drawChickenHead(cr, c, scaleAngle(framePosition(frame, frameCount)));
}

}  // namespace qv::artwork
