// The preset bar's small buttons on the dark strip. Frames of 14 rows: 0 normal,
// 1 lit by the mouse, 2 pressed (3 repeats the pressed frame). The arrows pair
// has 0 normal, 1 and 2 with the left or right half lit, 3 and 4 pressed.
#include "resources/generator/artwork.h"
#include "resources/generator/drawing.h"
#include "resources/generator/plate.h"

namespace qv::artwork {

namespace {

// The look of one cap. Single buttons get it from stateOfFrame, while the arrows pair works out
// one for each half, because its frame numbers mean something else: frame 2 is Pressed for a
// button but a lit right half for the arrows.
enum class State { Normal, Lit, Pressed };

State stateOfFrame(int frame) {
  if (frame == 1) return State::Lit;
  if (frame >= 2) return State::Pressed;
  return State::Normal;
}

// A small raised cap, sunk when pressed.
void buttonCap(cairo_t* cr, double x, double y, double w, double h, State state) {
  // The dark shape goes down first and the face over it is inset further, 1.2 against 0.5, which
  // leaves a dark rim around the cap.
  roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 2.0);
  cairo_set_source_rgb(cr, 0.06, 0.06, 0.06);
  cairo_fill(cr);
  const bool down = state == State::Pressed;
  cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + h);
  // A raised face runs from light at the top (0.33) to dark at the bottom (0.17). A pressed one is
  // darker and runs the other way, 0.12 to 0.20, which makes it look sunk.
  cairo_pattern_add_color_stop_rgb(face, 0, down ? 0.12 : 0.33, down ? 0.12 : 0.32, down ? 0.11 : 0.30);
  cairo_pattern_add_color_stop_rgb(face, 1, down ? 0.20 : 0.17, down ? 0.19 : 0.16, down ? 0.18 : 0.15);
  cairo_set_source(cr, face);
  roundedRect(cr, x + 1.2, y + 1.2, w - 2.4, h - 2.4, 1.5);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  if (state == State::Lit) {  // a warm glow across the cap
    // The radius follows the height: on a 14-row cap the glow fades out 9.8 from the centre,
    // beyond the corners of the face, so the whole face is tinted.
    cairo_pattern_t* glow = cairo_pattern_create_radial(x + w / 2, y + h / 2, 0, x + w / 2, y + h / 2, h * 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 0, kAmber.r, kAmber.g, kAmber.b, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, kAmber.r, kAmber.g, kAmber.b, 0.0);
    cairo_set_source(cr, glow);
    roundedRect(cr, x + 1.2, y + 1.2, w - 2.4, h - 2.4, 1.5);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
}

// Has to be called after buttonCap, which leaves its own gradient as the context's source. Lit and
// pressed icons share the amber ink and differ by their cap and position.
void iconInk(cairo_t* cr, State state) {
  if (state == State::Normal)
    setColour(cr, kBarLettering, 0.9);
  else
    setColour(cr, kAmber);
}

enum class Icon { Save, Load, Store, Recall };

// Icons in a 12 x 14 cell: save = arrow down onto a bar, load = arrow up off a
// bar, store = a dot (record), recall = a triangle (play).
void drawIcon(cairo_t* cr, Icon icon, State state) {
  // A pressed icon sits 0.7 lower, which adds to the sunk look of its cap.
  const double dy = state == State::Pressed ? 0.7 : 0.0;
  iconInk(cr, state);
  cairo_set_line_width(cr, 1.2);
  switch (icon) {
    case Icon::Save:
      cairo_move_to(cr, 6.0, 3.0 + dy);
      // The shaft ends at 7.0, half a unit inside the head that starts at 6.5, so no gap shows
      // between the stroke and the fill.
      cairo_line_to(cr, 6.0, 7.0 + dy);
      cairo_stroke(cr);
      cairo_move_to(cr, 3.0, 6.5 + dy);
      cairo_line_to(cr, 9.0, 6.5 + dy);
      cairo_line_to(cr, 6.0, 9.5 + dy);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_rectangle(cr, 3.0, 10.3 + dy, 6.0, 1.2);
      cairo_fill(cr);
      break;
    case Icon::Load:
      cairo_rectangle(cr, 3.0, 2.6 + dy, 6.0, 1.2);
      cairo_fill(cr);
      cairo_move_to(cr, 3.0, 7.5 + dy);
      cairo_line_to(cr, 9.0, 7.5 + dy);
      cairo_line_to(cr, 6.0, 4.5 + dy);
      cairo_close_path(cr);
      cairo_fill(cr);
      // As with the save arrow, the shaft overlaps the head, starting at 7.0 while the head's base
      // lies at 7.5.
      cairo_move_to(cr, 6.0, 7.0 + dy);
      cairo_line_to(cr, 6.0, 11.0 + dy);
      cairo_stroke(cr);
      break;
    case Icon::Store:
      circlePath(cr, 6.0, 7.0 + dy, 2.6);
      cairo_fill(cr);
      break;
    case Icon::Recall:
      // The triangle spans 3.8 to 10.2 and so is centred on 7, the middle of the 14 rows.
      cairo_move_to(cr, 4.2, 3.8 + dy);
      cairo_line_to(cr, 8.6, 7.0 + dy);
      cairo_line_to(cr, 4.2, 10.2 + dy);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
  }
}

void drawButton(cairo_t* cr, Spot spot, Icon icon, int frame) {
  // Each layer is painted over the one before: the cap stops half a unit short of the cell's edges
  // and has round corners, so what was painted first stays visible there.
  paintPlate(cr, spot, 12, 14);
  const State state = stateOfFrame(frame);
  buttonCap(cr, 0, 0, 12, 14, state);
  drawIcon(cr, icon, state);
}

void arrowHead(cairo_t* cr, double cx, double cy, bool left) {
  // Mirrors the x offsets: the left head at 7.6 has its tip at 5.0 and its base at 9.6, the right
  // head at 23.4 has them at 26.0 and 21.4.
  const double s = left ? -1.0 : 1.0;
  cairo_move_to(cr, cx + s * 2.6, cy);
  cairo_line_to(cr, cx - s * 2.0, cy - 3.4);
  cairo_line_to(cr, cx - s * 2.0, cy + 3.4);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

// These painters differ only in their spot and icon. The frame count is ignored, since the frame
// number alone decides the state.
void drawRecallA(cairo_t* cr, int frame, int) { drawButton(cr, kRecallASpot, Icon::Recall, frame); }
void drawRecallB(cairo_t* cr, int frame, int) { drawButton(cr, kRecallBSpot, Icon::Recall, frame); }
void drawStoreA(cairo_t* cr, int frame, int) { drawButton(cr, kStoreASpot, Icon::Store, frame); }
void drawStoreB(cairo_t* cr, int frame, int) { drawButton(cr, kStoreBSpot, Icon::Store, frame); }
void drawLoadBank(cairo_t* cr, int frame, int) { drawButton(cr, kLoadBankSpot, Icon::Load, frame); }
void drawSaveBank(cairo_t* cr, int frame, int) { drawButton(cr, kSaveBankSpot, Icon::Save, frame); }
void drawLoadPreset(cairo_t* cr, int frame, int) { drawButton(cr, kLoadPresetSpot, Icon::Load, frame); }
void drawSavePreset(cairo_t* cr, int frame, int) { drawButton(cr, kSavePresetSpot, Icon::Save, frame); }

void drawProgramArrows(cairo_t* cr, int frame, int) {
  paintPlate(cr, kArrowsSpot, 31, 14);
  // the two halves meet at column 15: left covers 0 .. 15, right 15 .. 30
  const State left = frame == 1 ? State::Lit : (frame == 3 ? State::Pressed : State::Normal);
  // The halves are independent: frame 4 presses the right one and leaves the left one Normal.
  const State right = frame == 2 ? State::Lit : (frame == 4 ? State::Pressed : State::Normal);
  buttonCap(cr, 0, 0, 15.5, 14, left);
  buttonCap(cr, 15.5, 0, 15.5, 14, right);
  const double leftDy = left == State::Pressed ? 0.7 : 0.0, rightDy = right == State::Pressed ? 0.7 : 0.0;
  // The ink is set again for each head, because the two halves can be in different states.
  iconInk(cr, left);
  arrowHead(cr, 7.6, 7.0 + leftDy, true);
  iconInk(cr, right);
  arrowHead(cr, 23.4, 7.0 + rightDy, false);
}

}  // namespace qv::artwork
