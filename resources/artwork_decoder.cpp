/*
 * Turns a compressed panel picture into RGB pixels, one frame at a time or as a whole strip.
 * readArtwork checks the header and frame table and returns pointers into the caller's data, and
 * the frame decoder relies on those checks when it computes stream positions. A frame is inflated
 * into rows of filter byte and residuals, then rebuilt from the top down, since a row may be
 * predicted from the one above it. Frame 0 comes first, because later frames may be predicted from
 * it. Results are built in local objects and handed over at the end, so a failure leaves the
 * output unchanged.
 */
#include "resources/artwork_decoder.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "resources/artwork_format.h"
#include "resources/dib_decoder.h"

namespace qv::resources {

namespace art = artwork;

namespace {

// Undoes one row's filter: the same predictions as art::predict, one loop per
// filter (the first pixel, which has no left neighbour, on its own).
void unfilterRow(art::Filter filter, const uint8_t* in, uint8_t* row, const uint8_t* up, const uint8_t* key,
                 size_t n) {
  const size_t first = n < 3 ? n : 3;
  switch (filter) {
    case art::kNone: std::memcpy(row, in, n); return;
    case art::kLeft:
      for (size_t i = 0; i < first; ++i) row[i] = in[i];
      // The cast wraps modulo 256, as the residuals require: residual 10 after a left value of 250
      // gives 4.
      for (size_t i = 3; i < n; ++i) row[i] = uint8_t(in[i] + row[i - 3]);
      return;
    case art::kUp:
      if (!up) {
        std::memcpy(row, in, n);
        return;
      }
      for (size_t i = 0; i < n; ++i) row[i] = uint8_t(in[i] + up[i]);
      return;
    case art::kAverage:
      if (!up) {
        for (size_t i = 0; i < first; ++i) row[i] = in[i];
        for (size_t i = 3; i < n; ++i) row[i] = uint8_t(in[i] + row[i - 3] / 2);
        return;
      }
      // The missing left neighbour counts as 0, so the average is half the value above.
      for (size_t i = 0; i < first; ++i) row[i] = uint8_t(in[i] + up[i] / 2);
      // The sum is formed as int, so 200 and 100 average to 150 without overflowing a byte.
      for (size_t i = 3; i < n; ++i) row[i] = uint8_t(in[i] + (row[i - 3] + up[i]) / 2);
      return;
    case art::kPaeth:
      if (!up) {  // above the first row everything is 0: Paeth takes the left pixel
        for (size_t i = 0; i < first; ++i) row[i] = in[i];
        for (size_t i = 3; i < n; ++i) row[i] = uint8_t(in[i] + row[i - 3]);
        return;
      }
      // With left and upper left both 0, Paeth picks the value above, so a plain addition is
      // enough.
      for (size_t i = 0; i < first; ++i) row[i] = uint8_t(in[i] + up[i]);
      for (size_t i = 3; i < n; ++i) row[i] = uint8_t(in[i] + art::paeth(row[i - 3], up[i], up[i - 3]));
      return;
    case art::kKey:
      for (size_t i = 0; i < n; ++i) row[i] = uint8_t(in[i] + key[i]);
      return;
    case art::kKeyLeft:
      for (size_t i = 0; i < first; ++i) row[i] = uint8_t(in[i] + key[i]);
      // Frame 0's step from the left is applied to this row: with key 100, key left 50 and row
      // left 60 the prediction is 110.
      for (size_t i = 3; i < n; ++i) row[i] = uint8_t(in[i] + key[i] + row[i - 3] - key[i - 3]);
      return;
    default: return;
  }
}

}  // namespace

bool readArtwork(const uint8_t* data, size_t size, Artwork& out) {
  if (!data || size < art::kHeaderSize || std::memcmp(data, art::kMagic, 4) != 0) return false;
  const int width = art::readU16(data + 4), height = art::readU16(data + 6), frames = art::readU16(data + 8);
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  if (frames <= 0 || height % frames != 0) return false;
  const size_t table = art::kHeaderSize + size_t(frames) * 4;
  if (size < table) return false;
  const size_t streamBytes = size - table;
  uint32_t previous = 0;
  for (int f = 0; f < frames; ++f) {
    const uint32_t end = art::readU32(data + art::kHeaderSize + size_t(f) * 4);
    // Ends may repeat but not fall back, which keeps end - begin in decodeArtworkFrame from
    // wrapping below zero.
    if (end < previous || end > streamBytes) return false;
    previous = end;
  }
  Artwork checked;
  checked.width = width;
  checked.height = height;
  checked.frames = frames;
  checked.ends = data + art::kHeaderSize;
  checked.streams = data + table;
  checked.streamBytes = streamBytes;
  out = checked;
  return true;
}

bool decodeArtworkFrame(const Artwork& artwork, int frame, const Pixels* key, Pixels& out) {
  if (!artwork.streams || frame < 0 || frame >= artwork.frames) return false;
  const size_t rowBytes = size_t(artwork.width) * 3;
  const int rows = artwork.frameHeight();
  // The key is indexed with this frame's row size, so a key of other dimensions would be read out
  // of bounds.
  if (key && (key->width != artwork.width || key->height != rows || key->rgb.size() != rowBytes * size_t(rows)))
    return false;
  // A stream starts where the previous one ends: with table entries 500 and 900, frame 1 takes
  // bytes 500 to 899.
  const uint32_t begin = frame ? art::readU32(artwork.ends + size_t(frame - 1) * 4) : 0;
  const uint32_t end = art::readU32(artwork.ends + size_t(frame) * 4);
  // One filter byte is added per row: 10 pixels by 4 rows inflate to 31 * 4 = 124 bytes.
  const size_t filtered = (rowBytes + 1) * size_t(rows);
  // The inflate call takes its lengths as int, so larger ones are refused before the casts.
  if (end - begin > size_t(INT_MAX) || filtered > size_t(INT_MAX)) return false;

  std::unique_ptr<uint8_t[]> residuals(new uint8_t[filtered]);  // inflated over, no need to clear it
  const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(residuals.get()), int(filtered),
                                          reinterpret_cast<const char*>(artwork.streams + begin), int(end - begin));
  // A short result would leave uninitialised bytes in the buffer, and a failed inflate returns a
  // negative number; both end here.
  if (got != int(filtered)) return false;

