/*
 * Reads the picture's dimensions from its header first, then decodes the pixels into a local copy
 * that is moved to `out` only once complete.
 */
#include "resources/png_decoder.h"

#include <stb_image.h>

#include <climits>
#include <utility>

#include "resources/dib_decoder.h"

namespace qv::resources {

bool decodePng(const uint8_t* data, size_t size, Pixels& out) {
  // stb_image takes the length as an int, so the casts below need this bound.
  if (!data || size == 0 || size > size_t(INT_MAX)) return false;
  int width = 0, height = 0, channels = 0;
  // Refuse oversized pictures before anything is allocated for them.
  if (!stbi_info_from_memory(data, int(size), &width, &height, &channels)) return false;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  unsigned char* rgb = stbi_load_from_memory(data, int(size), &width, &height, &channels, 3);
  if (!rgb) return false;
  Pixels picture;
  picture.width = width;
  picture.height = height;
  // Three bytes per pixel were requested, whatever `channels` reports.
  picture.rgb.assign(rgb, rgb + size_t(width) * size_t(height) * 3);
  stbi_image_free(rgb);
  out = std::move(picture);
  return true;
}

}  // namespace qv::resources
