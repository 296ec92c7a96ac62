// The bitmaps compiled into the module on systems without Windows resources. Each
// entry holds the same bytes a BITMAP resource holds (the DIB without file
// header) and the PNG of the 200 % picture.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::resources {

struct EmbeddedBitmap {
  int id;
  const uint8_t* dib;
  size_t size;
  const uint8_t* png;
  size_t pngSize;
};

// The table, generated at build time from the artwork (embedded_bitmaps.cpp in the
// build folder). `count` receives the number of entries.
const EmbeddedBitmap* embeddedBitmaps(size_t& count);

}  // namespace qv::resources
