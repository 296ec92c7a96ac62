// Screenshots: a pixel surface, or a part of it, as a PNG file.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/geometry.h"

class PixelSurface;

namespace qv::gui {

// `area` of the surface (all of it when empty) as the bytes of a PNG file; false
// for an area outside the surface.
bool encodePng(const PixelSurface& surface, std::vector<unsigned char>& png, const CRect& area = CRect());

// Writes that file; false when it cannot be created or any write or the close
// fails (a full disk), the file then being incomplete.
bool writePng(const PixelSurface& surface, const std::string& path, const CRect& area = CRect());

}  // namespace qv::gui
