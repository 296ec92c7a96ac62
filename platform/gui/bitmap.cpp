/*
 * Converts 24-bit pictures to 32-bit surfaces and draws parts of them at the context's percent.
 * Both draw calls end in copyTo, which takes a single frame from framePicture when the bitmap has
 * a frameSource, and otherwise the stacked picture from surfaceFor. Each of these two keeps what
 * it made in its own list, keyed by percent and grid shift, and entries are added but not removed
 * while the bitmap lives.
 */
#include "platform/gui/bitmap.h"

#include <cstring>

#include "platform/gui/bitmap_scaling.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/panel_scale.h"

using qv::gui::deviceExtent;

CBitmap::CBitmap(const qv::resources::Pixels& picture) {
  if (!decode(picture, pixels)) return;
  width = pixels.getWidth();
  height = pixels.getHeight();
}

bool CBitmap::decode(const qv::resources::Pixels& picture, PixelSurface& pixels) {
  // Negative sides count as zero here, because converting them to size_t would give a huge
  // product. Three bytes per pixel are required; extra bytes are accepted and ignored.
  const size_t needed = size_t(picture.width > 0 ? picture.width : 0) * size_t(picture.height > 0 ? picture.height : 0) * 3;
  if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() < needed) return false;
  pixels = PixelSurface(picture.width, picture.height);
  const uint8_t* src = picture.rgb.data();
  for (long v = 0; v < picture.height; ++v) {
    uint32_t* line = pixels.row(v);
    // Red lands in the high byte of the three: 255, 128, 0 becomes 0xFF8000.
    for (long h = 0; h < picture.width; ++h, src += 3) line[h] = (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
  }
  return true;
}

CBitmap::CBitmap(long w, long h) : pixels(w, h) {
  width = pixels.getWidth();
  height = pixels.getHeight();
}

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
  // A 200 % source for a 150 % panel steps 1.33 source pixels per target pixel, a 100 % source for
  // 200 % steps 0.5. Shifts go from hundredths to fractions of a pixel.
  return qv::gui::resampleFrames(source, frames, deviceExtent(width, percent), deviceExtent(frameHeight, percent), step,
                                 step, shiftH / 100.0, shiftV / 100.0);
}

PixelSurface& CBitmap::getSurface() {
  // If a frame fails, pixels stays invalid and the next call tries again.
  if (frameSource && !pixels.isValid()) pixels = stackedFrames(100, 0, 0);
  return pixels;
}

const PixelSurface& CBitmap::getSurface() const { return const_cast<CBitmap*>(this)->getSurface(); }

const PixelSurface* CBitmap::framePicture(int percent, int shiftH, int shiftV, long frame) {
  for (const Frame& f : frames)
    if (f.frame == frame && f.percent == percent && f.shiftH == shiftH && f.shiftV == shiftV) return f.picture.get();
  std::shared_ptr<const PixelSurface> made = frameSource(resourceID, percent, shiftH, shiftV, frame);
  if (!made || !made->isValid()) return nullptr;
  // Failures are not stored, so a later draw asks again. The returned pointer survives growth of
  // the list, since the list moves the shared pointers and not the surfaces.
  frames.push_back({percent, shiftH, shiftV, frame, std::move(made)});
  return frames.back().picture.get();
}

PixelSurface CBitmap::stackedFrames(int percent, int shiftH, int shiftV) {
  const long frameHeight = height / frameCount;
  const long w = percent == 100 ? width : deviceExtent(width, percent);
  const long h = percent == 100 ? frameHeight : deviceExtent(frameHeight, percent);
  PixelSurface whole(w, h * frameCount);
  for (long f = 0; f < frameCount; ++f) {
    const PixelSurface* picture = framePicture(percent, shiftH, shiftV, f);
    // The copy below takes exactly w * h pixels, so a frame of another size would be read past its
    // end or misplaced. One bad frame empties the whole stack.
    if (!picture || picture->getWidth() != w || picture->getHeight() != h) return PixelSurface();
    std::memcpy(whole.row(f * h), picture->data(), size_t(w) * size_t(h) * sizeof(uint32_t));
  }
  return whole;
}

