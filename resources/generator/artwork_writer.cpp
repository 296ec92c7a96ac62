/*
 * Packs a cairo image of stacked frames into one file: a 12-byte header, a table of stream ends,
 * then one zlib stream per frame. writeArtwork copies the pixels into tight R, G, B rows,
 * filterFrame turns each row into a filter number and residuals, and zlib deflates the result.
 * Frame 0 is the key for the later frames, so a reader may need it decoded before them. The output
 * file is opened only after every frame has been packed.
 */
#include "resources/generator/artwork_writer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "resources/artwork_format.h"

namespace qv::artwork {

namespace {

namespace format = qv::resources::artwork;

void putU16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& b, uint32_t v) {
  putU16(b, v & 0xFFFF);
  putU16(b, v >> 16);
}

// One frame's rows (R, G, B bytes) filtered: each row takes the filter whose
// residuals are smallest as signed bytes, the usual guess at what deflates best.
std::vector<uint8_t> filterFrame(const uint8_t* frame, const uint8_t* key, size_t rowBytes, int rows) {
  std::vector<uint8_t> out;
  // Each row becomes one filter byte plus its residuals: a frame of 12 x 14 pixels gives 14 x 37 =
  // 518 bytes.
  out.reserve((rowBytes + 1) * size_t(rows));
  std::vector<uint8_t> trial(rowBytes), best(rowBytes);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = frame + size_t(y) * rowBytes;
    // The first row of a frame has no row above it, so a frame depends on no neighbour, only on
    // the key.
    const uint8_t* up = y ? row - rowBytes : nullptr;
    const uint8_t* keyRow = key ? key + size_t(y) * rowBytes : nullptr;
    long bestCost = -1;
    uint8_t bestFilter = 0;
    for (int f = 0; f < format::kFilterCount; ++f) {
      const auto filter = format::Filter(f);
      if ((filter == format::kKey || filter == format::kKeyLeft) && !keyRow) continue;
      long cost = 0;
      for (size_t i = 0; i < rowBytes; ++i) {
        // The difference wraps modulo 256, so adding the prediction back restores the byte: 2
        // predicted as 250 is stored as 8 and costs 8.
        trial[i] = uint8_t(row[i] - format::predict(filter, row, up, keyRow, i));
        cost += std::abs(int(int8_t(trial[i])));
      }
      // Paeth undoes slowest (a branch per byte, each byte waiting for the one
      // before): it is taken only where it is clearly smaller.
      if (filter == format::kPaeth) cost += cost / 2;
      // On a tie the lower filter number stays, as only a strictly smaller cost replaces it.
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        bestFilter = uint8_t(f);
        // Keeps the winning residuals without copying; the next filter overwrites the whole of the
        // buffer that trial receives in exchange.
        best.swap(trial);
      }
    }
    out.push_back(bestFilter);
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

}  // namespace

bool writeArtwork(cairo_surface_t* surface, int frames, const std::string& path) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t imageFormat = cairo_image_surface_get_format(surface);
  if (imageFormat != CAIRO_FORMAT_RGB24 && imageFormat != CAIRO_FORMAT_ARGB32) return false;
  // Pending drawing has to reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // Width, height and frame count are each stored in 16 bits, hence the upper limits.
  if (frames <= 0 || height % frames != 0 || width > 0xFFFF || height > 0xFFFF || frames > 0xFFFF) return false;
  const int sourceStride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);

  const size_t rowBytes = size_t(width) * 3;
  std::vector<uint8_t> rgb(rowBytes * size_t(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(sourceStride));
    for (int x = 0; x < width; ++x) {  // cairo keeps 0x00RRGGBB words
      uint8_t* to = &rgb[size_t(y) * rowBytes + size_t(x) * 3];
      to[0] = uint8_t(row[x] >> 16);
      to[1] = uint8_t(row[x] >> 8);
      to[2] = uint8_t(row[x]);
    }
  }

  const int rows = height / frames;
  std::vector<uint8_t> streams;
  std::vector<uint32_t> ends;
  for (int f = 0; f < frames; ++f) {
    const std::vector<uint8_t> filtered =
        filterFrame(&rgb[rowBytes * size_t(rows) * size_t(f)], f ? rgb.data() : nullptr, rowBytes, rows);
    // Goes into compress2 as the room available and comes back as the bytes used.
    uLongf packed = compressBound(uLong(filtered.size()));
    std::vector<uint8_t> stream(packed);
    if (compress2(stream.data(), &packed, filtered.data(), uLong(filtered.size()), 9) != Z_OK) return false;
    streams.insert(streams.end(), stream.begin(), stream.begin() + long(packed));
    // Ends are counted from the start of the first stream, not of the file: streams of 300 and 200
    // bytes are listed as 300 and 500.
    ends.push_back(uint32_t(streams.size()));
  }

  std::vector<uint8_t> file(format::kMagic, format::kMagic + 4);
  putU16(file, uint32_t(width));
  putU16(file, uint32_t(height));
  putU16(file, uint32_t(frames));
  putU16(file, 0);
  for (uint32_t end : ends) putU32(file, end);
  file.insert(file.end(), streams.begin(), streams.end());

  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // The file is closed even after a short write, and the result of closing counts too, since
  // buffered bytes may reach the disk only then.
  return std::fclose(out) == 0 && written;
}

}  // namespace qv::artwork
