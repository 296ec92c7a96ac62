// Every bitmap the panel is drawn from: id, size and how many frames are stacked
// in it (top to bottom, all of height / frames rows). The artwork generator draws
// exactly these; the tests check the built module against them.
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

// clang-format off
inline constexpr BitmapEntry kBitmapCatalog[] = {
//  id                 width  height  frames  use
  { kPanelBackground,   400,   309,    1,   "panel background" },
  { kProcessSwitch,     106,   234,    3,   "Process lever: Valve, Clear, Off" },
  { kMeterFace,         100,    43,    1,   "meter face" },
  { kMeterOverlay,      113,    46,    1,   "meter overlay" },
  { kCompressionKnob,   114,  4674,   41,   "Compression knob" },
  { kTimeKnob,          114,  2394,   21,   "Time knob" },
  { kOutputKnob,        114,  6954,   61,   "Output knob" },
  { kRatioSwitch,        70,   490,    7,   "Ratio switch" },
  { kAboutScreen,       400,   276,    1,   "about screen" },
  { kRecallA,            12,    56,    4,   "recall A" },
  { kRecallB,            12,    56,    4,   "recall B" },
  { kLoadBank,           12,    56,    4,   "load bank" },
  { kSaveBank,           12,    56,    4,   "save bank" },
  { kStoreA,             12,    56,    4,   "store A" },
  { kStoreB,             12,    56,    4,   "store B" },
  { kProgramArrows,      31,    70,    5,   "previous/next arrows" },
  { kLoadPreset,         12,    56,    4,   "load preset" },
  { kSavePreset,         12,    56,    4,   "save preset" },
};
// clang-format on

inline constexpr int kBitmapCount = static_cast<int>(sizeof(kBitmapCatalog) / sizeof(kBitmapCatalog[0]));

inline const BitmapEntry* findBitmapEntry(int id) {
  for (const BitmapEntry& bitmap : kBitmapCatalog)
    if (bitmap.id == id) return &bitmap;
  return nullptr;
}

}  // namespace qv::resources
