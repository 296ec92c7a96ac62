// Every bitmap the panel is drawn from (bitmap_list.h): id, size and how many
// frames are stacked in it (top to bottom, all of height / frames rows). The
// artwork generator draws exactly these; the tests check the built module
// against them.
#pragma once

#include "resources/bitmap_resources.h"

namespace qv::resources {

struct BitmapEntry {
  int id;
  int width;
  int height;
  int frames;
  const char* use;
};

inline constexpr BitmapEntry kBitmapCatalog[] = {
#define QV_BITMAP(name, id, width, height, frames, use) {id, width, height, frames, use},
#include "resources/bitmap_list.h"
#undef QV_BITMAP
};

inline constexpr int kBitmapCount = static_cast<int>(sizeof(kBitmapCatalog) / sizeof(kBitmapCatalog[0]));

constexpr const BitmapEntry* findBitmapEntry(int id) {
  for (const BitmapEntry& bitmap : kBitmapCatalog)
    if (bitmap.id == id) return &bitmap;
  return nullptr;
}

// The height of one frame of bitmap `id`; 0 for an id not in the catalogue.
constexpr int frameHeightOf(int id) {
  const BitmapEntry* bitmap = findBitmapEntry(id);
  return bitmap ? bitmap->height / bitmap->frames : 0;
}

}  // namespace qv::resources
