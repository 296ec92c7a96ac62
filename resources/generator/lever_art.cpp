// The Process switch: a chrome bat-handle toggle on a round escutcheon, leaning
// toward Valve (frame 0), standing at Clear (frame 1), leaning toward Off (frame 2).
#include <cmath>

#include "resources/generator/artwork.h"
#include "resources/generator/drawing.h"
#include "resources/generator/plate.h"

namespace qv::artwork {

namespace {

// Pivot in the pixels of one 106 by 78 frame, so x = 53 is its middle. Ring, nut, marks and lever
// all measure from here, but the label places in kPositions are plain numbers and do not follow if
// the pivot moves.
constexpr double kPivotX = 53.0, kPivotY = 58.0;
// Lever direction per frame, degrees counter-clockwise from the right.
constexpr double kLeverDegrees[] = {145.0, 90.0, 35.0};

struct Position {
  const char* label;
  double x, y;
};
// Same order as kLeverDegrees and the frames: drawProcessLever reads both tables with one index,
// so an entry moved in one must move in the other.
constexpr Position kPositions[] = {{"Valve", 18.0, 31.0}, {"Clear", 53.0, 12.0}, {"Off", 88.0, 31.0}};

// Painted from the bottom layer up: shadow, ring, nut, bushing. It has to run after the plate and
// before the lever, which must cover part of the bushing.
void chromeEscutcheon(cairo_t* cr) {
  discShadow(cr, kPivotX + 1.5, kPivotY + 2.0, 14.5, 3.5, 0.45);
  cairo_pattern_t* ring = cairo_pattern_create_linear(kPivotX - 14.5, kPivotY - 14.5, kPivotX + 14.5, kPivotY + 14.5);
  cairo_pattern_add_color_stop_rgb(ring, 0, 0.97, 0.97, 0.96);
  cairo_pattern_add_color_stop_rgb(ring, 0.45, 0.62, 0.62, 0.62);
  cairo_pattern_add_color_stop_rgb(ring, 0.55, 0.80, 0.80, 0.80);
  cairo_pattern_add_color_stop_rgb(ring, 1, 0.30, 0.30, 0.30);
  cairo_set_source(cr, ring);
  circlePath(cr, kPivotX, kPivotY, 14.5);
  cairo_fill(cr);
  cairo_pattern_destroy(ring);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 0.8);
  // A 0.8 px stroke at radius 14.1 covers 13.7 to 14.5, so the dark edge ends exactly at the
  // ring's rim.
  circlePath(cr, kPivotX, kPivotY, 14.1);
  cairo_stroke(cr);

