// Small cairo helpers shared by the pictures: colours, fonts and text placement.
#pragma once

#include <cairo.h>

namespace qv::artwork {

struct Rgb {
  double r, g, b;
};

inline constexpr Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// The house colours.
inline constexpr Rgb kEngraving = rgb255(46, 40, 34);       // lettering on the plate
inline constexpr Rgb kEngravingLight = rgb255(250, 246, 236);  // its lower-right catch light
inline constexpr Rgb kBarLettering = rgb255(222, 212, 186); // lettering on the dark strip
inline constexpr Rgb kAmber = rgb255(255, 176, 64);          // lit buttons

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

enum class Face { Sans, SansBold, Serif, SerifBold, SerifItalic };
void setFont(cairo_t* cr, Face face, double size);

// Text centred on (x, y): horizontally on its advance, vertically on its ink.
void centredText(cairo_t* cr, double x, double y, const char* text);
// Text starting at x, baseline y.
void leftText(cairo_t* cr, double x, double y, const char* text);
// Text width in the current font.
double textWidth(cairo_t* cr, const char* text);
// Lettering cut into the plate: a light edge below-right, the dark fill on top.
void engravedText(cairo_t* cr, double x, double y, const char* text, Rgb ink = kEngraving);

// Spread a text over `tracking` extra pixels between letters, centred on (x, y).
void trackedText(cairo_t* cr, double x, double y, const char* text, double tracking);

void circlePath(cairo_t* cr, double x, double y, double r);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A soft shadow under a round object: stacked translucent discs.
void discShadow(cairo_t* cr, double x, double y, double r, double spread, double strength);

// A screw head with a slot at `angle` degrees.
void screw(cairo_t* cr, double x, double y, double r, double angle);

}  // namespace qv::artwork
