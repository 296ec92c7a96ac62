// Decoding of PNG pictures: the artwork generator writes each 200 % picture as a
// PNG file beside the module's compressed form; the tests read them with this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/bitmap_resources.h"

namespace qv::resources {

// Decodes a PNG of `size` bytes into 24-bit RGB, top-down (grey or alpha
// channels are converted; alpha is dropped). False (and `out` untouched) for
// anything that is not a PNG, damaged data, or a side above kMaxBitmapSide.
bool decodePng(const uint8_t* data, size_t size, Pixels& out);

}  // namespace qv::resources
