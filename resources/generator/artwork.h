// The pictures, one painter per bitmap. A painter draws one frame into a context
// whose origin is that frame's top-left corner, clipped to the frame.
#pragma once

#include <cairo.h>

namespace qv::artwork {

using Painter = void (*)(cairo_t* cr, int frame, int frameCount);

// panel_art.cpp
void drawPanelBackground(cairo_t* cr, int frame, int frameCount);
void drawMeterOverlay(cairo_t* cr, int frame, int frameCount);
// knob_art.cpp
void drawTimeKnob(cairo_t* cr, int frame, int frameCount);
void drawCompressionKnob(cairo_t* cr, int frame, int frameCount);
void drawOutputKnob(cairo_t* cr, int frame, int frameCount);
void drawRatioSwitch(cairo_t* cr, int frame, int frameCount);
// lever_art.cpp
void drawProcessLever(cairo_t* cr, int frame, int frameCount);
// meter_art.cpp
void drawMeterFace(cairo_t* cr, int frame, int frameCount);
// bar_art.cpp
void drawRecallA(cairo_t* cr, int frame, int frameCount);
void drawRecallB(cairo_t* cr, int frame, int frameCount);
void drawStoreA(cairo_t* cr, int frame, int frameCount);
void drawStoreB(cairo_t* cr, int frame, int frameCount);
void drawLoadBank(cairo_t* cr, int frame, int frameCount);
void drawSaveBank(cairo_t* cr, int frame, int frameCount);
void drawLoadPreset(cairo_t* cr, int frame, int frameCount);
void drawSavePreset(cairo_t* cr, int frame, int frameCount);
void drawProgramArrows(cairo_t* cr, int frame, int frameCount);
// about_art.cpp
void drawAboutScreen(cairo_t* cr, int frame, int frameCount);

}  // namespace qv::artwork
