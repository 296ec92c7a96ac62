// The panel's bare plate: brushed, warm-grey aluminium with the dark preset-bar
// strip along the bottom. Drawn once; every bitmap starts from its part of it.
#pragma once

#include <cairo.h>

#include "resources/panel_layout.h"

namespace qv::artwork {

using namespace qv::layout;  // the painters place their pictures by the panel layout

// Paints the plate so that the current origin is panel point `at` (the top-left
// of the picture being drawn).
void paintPlate(cairo_t* cr, Spot at, int width, int height);

}  // namespace qv::artwork
