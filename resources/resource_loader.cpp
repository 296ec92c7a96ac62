// Decoding by id, whatever holds the bytes (resource_loader_win32.cpp or
// resource_loader_embedded.cpp find them).
#include "resources/artwork_decoder.h"
#include "resources/bitmap_resources.h"

namespace qv::resources {

namespace {

// The lookup runs first because it fills in the `data` and `size` that `readArtwork` parses.
bool findArtwork(int id, int scale, Artwork& out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  return findBitmapArtwork(id, scale, data, size) && readArtwork(data, size, out);
}

bool loadWhole(int id, int scale, Pixels& out) {
  Artwork artwork;
  if (!findArtwork(id, scale, artwork)) return false;
  // Counted before decoding, so a picture that is found but fails to decode still counts, while a
  // failed lookup does not.
  countBitmapDecode();
  return decodeArtwork(artwork, out);
}

}  // namespace

bool loadBitmapResource(int id, Pixels& out) { return loadWhole(id, 1, out); }

bool loadLargeBitmapResource(int id, Pixels& out) { return loadWhole(id, 2, out); }

bool loadBitmapFrame(int id, int scale, int frame, const Pixels* key, Pixels& out) {
  Artwork artwork;
  if (!findArtwork(id, scale, artwork)) return false;
  // One frame adds one to the count, the same as a whole picture.
  countBitmapDecode();
  return decodeArtworkFrame(artwork, frame, key, out);
}

}  // namespace qv::resources
