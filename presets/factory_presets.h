// The factory bank: program 0 ("Current") and the 32 presets.
#pragma once

namespace qv {

struct FactoryPreset {
  const char* name;
  float process;      // index 0
  float ratio;        // index 2
  float time;         // index 4
  float compression;  // index 5
  float output;       // index 6
};

constexpr int kNumFactoryPrograms = 33;
extern const FactoryPreset kFactoryPresets[kNumFactoryPrograms];

}  // namespace qv
