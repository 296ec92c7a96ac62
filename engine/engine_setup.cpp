// Construction settings of the six filters and what suspend and resume do to them.
#include "engine/compressor_engine.h"

#include <initializer_list>

namespace qv {

namespace {
constexpr double kConstructionRate = 44100.0;
constexpr double kMeterFrequency = 0.7 * 1000.0 / 300.0;  // 7/3 Hz from the first resume on

// Detector filters are designed for 44100 Hz when the host rate is outside 20 - 200 kHz.
double detectorRate(double fs) { return (fs < 20000.0 || fs > 200000.0) ? 44100.0 : fs; }
}  // namespace

CompressorEngine::CompressorEngine()
    //               rate               type                      Hz     q      gain
    : meterSmoother(kConstructionRate, CFilterSection::kLowPass, 2.0, 0.583, 0.0),
      powerAverageA(kConstructionRate, CFilterSection::kLowPass, 5.0, 0.5, 0.0),
      powerAverageB(kConstructionRate, CFilterSection::kLowPass, 20.0, 0.5, 0.0),
      envelopeFilter(kConstructionRate, CFilterSection::kLowPass, 1.0, 0.1, 0.0),
      detectorHighPassL(kConstructionRate, CFilterSection::kHighPass, 40.0, 0.3, 0.0),
      detectorHighPassR(kConstructionRate, CFilterSection::kHighPass, 40.0, 0.3, 0.0) {
  // Consistent engine values until the effect applies its first program.
  for (int i = 0; i < kNumParameters; ++i) setParameter(i, 0.0f);
  setKernelPath(chosenKernelPath());
}

void CompressorEngine::suspend() noexcept {
  // No ramp after a pause.
  drive = driveTarget.load(std::memory_order_relaxed);
  outputGain = outputGainTarget.load(std::memory_order_relaxed);

  meterSmoother.clear();
  meterSmoother.update();
  for (CFilterSection* f : {&detectorHighPassL, &detectorHighPassR, &envelopeFilter, &powerAverageA, &powerAverageB}) {
    f->update();
    f->clear();
  }
  meterGain.store(1.0, std::memory_order_relaxed);
  envelope = 1e-4;
}

void CompressorEngine::resume(double fs) noexcept {
  meterSmoother.setRate(fs);
  meterSmoother.setFrequency(kMeterFrequency);
  meterSmoother.update();
  meterSmoother.clear();

  denormalOffset = 1e-17;

  const double rate = detectorRate(fs);
  envelopeFilter.setRate(rate);
  envelopeFilter.update();
  envelopeFilter.clear();

  powerAverageA.setRate(rate);
  powerAverageA.setFrequency(5.0);
  powerAverageA.setQ(0.5);
  powerAverageA.update();
  powerAverageA.clear();

  powerAverageB.setRate(rate);
  powerAverageB.setFrequency(2.0);
  powerAverageB.setQ(0.5);
  powerAverageB.update();
  powerAverageB.clear();

  for (CFilterSection* f : {&detectorHighPassL, &detectorHighPassR}) {
    f->setRate(rate);
    f->update();
    f->clear();
  }
}

}  // namespace qv
