// Bitmap resources by id: the 24-bit pictures the panel is drawn from, compressed
// in the module frame by frame (artwork_format.h). Windows: resources of the
// plug-in DLL (resource script). Elsewhere: the same bytes compiled into the
// module as a table. One loader for both.
#pragma once

#include <cstddef>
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

// The compressed bytes of bitmap `id` at `scale` 1 (100 %) or 2 (200 %, the same
// artwork drawn at twice the width and height, frames as at 100 %) as the
// module holds them, without decoding anything; false when the module has none.
// Any thread (the bytes are the module's own, read-only).
bool findBitmapArtwork(int id, int scale, const uint8_t*& data, size_t& size);

// Decodes the whole picture (every frame) of bitmap `id`; false (and `out`
// untouched) when the module has no such bitmap or its data cannot be decoded.
// GUI thread; allocates.
bool loadBitmapResource(int id, Pixels& out);

// The same for the 200 % picture.
bool loadLargeBitmapResource(int id, Pixels& out);

// Decodes one frame of bitmap `id` at `scale` 1 or 2 (width x height / frames
// pixels). `key` is frame 0 as this function gave it at the same scale, from
// which the other frames may be predicted (null for frame 0). False (and `out`
// untouched) as above, or for a frame out of range. GUI thread; allocates.
bool loadBitmapFrame(int id, int scale, int frame, const Pixels* key, Pixels& out);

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
