// Writes a cairo RGB24 image as an uncompressed 24-bit Windows bitmap file.
#pragma once

#include <cairo.h>

#include <string>

namespace qv::artwork {

// Bottom-up rows, BITMAPINFOHEADER, no colour table. False when the surface is
// not an RGB24/ARGB32 image or the file cannot be written.
bool writeBmp(cairo_surface_t* surface, const std::string& path);

}  // namespace qv::artwork
