// The built-in test programme for `make demo`: about 20 s of stereo drums,
// bass and a vocal-like tone with quiet and loud passages. Fully deterministic:
// the same samples on every machine and every run.
#pragma once

#include <vector>

namespace qvrender {

constexpr double kDemoSampleRate = 44100.0;
constexpr double kDemoSeconds = 20.0;

// Interleaved stereo, full scale = 1.0, peaks near -1 dBFS.
std::vector<float> synthesiseDemoProgramme(double sampleRate = kDemoSampleRate, double seconds = kDemoSeconds);

}  // namespace qvrender