  Pixels decoded;
  decoded.width = artwork.width;
  decoded.height = rows;
  decoded.rgb.resize(rowBytes * size_t(rows));
  for (int y = 0; y < rows; ++y) {
    const uint8_t* in = residuals.get() + size_t(y) * (rowBytes + 1);
    const auto filter = art::Filter(in[0]);
    // The filter byte comes from the data and may hold up to 255, so it is checked before use.
    if (filter >= art::kFilterCount) return false;
    const uint8_t* keyRow = nullptr;
    if (filter == art::kKey || filter == art::kKeyLeft) {
      // Frame 0 cannot be predicted from itself, even if a caller passes a key.
      if (!key || frame == 0) return false;
      keyRow = key->rgb.data() + size_t(y) * rowBytes;
    }
    ++in;
    uint8_t* row = decoded.rgb.data() + size_t(y) * rowBytes;
    const uint8_t* up = y ? row - rowBytes : nullptr;
    unfilterRow(filter, in, row, up, keyRow, rowBytes);
  }
  out = std::move(decoded);
  return true;
}

bool decodeArtwork(const Artwork& artwork, Pixels& out) {
  if (!artwork.streams) return false;
  Pixels strip;
  strip.width = artwork.width;
  strip.height = artwork.height;
  strip.rgb.resize(size_t(artwork.width) * size_t(artwork.height) * 3);
  Pixels key;
  for (int f = 0; f < artwork.frames; ++f) {
    Pixels frame;
    if (!decodeArtworkFrame(artwork, f, f ? &key : nullptr, frame)) return false;
    // Frames have equal byte counts, so frame f starts at f times that size. The copy comes before
    // the move below, which empties the frame.
    std::memcpy(strip.rgb.data() + frame.rgb.size() * size_t(f), frame.rgb.data(), frame.rgb.size());
    if (f == 0) key = std::move(frame);
  }
  out = std::move(strip);
  return true;
}

}  // namespace qv::resources
