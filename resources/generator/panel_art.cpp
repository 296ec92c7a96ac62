// The panel background: the plate with its screws, the engraved title and labels,
// the meter window, the preset bar's lettering and name field — and every control
// at rest, so the bare background already reads as the finished panel.
#include <cmath>
#include <initializer_list>

#include "resources/generator/artwork.h"
#include "resources/generator/drawing.h"
#include "resources/generator/plate.h"

namespace qv::artwork {

namespace {

// Runs the painter of bitmap `id` for one of its frames at a spot of the panel.
void placeFrame(cairo_t* cr, Painter paint, Spot spot, int id, int frame) {
  // The entry supplies the clip width and the frame count handed to the painter. It is used
  // without a null check, so `id` must be in the catalogue and must belong to `paint`.
  const resources::BitmapEntry* bitmap = resources::findBitmapEntry(id);
  cairo_save(cr);
  // Painters draw from (0, 0), so the origin moves to the spot before the clip is set in those
  // local coordinates. The restore at the end undoes both, along with any font, colour or line
  // settings the painter changed.
  cairo_translate(cr, spot.left, spot.top);
  cairo_rectangle(cr, 0, 0, bitmap->width, resources::frameHeightOf(id));
  cairo_clip(cr);
  paint(cr, frame, bitmap->frames);
  cairo_restore(cr);
}

// Each engraved part is drawn twice, light copy first and slightly lower, so that the dark copy
// leaves only a thin bright edge. The order matters: reversed, the light would cover the
// lettering.
void title(cairo_t* cr) {
  const double cx = (kTitleLeft + kTitleRight) / 2.0, cy = (kTitleTop + kTitleBottom) / 2.0;
  setFont(cr, Face::SerifBold, 19.0);
  setColour(cr, kEngravingLight, 0.6);
  trackedText(cr, cx + 0.7, cy + 0.8, "Quarn Velmoor", 1.2);
  setColour(cr, kEngraving);
  trackedText(cr, cx, cy, "Quarn Velmoor", 1.2);
  // fine rules either side, ending in a dot
  cairo_set_line_width(cr, 1.0);
  for (int side = -1; side <= 1; side += 2) {
    // The rules run from 86 to 102 px either side of the centre, which leaves 172 px between them
    // for the lettering. A longer title or wider tracking could run into them.
    const double inner = cx + side * 86.0, outer = cx + side * 102.0;
    setColour(cr, kEngravingLight, 0.5);
    cairo_move_to(cr, inner, cy + 1.0);
    cairo_line_to(cr, outer, cy + 1.0);
    cairo_stroke(cr);
    setColour(cr, kEngraving);
    cairo_move_to(cr, inner, cy + 0.5);
    cairo_line_to(cr, outer, cy + 0.5);
    cairo_stroke(cr);
    // Filled with the dark colour still set from the rule; its centre lies 104 px from the title's
    // centre.
    circlePath(cr, outer + side * 2.0, cy + 0.5, 1.4);
    cairo_fill(cr);
  }
}

// The chromed bezel around the meter window, sunk into the plate.
void meterBezel(cairo_t* cr) {
  // The window size repeats the 100 by 43 of drawMeterFace; the two must change together or the
  // face no longer fills the opening.
  const double x = kMeterFaceSpot.left, y = kMeterFaceSpot.top, w = 100, h = 43;
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  // Reaches 2 px beyond the chrome at the right and bottom, so that much shadow stays visible
  // after the chrome is painted over it.
  roundedRect(cr, x - 6, y - 5, w + 14, h + 13, 5);
  cairo_fill(cr);
  cairo_pattern_t* chrome = cairo_pattern_create_linear(x, y - 6, x, y + h + 6);
  cairo_pattern_add_color_stop_rgb(chrome, 0, 0.95, 0.95, 0.94);
  cairo_pattern_add_color_stop_rgb(chrome, 0.45, 0.55, 0.55, 0.55);
  cairo_pattern_add_color_stop_rgb(chrome, 0.55, 0.72, 0.72, 0.72);
  cairo_pattern_add_color_stop_rgb(chrome, 1, 0.32, 0.32, 0.32);
  cairo_set_source(cr, chrome);
  roundedRect(cr, x - 6, y - 6, w + 12, h + 12, 5);
  cairo_fill(cr);
  cairo_pattern_destroy(chrome);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
  // Extends 2 px past the window on each side. This leaves a 4 px chrome ring outside and a 2 px
  // black border once the face is placed on top.
  roundedRect(cr, x - 2, y - 2, w + 4, h + 4, 2.5);
  cairo_fill(cr);
}

// Both passes need the same text and tracking, or the light edge would drift away from the dark
// letters. The font and colour stay set afterwards.
void label(cairo_t* cr, double x, double y, const char* text) {
  setFont(cr, Face::SerifBold, 11.0);
  setColour(cr, kEngravingLight, 0.55);
  trackedText(cr, x + 0.6, y + 0.7, text, 0.8);
  setColour(cr, kEngraving);
  trackedText(cr, x, y, text, 0.8);
}

// A single pass without a catch light, since this lettering sits on the dark strip and is not
// engraved.
void barLabel(cairo_t* cr, double x, double y, const char* text) {
  setFont(cr, Face::SansBold, 8.0);
  setColour(cr, kBarLettering);
  trackedText(cr, x, y, text, 1.0);
}

void nameField(cairo_t* cr) {
  const double x = kNameLeft, y = kNameTop, w = kNameRight - kNameLeft, h = kNameBottom - kNameTop;
  cairo_set_source_rgb(cr, 0.10, 0.10, 0.10);
  // One pixel larger on each side than the field painted over it, so it remains as a thin dark
  // frame.
  cairo_rectangle(cr, x - 1, y - 1, w + 2, h + 2);
  cairo_fill(cr);
  // the field's own colour, faintly shaded at its top edge
  cairo_set_source_rgb(cr, 207 / 255.0, 222 / 255.0, 235 / 255.0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_pattern_t* inset = cairo_pattern_create_linear(0, y, 0, y + 4);
  cairo_pattern_add_color_stop_rgba(inset, 0, 0, 0, 0, 0.25);
  cairo_pattern_add_color_stop_rgba(inset, 1, 0, 0, 0, 0);
  cairo_set_source(cr, inset);
  cairo_rectangle(cr, x, y, w, 4);
  cairo_fill(cr);
  cairo_pattern_destroy(inset);

  // the program menu's symbol: a small triangle pointing down
  const double mx = (kMenuLeft + kMenuRight) / 2.0, my = (kMenuTop + kMenuBottom) / 2.0;
  setColour(cr, kBarLettering);
  cairo_move_to(cr, mx - 3.5, my - 2.0);
  cairo_line_to(cr, mx + 3.5, my - 2.0);
  cairo_line_to(cr, mx, my + 2.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

// Works from the back to the front. The control painters shown here repaint the plate under
// themselves, so anything drawn earlier inside their rectangles is lost; that is why the captions
// come after the controls. The frame arguments are ignored.
void drawPanelBackground(cairo_t* cr, int, int) {
  paintPlate(cr, Spot{0, 0}, kPanelWidth, kPanelHeight);
  for (const Spot s : {Spot{11, 11}, Spot{389, 11}, Spot{11, 262}, Spot{389, 262}})
    screw(cr, s.left, s.top, 4.5, 35.0 + s.left * 0.37 + s.top * 0.21);
  title(cr);
  meterBezel(cr);
  // Has to follow the bezel, whose black opening would otherwise cover the face.
  placeFrame(cr, drawMeterFace, kMeterFaceSpot, resources::kMeterFace, 0);
  setFont(cr, Face::SansBold, 7.0);
  setColour(cr, kEngraving);
  trackedText(cr, 200, 123, "OPTO COMPRESSOR", 1.6);

  // Knobs turn by frame / (frames - 1): in a strip of seven, frame 3 gives 3 / 6 = 0.5, the
  // pointer straight up at ratio 3. Process frame 1 is the upright Clear position, and Output
  // frame 0 the left end of its scale.
  placeFrame(cr, drawRatioSwitch, kRatioSpot, resources::kRatioSwitch, 3);
  placeFrame(cr, drawProcessLever, kProcessSpot, resources::kProcessSwitch, 1);
  placeFrame(cr, drawTimeKnob, kTimeSpot, resources::kTimeKnob, 10);
  placeFrame(cr, drawCompressionKnob, kCompressionSpot, resources::kCompressionKnob, 20);
  placeFrame(cr, drawOutputKnob, kOutputSpot, resources::kOutputKnob, 0);

  // The offsets are half the control widths, 35 of 70, 53 of 106 and 57 of 114, so each caption is
  // centred under its control.
  label(cr, kRatioSpot.left + 35, 133, "Ratio");
  label(cr, kProcessSpot.left + 53, 133, "Process");
  label(cr, kTimeSpot.left + 57, 265, "Time");
  label(cr, kCompressionSpot.left + 57, 265, "Compression");
  label(cr, kOutputSpot.left + 57, 265, "Output");

  // Preset bar
  barLabel(cr, 93, 285, "PRESET");
  barLabel(cr, 93, 301, "BANK");
  // Set again because barLabel leaves its smaller font selected. A shares the row of PRESET and B
  // that of BANK.
  setFont(cr, Face::SansBold, 9.0);
  setColour(cr, kBarLettering);
  centredText(cr, 320.5, 285, "A");
  centredText(cr, 320.5, 301, "B");
  nameField(cr);
  placeFrame(cr, drawSavePreset, kSavePresetSpot, resources::kSavePreset, 0);
  placeFrame(cr, drawLoadPreset, kLoadPresetSpot, resources::kLoadPreset, 0);
  placeFrame(cr, drawSaveBank, kSaveBankSpot, resources::kSaveBank, 0);
  placeFrame(cr, drawLoadBank, kLoadBankSpot, resources::kLoadBank, 0);
  placeFrame(cr, drawStoreA, kStoreASpot, resources::kStoreA, 0);
  placeFrame(cr, drawRecallA, kRecallASpot, resources::kRecallA, 0);
  placeFrame(cr, drawStoreB, kStoreBSpot, resources::kStoreB, 0);
  placeFrame(cr, drawRecallB, kRecallBSpot, resources::kRecallB, 0);
  placeFrame(cr, drawProgramArrows, kArrowsSpot, resources::kProgramArrows, 0);
}

void drawMeterOverlay(cairo_t* cr, int, int) {
  // The panel as it lies around the lower edge of the meter window.
  cairo_save(cr);
  // Shifts the panel so that its point (left, top) lands on the overlay's origin; panel point
  // (left + 5, top + 3) appears at (5, 3). Redrawing the whole panel keeps the overlay in step
  // with the background, and the caller's clip cuts it to size.
  cairo_translate(cr, -kMeterOverlaySpot.left, -kMeterOverlaySpot.top);
  drawPanelBackground(cr, 0, 1);
  cairo_restore(cr);
}

}  // namespace qv::artwork
