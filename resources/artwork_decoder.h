// Reading the module's compressed pictures (artwork_format.h): the header alone,
// one frame, or the whole strip.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/bitmap_resources.h"

namespace qv::resources {

// A picture in its compressed form, its header and frame table checked.
struct Artwork {
  int width = 0;
  int height = 0;  // of the whole strip
  int frames = 0;
  const uint8_t* streams = nullptr;  // the first frame's stream
  const uint8_t* ends = nullptr;     // the frame table
  size_t streamBytes = 0;
  int frameHeight() const { return frames > 0 ? height / frames : 0; }
};

// Checks the header and the frame table of `size` bytes at `data` (which must
// outlive `out`): sides 1 .. kMaxBitmapSide, the height whole frames, every
// stream inside the data. False (and `out` untouched) for anything else.
bool readArtwork(const uint8_t* data, size_t size, Artwork& out);

// Decodes frame `frame` (width x frame height pixels). `key` is frame 0 as this
// function decoded it, which the other frames may be predicted from; null for
// frame 0 itself. False (and `out` untouched) for a frame out of range, a
// damaged stream, or a frame that needs the key without one. Allocates.
bool decodeArtworkFrame(const Artwork& artwork, int frame, const Pixels* key, Pixels& out);

// Decodes every frame into one strip. False (and `out` untouched) as above.
bool decodeArtwork(const Artwork& artwork, Pixels& out);

}  // namespace qv::resources
