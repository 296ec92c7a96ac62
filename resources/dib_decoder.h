// Decoding of uncompressed 24-bit Windows bitmaps: a DIB (info header followed by
// the pixel rows), or a .bmp file, which puts a 14-byte file header in front of
// it. The artwork generator writes each 100 % picture as such a file beside the
// module's compressed form; the tests read them with this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/bitmap_resources.h"

namespace qv::resources {

// Largest width or height accepted; the panel's tallest strip is 6954 rows.
constexpr int kMaxBitmapSide = 16384;

// Decodes a DIB of `size` bytes: BITMAPINFOHEADER or a later, longer header,
// 24 bits per pixel, no compression, rows bottom-up or top-down. False (and `out`
// untouched) for anything else or for data shorter than the header promises.
bool decodeDib(const uint8_t* data, size_t size, Pixels& out);

// Decodes a whole .bmp file: file header "BM" and its pixel offset, then the DIB.
bool decodeBmpFile(const uint8_t* data, size_t size, Pixels& out);

}  // namespace qv::resources
