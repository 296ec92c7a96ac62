// Writes a cairo RGB24 image in the module's compressed picture form
// (resources/artwork_format.h), frame by frame.
#pragma once

#include <cairo.h>

#include <string>

namespace qv::artwork {

// `frames` frames stacked top to bottom. False when the surface is not an
// RGB24/ARGB32 image, its height is not whole frames, or the file cannot be written.
bool writeArtwork(cairo_surface_t* surface, int frames, const std::string& path);

}  // namespace qv::artwork
