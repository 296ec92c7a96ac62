// The compressor computed the straightforward way: one sample at a time, every
// filter through CFilterSection, the library's own sin, cos, atan, tanh and sqrt.
// The engine's block kernel must agree with it; the equivalence tests compare the
// two sample by sample.
#pragma once

#include <cstdint>

#include "engine/filter_section.h"
#include "engine/noise.h"
#include "engine/parameters.h"

namespace qvtest {

class ReferenceCompressor {
 public:
  ReferenceCompressor();

  // Already-clamped normalised value, as CompressorEngine::setParameter takes it.
  void setParameter(int index, float value);
  void suspend();
  void resume(double hostSampleRate);

  template <typename Sample>
  void process(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames);

  double meterGain = 1.0;
  double envelope = 1e-4;
  double drive = 1.0;
  double inverseDrive = 1.0;
  double outputGain = 1.0;
  double denormalOffset = 1e-17;
  qv::NoiseGenerator noise;

  CFilterSection meterSmoother;
  CFilterSection powerAverageA;
  CFilterSection powerAverageB;
  CFilterSection envelopeFilter;
  CFilterSection detectorHighPassL;
  CFilterSection detectorHighPassR;

 private:
  template <typename Sample>
  void compress(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames);

  int processMode = qv::kProcessValve;
  int ratioIndex = 3;
  double timeConstant = 0.05;
  double driveTarget = 1.0;
  double outputGainTarget = 1.0;
};

}  // namespace qvtest
