// Screenshots: a pixel surface, or a part of it, as a PNG file.
#pragma once

#include <string>

#include "platform/gui/geometry.h"

class PixelSurface;

namespace qv::gui {

// Writes `area` of the surface (all of it when empty); false when the file
// cannot be written.
bool writePng(const PixelSurface& surface, const std::string& path, const CRect& area = CRect());

}  // namespace qv::gui
