#include "platform/gui/bitmap.h"

#include "platform/gui/bitmap_scaling.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/panel_scale.h"

using qv::gui::deviceExtent;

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

const PixelSurface& CBitmap::surfaceFor(int percent) {
  if (percent == 100 || !isLoaded() || percent <= 0) return pixels;
  if (scaled && scaledPercent == percent) return *scaled;
  std::shared_ptr<const PixelSurface> made = scaledSource ? scaledSource(resourceID, percent) : nullptr;
  if (!made) {
    const long frames = frameCount > 0 && pixels.getHeight() % frameCount == 0 ? frameCount : 1;
    made = std::make_shared<const PixelSurface>(qv::gui::resampleFrames(
        pixels, frames, deviceExtent(pixels.getWidth(), percent), deviceExtent(pixels.getHeight() / frames, percent)));
  }
  if (!made->isValid()) return pixels;
  scaled = std::move(made);
  scaledPercent = percent;
  return *scaled;
}

CPoint CBitmap::surfaceOffset(const CPoint& offset, int percent) const {
  if (percent == 100) return offset;
  const long frames = frameCount > 0 && pixels.getHeight() % frameCount == 0 ? frameCount : 1;
  const long frameHeight = pixels.getHeight() / frames;
  if (frameHeight <= 0) return qv::gui::toDevice(offset, percent);
  const long frame = qv::gui::floorDiv(offset.v, frameHeight);
  const long within = offset.v - frame * frameHeight;
  return CPoint(qv::gui::toDevice(offset.h, percent),
                frame * deviceExtent(frameHeight, percent) + qv::gui::toDevice(within, percent));
}

void CBitmap::copyTo(CDrawContext* context, const CRect& destination, const CPoint& offset, bool transparent) {
  if (!context || !isLoaded()) return;
  const int percent = context->getScalePercent();
  if (percent == 100) {
    context->blit(pixels, destination, offset, transparent, PixelSurface::pack(transparentColor));
    return;
  }
  const PixelSurface& picture = surfaceFor(percent);
  const int shown = &picture == &pixels ? 100 : percent;
  context->blit(picture, destination, surfaceOffset(offset, shown), transparent, PixelSurface::pack(transparentColor));
}
