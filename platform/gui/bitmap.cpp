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

PixelSurface CBitmap::resampled(const PixelSurface& source, int sourcePercent, long frames, long width,
                                long frameHeight, int percent, int shiftH, int shiftV) {
  // Source pixels per target pixel: the source's pixels per panel pixel over the target's.
  const double step = double(sourcePercent) / double(percent);
  return qv::gui::resampleFrames(source, frames, deviceExtent(width, percent), deviceExtent(frameHeight, percent), step,
                                 step, shiftH / 100.0, shiftV / 100.0);
}

const PixelSurface& CBitmap::surfaceFor(int percent, int shiftH, int shiftV) {
  if (percent == 100 || !isLoaded() || percent <= 0) return pixels;
  for (const Scaled& s : scaled)
    if (s.percent == percent && s.shiftH == shiftH && s.shiftV == shiftV) return *s.picture;
  std::shared_ptr<const PixelSurface> made = scaledSource ? scaledSource(resourceID, percent, shiftH, shiftV) : nullptr;
  if (!made) {
    const long frames = frameCount > 0 && pixels.getHeight() % frameCount == 0 ? frameCount : 1;
    made = std::make_shared<const PixelSurface>(
        resampled(pixels, 100, frames, pixels.getWidth(), pixels.getHeight() / frames, percent, shiftH, shiftV));
  }
  if (!made->isValid()) return pixels;
  scaled.push_back({percent, shiftH, shiftV, std::move(made)});
  return *scaled.back().picture;
}

void CBitmap::copyTo(CDrawContext* context, const CRect& destination, const CPoint& offset, bool transparent) {
  if (!context || !isLoaded()) return;
  const int percent = context->getScalePercent();
  if (percent == 100) {
    context->blit(pixels, destination, offset, transparent, PixelSurface::pack(transparentColor));
    return;
  }
  const long frames = frameCount > 0 && pixels.getHeight() % frameCount == 0 ? frameCount : 1;
  const long frameHeight = pixels.getHeight() / frames;
  const long frame = qv::gui::floorDiv(offset.v, frameHeight);
  const long within = offset.v - frame * frameHeight;
  // Where the picture's (frame's) corner lies on the panel, and how far that is
  // from a pixel of the surface: the picture is made for that grid position.
  const CPoint corner(destination.left + context->offset.h - offset.h, destination.top + context->offset.v - within);
  const CPoint cornerPixel = qv::gui::toDevice(corner, percent);
  const int shiftH = int(100 * cornerPixel.h - corner.h * percent);
  const int shiftV = int(100 * cornerPixel.v - corner.v * percent);
  const PixelSurface& picture = surfaceFor(percent, shiftH, shiftV);
  if (&picture == &pixels) return;  // nothing could be made for this size
  const CPoint start = context->toSurface(CPoint(destination.left, destination.top));
  const CPoint source(start.h - cornerPixel.h, frame * (picture.getHeight() / frames) + start.v - cornerPixel.v);
  context->blit(picture, destination, source, transparent, PixelSurface::pack(transparentColor));
}
