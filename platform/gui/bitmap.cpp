#include "platform/gui/bitmap.h"

#include "platform/gui/draw_context.h"

CBitmap::CBitmap(const qv::resources::Pixels& picture) { decode(picture, pixels); }

bool CBitmap::decode(const qv::resources::Pixels& picture, PixelSurface& pixels) {
  const size_t needed = size_t(picture.width > 0 ? picture.width : 0) * size_t(picture.height > 0 ? picture.height : 0) * 3;
  if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() < needed) return false;
  pixels = PixelSurface(picture.width, picture.height);
  const uint8_t* src = picture.rgb.data();
  for (long v = 0; v < picture.height; ++v) {
    uint32_t* line = pixels.row(v);
    for (long h = 0; h < picture.width; ++h, src += 3) line[h] = (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
  }
  return true;
}

CBitmap::CBitmap(long width, long height) : pixels(width, height) {}

void CBitmap::draw(CDrawContext* context, const CRect& destination, const CPoint& offset) {
  copyTo(context, destination, offset, false);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset) {
  copyTo(context, destination, offset, true);
}

void CBitmap::copyTo(CDrawContext* context, const CRect& destination, const CPoint& offset, bool transparent) {
  if (!context || !isLoaded()) return;
  context->blit(pixels, destination, offset, transparent, PixelSurface::pack(transparentColor));
}
