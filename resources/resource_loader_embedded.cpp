// Systems without Windows resources: the pictures come from the table compiled
// into the module.
#include "resources/bitmap_resources.h"
#include "resources/embedded_bitmaps.h"

namespace qv::resources {

bool findBitmapArtwork(int id, int scale, const uint8_t*& data, size_t& size) {
  if (scale != 1 && scale != 2) return false;
  size_t count = 0;
  const EmbeddedBitmap* table = embeddedBitmaps(count);
  for (size_t i = 0; i < count; ++i) {
    if (table[i].id != id) continue;
    data = scale == 1 ? table[i].art : table[i].art2x;
    size = scale == 1 ? table[i].size : table[i].size2x;
    return true;
  }
  return false;
}

}  // namespace qv::resources
