// Deterministic test signals shared by the native and the Windows test programs.
#pragma once

#include <cstdint>
#include <vector>

namespace qvtest {

// A stereo programme-like signal: tone bursts whose level steps through -30 .. 0 dBFS
// over a quiet noise floor, with a few silent stretches. Fully determined by frames and seed.
struct StereoSignal {
  std::vector<double> left;
  std::vector<double> right;
};
StereoSignal makeProgrammeSignal(int frames, double sampleRate, uint32_t seed = 1);

// A sine of the given amplitude in both channels (the right one a quarter period later).
StereoSignal makeSine(int frames, double sampleRate, double frequency, double amplitude);

}  // namespace qvtest
