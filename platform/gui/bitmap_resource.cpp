// Loading by resource id: the only part of the GUI layer that needs the module's
// bitmap table, kept apart so that the rest links without it.
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/gui/bitmap.h"
#include "platform/gui/bitmap_scaling.h"
#include "platform/gui/panel_scale.h"
#include "resources/bitmap_catalog.h"

namespace {

PixelSurface surfaceOf(const qv::resources::Pixels& picture) {
  const size_t needed = size_t(picture.width > 0 ? picture.width : 0) * size_t(picture.height > 0 ? picture.height : 0) * 3;
  if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() < needed) return PixelSurface();
  PixelSurface surface(picture.width, picture.height);
  const uint8_t* src = picture.rgb.data();
  for (long v = 0; v < picture.height; ++v) {
    uint32_t* line = surface.row(v);
    for (long h = 0; h < picture.width; ++h, src += 3)
      line[h] = (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
  }
  return surface;
}

// The picture of a catalogued bitmap at another size (and grid position, see
// CBitmap::surfaceFor), made from its 200 % artwork (as it is at 200 %,
// area-averaged below), once per id, size and position for the life of the
// process: every panel of every instance shares it.
std::shared_ptr<const PixelSurface> scaledResource(long id, int percent, int shiftH, int shiftV) {
  static std::mutex lock;  // GUI threads of several hosts' windows, never the audio thread
  static std::map<std::tuple<long, int, int, int>, std::shared_ptr<const PixelSurface>> cache;
  const qv::resources::BitmapEntry* entry = qv::resources::findBitmapEntry(int(id));
  if (!entry || !qv::gui::isPanelScale(percent) || percent == 100) return nullptr;
  std::lock_guard<std::mutex> guard(lock);
  const auto key = std::make_tuple(id, percent, shiftH, shiftV);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  std::shared_ptr<const PixelSurface> made;
  qv::resources::Pixels large;
  if (qv::resources::loadLargeBitmapResource(int(id), large) && large.width == 2 * entry->width &&
      large.height == 2 * entry->height) {
    PixelSurface source = surfaceOf(large);
    if (percent == 200 && shiftH == 0 && shiftV == 0)
      made = std::make_shared<const PixelSurface>(std::move(source));
    else
      made = std::make_shared<const PixelSurface>(CBitmap::resampled(
          source, 200, entry->frames, entry->width, entry->height / entry->frames, percent, shiftH, shiftV));
    if (!made->isValid()) made = nullptr;
  }
  // Without its large picture (damaged module), the bitmap enlarges its own pixels.
  cache[key] = made;
  return made;
}

}  // namespace

CBitmap::CBitmap(long id) : resourceID(id) {
  qv::resources::Pixels picture;
  if (!qv::resources::loadBitmapResource(int(id), picture)) return;
  if (!decode(picture, pixels)) return;
  if (const qv::resources::BitmapEntry* entry = qv::resources::findBitmapEntry(int(id))) {
    if (entry->width == pixels.getWidth() && entry->height == pixels.getHeight()) {
      frameCount = entry->frames;
      scaledSource = &scaledResource;
    }
  }
}
