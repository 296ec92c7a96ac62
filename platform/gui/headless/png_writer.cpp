#include "platform/gui/headless/png_writer.h"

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

bool writePng(const PixelSurface& surface, const std::string& path, const CRect& area) {
  CRect r = area.isEmpty() ? surface.bounds() : area;
  r.bound(surface.bounds());
  if (r.isEmpty()) return false;
  std::vector<unsigned char> rgb(size_t(r.width()) * size_t(r.height()) * 3);
  size_t i = 0;
  for (long v = r.top; v < r.bottom; ++v) {
    for (long h = r.left; h < r.right; ++h) {
      const uint32_t p = surface.pixel(h, v);
      rgb[i++] = uint8_t(p >> 16);
      rgb[i++] = uint8_t(p >> 8);
      rgb[i++] = uint8_t(p);
    }
  }
  return stbi_write_png(path.c_str(), int(r.width()), int(r.height()), 3, rgb.data(), int(r.width()) * 3) != 0;
}

}  // namespace qv::gui
