/*
 * Turns a rectangle of a pixel surface into PNG bytes with stb_image_write and, on request, stores
 * them in a file. writePng encodes everything in memory before it opens the file, so an area that
 * is refused leaves an existing file untouched.
 */
#include "platform/gui/headless/png_writer.h"

#include <cstdio>
#include <vector>

#include "platform/gui/pixel_surface.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace qv::gui {

namespace {
// Appends to the vector that encodePng passes as context, so the pieces stb hands over line up in
// order.
extern "C" void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool encodePng(const PixelSurface& surface, std::vector<unsigned char>& png, const CRect& area) {
  png.clear();
  // An area partly outside is cut to the surface: on 100 x 100 pixels, 80 to 120 both ways leaves
  // 20 x 20.
  CRect r = area.isEmpty() ? surface.bounds() : area;
  r.bound(surface.bounds());
  if (r.isEmpty()) return false;
  std::vector<unsigned char> rgb(size_t(r.width()) * size_t(r.height()) * 3);
  size_t i = 0;
  for (long v = r.top; v < r.bottom; ++v) {
    for (long h = r.left; h < r.right; ++h) {
      const uint32_t p = surface.pixel(h, v);
      // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte is left out of
      // the PNG.
      rgb[i++] = uint8_t(p >> 16);
      rgb[i++] = uint8_t(p >> 8);
      rgb[i++] = uint8_t(p);
    }
  }
  return stbi_write_png_to_func(appendBytes, &png, int(r.width()), int(r.height()), 3, rgb.data(),
                                int(r.width()) * 3) != 0 &&
         !png.empty();
}

bool writePng(const PixelSurface& surface, const std::string& path, const CRect& area) {
  std::vector<unsigned char> png;
  if (!encodePng(surface, png, area)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  const bool closed = std::fclose(file) == 0;  // the last buffer reaches the disk here
  return written && closed;
}

}  // namespace qv::gui
