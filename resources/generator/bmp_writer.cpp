/*
 * Builds a complete 24-bit bitmap file in memory, 54 bytes of headers followed by the pixel rows,
 * and writes it to disk in one call. Unsuitable surfaces are refused before a file is created. The
 * headers use the layout that decodeBmpFile reads: one plane, no compression, pixels at offset 54.
 */
#include "resources/generator/bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace qv::artwork {

namespace {

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void putU16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& b, uint32_t v) {
  putU16(b, v & 0xFFFF);
  putU16(b, v >> 16);
}

}  // namespace

bool writeBmp(cairo_surface_t* surface, const std::string& path) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  // Drawing still pending must land in the pixel memory before the rows are read from it.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int sourceStride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);

  // Rounds a row up to a multiple of 4 bytes: 70 pixels take 210 bytes and get a stride of 212.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> file;
  file.reserve(54 + imageSize);
  // File header
  file.push_back('B');
  file.push_back('M');
  putU32(file, 54 + imageSize);
  putU32(file, 0);
  putU32(file, 54);
  // BITMAPINFOHEADER
  putU32(file, 40);
  putU32(file, static_cast<uint32_t>(width));
  putU32(file, static_cast<uint32_t>(height));  // positive: bottom-up
  putU16(file, 1);                              // planes
  putU16(file, 24);                             // bits per pixel
  putU32(file, 0);                              // BI_RGB
  putU32(file, imageSize);
  putU32(file, 2835);  // 72 dpi
  putU32(file, 2835);
  putU32(file, 0);
  putU32(file, 0);

  // The positive height in the header promises bottom-up rows, so the picture's last row is
  // written first.
  for (int y = height - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * sourceStride);
    for (int x = 0; x < width; ++x) {  // cairo keeps 0x00RRGGBB words
      // The lowest byte of the word is blue, which gives the B, G, R order of the format.
      file.push_back(static_cast<uint8_t>(row[x]));
      file.push_back(static_cast<uint8_t>(row[x] >> 8));
      file.push_back(static_cast<uint8_t>(row[x] >> 16));
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) file.push_back(0);
  }

  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing can fail while flushing buffered data, so both results decide.
  return std::fclose(out) == 0 && written;
}

}  // namespace qv::artwork
