/*
 * Builds repeatable stereo test signals: a stepped train of decaying two-tone bursts over noise,
 * and a pair of sines. The noise generator is local to each call, so its sequence depends on the
 * seed alone.
 */
#include "tests/support/signals.h"

#include <cmath>

namespace qvtest {

namespace {
constexpr double kTwoPi = 6.283185307179586476925;

struct Lcg {
  uint32_t state;
  double next() {  // -1 .. 1
    state = state * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 16777215, map to -1 up to just below 1.
    return (static_cast<double>(state >> 8) / 8388608.0) - 1.0;
  }
};
}  // namespace

StereoSignal makeProgrammeSignal(int frames, double sampleRate, uint32_t seed) {
  StereoSignal s;
  s.left.resize(frames);
  s.right.resize(frames);
  Lcg rng{seed};
  const int burst = static_cast<int>(sampleRate * 0.25);
  for (int i = 0; i < frames; ++i) {
    const int step = (i / burst) % 8;             // level steps, then a silent one
    // Step 0 gives -30 dB (about 0.032), step 6 gives 0 dB (1.0); the cycle repeats every eight
    // bursts.
    const double level = step == 7 ? 0.0 : std::pow(10.0, (-30.0 + step * 5.0) / 20.0);
    const double phase = static_cast<double>(i % burst) / burst;
    const double shape = std::exp(-6.0 * phase);  // percussive decay inside each burst
    const double t = i / sampleRate;
    const double tone = std::sin(kTwoPi * 110.0 * t) + 0.5 * std::sin(kTwoPi * 1760.0 * t);
    const double floor = 0.001 * rng.next();      // -60 dBFS noise
    s.left[i] = level * shape * tone * 0.66 + floor;
    // This second draw happens even in silent steps, keeping two draws per frame.
    s.right[i] = level * shape * (0.8 * tone + 0.2 * rng.next()) * 0.66 + floor;
  }
  return s;
}

StereoSignal makeSine(int frames, double sampleRate, double frequency, double amplitude) {
  StereoSignal s;
  s.left.resize(frames);
  s.right.resize(frames);
  for (int i = 0; i < frames; ++i) {
    const double w = kTwoPi * frequency * i / sampleRate;
    s.left[i] = amplitude * std::sin(w);
    s.right[i] = amplitude * std::sin(w + kTwoPi / 4.0);
  }
  return s;
}

}  // namespace qvtest
