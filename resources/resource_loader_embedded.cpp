// Systems without Windows resources: the bitmaps come from the table compiled
// into the module, decoded like a BITMAP resource.
#include "resources/bitmap_resources.h"
#include "resources/dib_decoder.h"
#include "resources/embedded_bitmaps.h"
#include "resources/png_decoder.h"

namespace qv::resources {

bool loadBitmapResource(int id, Pixels& out) {
  size_t count = 0;
  const EmbeddedBitmap* table = embeddedBitmaps(count);
  for (size_t i = 0; i < count; ++i)
    if (table[i].id == id) {
      countBitmapDecode();
      return decodeDib(table[i].dib, table[i].size, out);
    }
  return false;
}

bool loadLargeBitmapResource(int id, Pixels& out) {
  size_t count = 0;
  const EmbeddedBitmap* table = embeddedBitmaps(count);
  for (size_t i = 0; i < count; ++i)
    if (table[i].id == id) {
      countBitmapDecode();
      return decodePng(table[i].png, table[i].pngSize, out);
    }
  return false;
}

}  // namespace qv::resources
