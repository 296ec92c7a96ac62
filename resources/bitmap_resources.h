// Bitmap resources by id: the 24-bit pictures the panel is drawn from.
// Windows: BITMAP resources of the plug-in DLL (resource script). Elsewhere: the
// same pictures compiled into the module as a table. One loader for both.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::resources {

// Panel (12128 - 12200) and preset bar (19991 - 19999) ids, from bitmap_list.h.
enum BitmapId : int {
#define QV_BITMAP(name, id, width, height, frames, use) name = id,
#include "resources/bitmap_list.h"
#undef QV_BITMAP
};

// Decoded picture: top-down rows, 3 bytes per pixel in the order R, G, B.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Loads bitmap `id`; false (and `out` untouched) when the module has no such bitmap
// or its data cannot be decoded. GUI thread; allocates.
bool loadBitmapResource(int id, Pixels& out);

// Loads the 200 % picture of bitmap `id`: the same artwork drawn at twice the
// width and height, frames as in the 100 % picture (a PNG in the module). False
// (and `out` untouched) as for loadBitmapResource. GUI thread; allocates.
bool loadLargeBitmapResource(int id, Pixels& out);

// How many pictures (either size) have been decoded in this process: what a
// panel costs shows here, and an instance that has opened no panel adds nothing.
// Any thread.
unsigned long bitmapDecodeCount();
// Adds one to that count (the loaders call it for each picture they decode).
void countBitmapDecode();

// Windows: the module handle (HINSTANCE) the resources are loaded from, stored by
// the DLL's entry when the module is loaded. Unused elsewhere.
void setModuleHandle(void* module);
void* getModuleHandle();

}  // namespace qv::resources
