// The about screen: a dark enamel card with the title, the maker's name and a
// small rendering of the meter arc. The area right of the title line (299 .. 340,
// 70 .. 81) stays plain: the version text is drawn there at run time.
#include <cmath>

#include "resources/generator/artwork.h"
#include "resources/generator/drawing.h"

namespace qv::artwork {

void drawAboutScreen(cairo_t* cr, int, int) {
  constexpr double w = 400, h = 276;
  cairo_pattern_t* enamel = cairo_pattern_create_radial(200, 90, 20, 200, 140, 260);
  cairo_pattern_add_color_stop_rgb(enamel, 0, 0.17, 0.16, 0.15);
  cairo_pattern_add_color_stop_rgb(enamel, 1, 0.05, 0.05, 0.05);
  cairo_set_source(cr, enamel);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(enamel);

  // a thin gilt border
  const Rgb gilt = rgb255(196, 160, 96);
  setColour(cr, gilt, 0.8);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, 8.5, 8.5, w - 17, h - 17);
  cairo_stroke(cr);
  setColour(cr, gilt, 0.35);
  cairo_rectangle(cr, 11.5, 11.5, w - 23, h - 23);
  cairo_stroke(cr);

  // Title line: ends left of x = 295 with its baseline near the version text's.
  setFont(cr, Face::SerifBold, 30.0);
  const char* titleText = "Quarn Velmoor";
  const double titleWidth = textWidth(cr, titleText);
  setColour(cr, rgb255(236, 226, 200));
  leftText(cr, 292.0 - titleWidth, 81.0, titleText);

  setFont(cr, Face::SerifItalic, 13.0);
  setColour(cr, gilt);
  leftText(cr, 292.0 - titleWidth, 102.0, "opto compressor");

  // the meter's arc as an emblem
  const double px = 200, py = 196;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, gilt, 0.7);
  cairo_set_line_width(cr, 1.2);
  cairo_new_path(cr);
  cairo_arc(cr, px, py, 50, -2 * M_PI / 3, -M_PI / 3);
  cairo_stroke(cr);
  for (int i = 0; i <= 12; ++i) {
    const double a = (120.0 - 5.0 * i) * M_PI / 180.0;
    const double r1 = i % 3 == 0 ? 57 : 54;
    cairo_move_to(cr, px + 50 * std::cos(a), py - 50 * std::sin(a));
    cairo_line_to(cr, px + r1 * std::cos(a), py - r1 * std::sin(a));
    cairo_stroke(cr);
  }
  setColour(cr, rgb255(236, 226, 200), 0.85);
  cairo_set_line_width(cr, 1.6);
  const double needle = 100.0 * M_PI / 180.0;
  cairo_move_to(cr, px, py);
  cairo_line_to(cr, px + 55 * std::cos(needle), py - 55 * std::sin(needle));
  cairo_stroke(cr);
  setColour(cr, gilt);
  circlePath(cr, px, py, 2.5);
  cairo_fill(cr);

  setFont(cr, Face::SerifBold, 18.0);
  setColour(cr, rgb255(236, 226, 200));
  trackedText(cr, 200, 214, "Quarnsound", 2.0);
  setFont(cr, Face::Sans, 9.0);
  setColour(cr, gilt, 0.9);
  trackedText(cr, 200, 236, "VALVE  \u00b7  CLEAR  \u00b7  OFF", 1.5);
  setFont(cr, Face::Sans, 8.0);
  setColour(cr, rgb255(150, 144, 130));
  centredText(cr, 200, 256, "click to close");
}

}  // namespace qv::artwork
