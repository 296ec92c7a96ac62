// Loading by resource id: the only part of the GUI layer that needs the module's
// bitmap table, kept apart so that the rest links without it.
//
// Frames are made on first use and shared through a table of weak references:
// every panel of every instance draws from the same pictures while any of its
// bitmaps holds them, and they are freed with the last one (a closed panel
// leaves nothing behind). The frames of a filmstrip also keep the frame they
// are predicted from, decoded once per bitmap and scale while any is in use.
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/gui/bitmap.h"
#include "platform/gui/panel_scale.h"
#include "resources/artwork_decoder.h"
#include "resources/bitmap_catalog.h"

namespace {

using qv::resources::Pixels;

PixelSurface surfaceOf(const Pixels& picture) {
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

// A frame's picture with what it was made from that its neighbours need again.
struct MadeFrame {
  PixelSurface picture;
  std::shared_ptr<const Pixels> key;  // frame 0 at the scale it was decoded from
};

struct Shared {
  std::mutex lock;  // GUI threads of several hosts' windows, never the audio thread
  std::map<std::tuple<long, int, int, int, long>, std::weak_ptr<const PixelSurface>> frames;
  std::map<std::pair<long, int>, std::weak_ptr<const Pixels>> keys;
};

Shared& shared() {
  static Shared* table = new Shared;  // never destroyed: bitmaps may outlive static destruction order
  return *table;
}

template <typename Map>
void dropExpired(Map& map) {
  for (auto it = map.begin(); it != map.end();) it = it->second.expired() ? map.erase(it) : std::next(it);
}

// Frame 0 of bitmap `id` at `scale`, decoded once while anything holds it. Under the lock.
std::shared_ptr<const Pixels> keyFrame(Shared& table, long id, int scale) {
  auto& slot = table.keys[{id, scale}];
  if (auto held = slot.lock()) return held;
  auto decoded = std::make_shared<Pixels>();
  if (!qv::resources::loadBitmapFrame(int(id), scale, 0, nullptr, *decoded)) return nullptr;
  slot = decoded;
  return decoded;
}

// Frame `frame` of bitmap `id` at `scale` as decoded pixels, and the key it used.
bool decodeFrame(Shared& table, long id, int scale, long frame, Pixels& out, std::shared_ptr<const Pixels>& key) {
  key = keyFrame(table, id, scale);
  if (!key) return false;
  if (frame == 0) {
    out = *key;
    return true;
  }
  return qv::resources::loadBitmapFrame(int(id), scale, int(frame), key.get(), out);
}

std::shared_ptr<const PixelSurface> resourceFrame(long id, int percent, int shiftH, int shiftV, long frame) {
  if (!qv::gui::isPanelScale(percent)) return nullptr;
  Shared& table = shared();
  std::lock_guard<std::mutex> guard(table.lock);
  auto& slot = table.frames[std::make_tuple(id, percent, shiftH, shiftV, frame)];
  if (auto held = slot.lock()) return held;

  auto made = std::make_shared<MadeFrame>();
  Pixels decoded;
  if (percent == 100) {
    if (!decodeFrame(table, id, 1, frame, decoded, made->key)) return nullptr;
    made->picture = surfaceOf(decoded);
  } else if (decodeFrame(table, id, 2, frame, decoded, made->key)) {
    // From the 200 % artwork: as it is at 200 %, area-averaged below.
    PixelSurface source = surfaceOf(decoded);
    if (percent == 200 && shiftH == 0 && shiftV == 0)
      made->picture = std::move(source);
    else if (source.isValid())
      made->picture = CBitmap::resampled(source, 200, 1, source.getWidth() / 2, source.getHeight() / 2, percent,
                                         shiftH, shiftV);
  } else if (decodeFrame(table, id, 1, frame, decoded, made->key)) {
    // Without its large picture (damaged module), the frame enlarges its own pixels.
    const PixelSurface source = surfaceOf(decoded);
    if (source.isValid())
      made->picture =
          CBitmap::resampled(source, 100, 1, source.getWidth(), source.getHeight(), percent, shiftH, shiftV);
  }
  if (!made->picture.isValid()) return nullptr;
  // A single picture has no other frames to predict: its key goes now.
  if (const qv::resources::BitmapEntry* entry = qv::resources::findBitmapEntry(int(id)); entry && entry->frames == 1)
    made->key.reset();
  std::shared_ptr<const PixelSurface> picture(made, &made->picture);
  slot = picture;
  if (table.frames.size() > 64) dropExpired(table.frames);
  if (table.keys.size() > 32) dropExpired(table.keys);
  return picture;
}

}  // namespace

CBitmap::CBitmap(long id) : resourceID(id) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  qv::resources::Artwork artwork;
  if (!qv::resources::findBitmapArtwork(int(id), 1, data, size) || !qv::resources::readArtwork(data, size, artwork))
    return;
  width = artwork.width;
  height = artwork.height;
  frameCount = artwork.frames;
  frameSource = &resourceFrame;
}