const PixelSurface& CBitmap::surfaceFor(int percent, int shiftH, int shiftV) {
  if (percent == 100 || !isLoaded() || percent <= 0) return getSurface();
  for (const Scaled& s : scaled)
    if (s.percent == percent && s.shiftH == shiftH && s.shiftV == shiftV) return *s.picture;
  std::shared_ptr<const PixelSurface> made;
  if (frameSource) {
    made = std::make_shared<const PixelSurface>(stackedFrames(percent, shiftH, shiftV));
  } else {
    // Frames are resampled separately so that neighbours don't blend at their edges. A height that
    // doesn't divide evenly is treated as one picture.
    const long n = frameCount > 0 && pixels.getHeight() % frameCount == 0 ? frameCount : 1;
    made = std::make_shared<const PixelSurface>(
        resampled(pixels, 100, n, pixels.getWidth(), pixels.getHeight() / n, percent, shiftH, shiftV));
  }
  // A failed size returns the 100 % surface, which copyTo recognises by its address.
  if (!made->isValid()) return getSurface();
  scaled.push_back({percent, shiftH, shiftV, std::move(made)});
  return *scaled.back().picture;
}

void CBitmap::copyTo(CDrawContext* context, const CRect& destination, const CPoint& offset, bool transparent) {
  if (!context || !isLoaded()) return;
  const int percent = context->getScalePercent();
  const uint32_t key = PixelSurface::pack(transparentColor);
  if (percent == 100 && !frameSource) {
    context->blit(pixels, destination, offset, transparent, key);
    return;
  }
  const long n = frameCount > 0 && height % frameCount == 0 ? frameCount : 1;
  const long frameHeight = height / n;
  // With frames 40 high, offset.v 130 gives frame 3 and row 10 within it.
  const long frame = qv::gui::floorDiv(offset.v, frameHeight);
  const long within = offset.v - frame * frameHeight;
  if (frameSource && percent == 100) {
    if (frame < 0 || frame >= n) return;
    if (const PixelSurface* picture = framePicture(100, 0, 0, frame))
      context->blit(*picture, destination, CPoint(offset.h, within), transparent, key);
    return;
  }
  // Where the picture's (frame's) corner lies on the panel, and how far that is
  // from a pixel of the surface: the picture is made for that grid position.
  const CPoint corner(destination.left + context->offset.h - offset.h, destination.top + context->offset.v - within);
  const CPoint cornerPixel = qv::gui::toDevice(corner, percent);
  // For corner.h 3 at 125 %, the exact position is 3.75; with device pixel 4 the shift is 400 -
  // 375 = 25.
  const int shiftH = int(100 * cornerPixel.h - corner.h * percent);
  const int shiftV = int(100 * cornerPixel.v - corner.v * percent);
  const CPoint start = context->toSurface(CPoint(destination.left, destination.top));
  if (frameSource) {
    // An offset outside the strip draws nothing.
    if (frame < 0 || frame >= n) return;
    if (const PixelSurface* picture = framePicture(percent, shiftH, shiftV, frame))
      context->blit(*picture, destination, CPoint(start.h - cornerPixel.h, start.v - cornerPixel.v), transparent, key);
    return;
  }
  const PixelSurface& picture = surfaceFor(percent, shiftH, shiftV);
  if (&picture == &pixels) return;  // nothing could be made for this size
  // Offsets are now in scaled pixels: frame 3 of a strip with 60-row scaled frames starts at row
  // 180, plus the distance from the corner to the destination's start.
  const CPoint source(start.h - cornerPixel.h, frame * (picture.getHeight() / n) + start.v - cornerPixel.v);
  context->blit(picture, destination, source, transparent, key);
}
