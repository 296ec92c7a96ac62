// The pictures compiled into the module on systems without Windows resources:
// per bitmap its compressed form (artwork_format.h) at 100 % and at 200 %.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::resources {

struct EmbeddedBitmap {
  int id;
  const uint8_t* art;
  size_t size;
  const uint8_t* art2x;
  size_t size2x;
};

// The table, generated at build time from the artwork (embedded_bitmaps.cpp in the
// build folder). `count` receives the number of entries.
const EmbeddedBitmap* embeddedBitmaps(size_t& count);

}  // namespace qv::resources