  // hex nut
  cairo_new_path(cr);
  for (int i = 0; i < 6; ++i) {
    // Starting at 30 degrees puts corners at the top and bottom and upright flats at the left and
    // right.
    const double a = M_PI / 6 + i * M_PI / 3;
    const double x = kPivotX + 9.0 * std::cos(a), y = kPivotY + 9.0 * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_pattern_t* nut = cairo_pattern_create_linear(kPivotX + 8, kPivotY - 8, kPivotX - 8, kPivotY + 8);
  cairo_pattern_add_color_stop_rgb(nut, 0, 0.45, 0.45, 0.45);
  cairo_pattern_add_color_stop_rgb(nut, 0.5, 0.88, 0.88, 0.87);
  cairo_pattern_add_color_stop_rgb(nut, 1, 0.40, 0.40, 0.40);
  cairo_set_source(cr, nut);
  // The hexagon is kept so that the stroke below can outline the same path.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(nut);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  // the bushing the lever comes out of
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.16);
  // Radius 3.6 against the lever's half width of 3.2 at its root leaves a thin dark rim showing
  // beside the handle.
  circlePath(cr, kPivotX, kPivotY, 3.6);
  cairo_fill(cr);
}

// Chrome bat handle along +x, from the pivot to a ball tip; the caller rotates.
void batHandle(cairo_t* cr, double length, bool shadow) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -3.2);
  cairo_line_to(cr, length - 4.0, -2.0);
  cairo_line_to(cr, length - 4.0, 2.0);
  cairo_line_to(cr, 0, 3.2);
  cairo_close_path(cr);
  // For length 30 the shaft ends at 26 and the ball, centred at 28, spans 23.7 to 32.3. The two
  // overlap without a gap, and the tip reaches 2.3 px past the nominal length.
  circlePath(cr, length - 2.0, 0, 4.3);
  if (shadow) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.30);
    // One fill for shaft and ball together; filling them separately would darken the translucent
    // shadow where they overlap.
    cairo_fill(cr);
    return;
  }
  // lit across its width: bright stripe off-centre, dark edges
  cairo_pattern_t* metal = cairo_pattern_create_linear(0, -4.3, 0, 4.3);
  cairo_pattern_add_color_stop_rgb(metal, 0.00, 0.35, 0.35, 0.35);
  cairo_pattern_add_color_stop_rgb(metal, 0.28, 0.98, 0.98, 0.97);
  cairo_pattern_add_color_stop_rgb(metal, 0.50, 0.70, 0.70, 0.70);
  cairo_pattern_add_color_stop_rgb(metal, 0.80, 0.38, 0.38, 0.38);
  cairo_pattern_add_color_stop_rgb(metal, 1.00, 0.22, 0.22, 0.22);
  // The gradient is fixed in the caller's rotated coordinates, so the bright stripe, at y about
  // -1.9, turns with the lever. At Clear it lies on the left side.
  cairo_set_source(cr, metal);
  cairo_fill(cr);
  cairo_pattern_destroy(metal);
  cairo_pattern_t* ball = cairo_pattern_create_radial(length - 3.2, -1.6, 0.3, length - 2.0, 0, 4.3);
  cairo_pattern_add_color_stop_rgba(ball, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(ball, 0.5, 0.75, 0.75, 0.75, 0.3);
  cairo_pattern_add_color_stop_rgba(ball, 1, 0.2, 0.2, 0.2, 0.4);
  cairo_set_source(cr, ball);
  circlePath(cr, length - 2.0, 0, 4.3);
  cairo_fill(cr);
  cairo_pattern_destroy(ball);
}

}  // namespace

void drawProcessLever(cairo_t* cr, int frame, int frameCount) {
  (void)frameCount;
  paintPlate(cr, kProcessSpot, 106, 78);
  setFont(cr, Face::SansBold, 9.0);
  for (int i = 0; i < 3; ++i) {
    const Position& p = kPositions[i];
    engravedText(cr, p.x, p.y, p.label);
    // a short engraved mark from the label toward the pivot
    const double a = kLeverDegrees[i] * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, kEngravingLight, 0.5);
    // Sine is subtracted because y grows downward while the angles count counter-clockwise. For
    // Valve, 145 degrees, the dark mark runs from about (37.4, 47.1) to (34.2, 44.8).
    cairo_move_to(cr, kPivotX + 19 * c + 0.5, kPivotY - 19 * s + 0.6);
    cairo_line_to(cr, kPivotX + 23 * c + 0.5, kPivotY - 23 * s + 0.6);
    cairo_stroke(cr);
    setColour(cr, kEngraving);
    cairo_move_to(cr, kPivotX + 19 * c, kPivotY - 19 * s);
    cairo_line_to(cr, kPivotX + 23 * c, kPivotY - 23 * s);
    cairo_stroke(cr);
  }
  chromeEscutcheon(cr);

  // Keeps the table index within 0 to 2: frame -1 draws Valve and frame 7 draws Off.
  const int position = frame < 0 ? 0 : (frame > 2 ? 2 : frame);
  const double a = kLeverDegrees[position] * M_PI / 180.0;
  const double length = 30.0;
  cairo_save(cr);
  // The shadow is moved before the rotation, so it falls to the lower right in every position. It
  // is drawn first so that the chrome covers it.
  cairo_translate(cr, kPivotX + 2.5, kPivotY + 3.5);
  cairo_rotate(cr, -a);
  batHandle(cr, length, true);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, kPivotX, kPivotY);
  cairo_rotate(cr, -a);
  batHandle(cr, length, false);
  cairo_restore(cr);
}

}  // namespace qv::artwork
