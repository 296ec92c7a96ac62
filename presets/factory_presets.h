// The factory bank: program 0 ("Current") and the 32 presets, one row of
// normalised values per program, indexed by parameter. A factory program sets
// only the published parameters; its spare columns are the value of a new
// program (0.0), which the program keeps.
#pragma once

#include "engine/parameters.h"
#include "presets/program_count.h"

namespace qv {

struct FactoryPreset {
  const char* name;
  float values[kNumParameters];  // by ParameterIndex
};

extern const FactoryPreset kFactoryPresets[kNumPrograms];

}  // namespace qv
