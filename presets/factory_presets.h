// The factory bank: program 0 ("Current") and the 32 presets. The spare
// parameters keep the value of a new program.
#pragma once

namespace qv {

struct FactoryPreset {
  const char* name;
  float process;      // kProcess
  float ratio;        // kRatio
  float time;         // kTime
  float compression;  // kCompression
  float output;       // kOutput
};

constexpr int kNumFactoryPrograms = 33;
extern const FactoryPreset kFactoryPresets[kNumFactoryPrograms];

}  // namespace qv
