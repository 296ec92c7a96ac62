// Anti-aliased text from the embedded Liberation Sans (metric-compatible with
// Arial). Single-byte strings, read as Latin-1.
#pragma once

#include <string>

#include "platform/gui/color.h"
#include "platform/gui/geometry.h"
#include "platform/gui/gui_constants.h"

class PixelSurface;

namespace qv::gui {

// Em height in pixels of each standard face.
long fontPixelSize(CFont font);

// Width of the text in pixels at the given em height.
long textWidth(const char* text, long pixelSize);

// The text as it fits into `width` pixels: all of it, or the longest start that
// leaves room for "..." after it.
std::string fitText(const char* text, long width, long pixelSize);

// Draws one line into `area` of the surface, vertically centred, with the
// horizontal alignment asked for, clipped to `clip`. The em height may be
// fractional (text of a panel shown at 125 % or 175 %).
void drawText(PixelSurface& surface, const char* text, const CRect& area, const CRect& clip, float pixelSize,
              CColor color, CHoriTxtAlign align);

}  // namespace qv::gui
