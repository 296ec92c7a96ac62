#include "engine/compressor_engine.h"

#include <cmath>

#include "engine/ratio_curves.h"
#include "engine/valve_stage.h"

namespace qv {

// ---- parameters --------------------------------------------------------------

void CompressorEngine::setParameter(int index, float v) noexcept {
  if (index < 0 || index >= kNumParameters) return;
  storedValues[index].store(v, std::memory_order_relaxed);
  switch (index) {
    case kProcess:
      processMode.store(processModeFrom(v), std::memory_order_relaxed);
      break;
    case kRatio:
      ratioIndex.store(ratioIndexFrom(v), std::memory_order_relaxed);
      break;
    case kTime:
      timeConstant.store(timeConstantFrom(v), std::memory_order_relaxed);
      break;
    case kCompression:
      driveTarget.store(driveTargetFrom(v), std::memory_order_relaxed);
      break;
    case kOutput:
      outputGainTarget.store(outputGainTargetFrom(v), std::memory_order_relaxed);
      break;
    default:  // spare parameter: stored only
      break;
  }
}

float CompressorEngine::getParameter(int index) const noexcept {
  if (index < 0 || index >= kNumParameters) return 0.0f;
  return clampNormalised(storedValues[index].load(std::memory_order_relaxed));
}

void CompressorEngine::getParameterDisplay(int index, char* text) const noexcept {
  const float v = (index >= 0 && index < kNumParameters) ? storedValues[index].load(std::memory_order_relaxed) : 0.0f;
  formatParameterDisplay(index, v, getProcessMode(), getRatioIndex(), text);
}

// ---- audio path --------------------------------------------------------------

template <typename Sample>
void CompressorEngine::process(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                               int32_t frames) noexcept {
  if (frames <= 0) return;
  if (processMode.load(std::memory_order_relaxed) == kProcessOff)
    copyThrough(inL, inR, outL, outR, frames);
  else
    compress(inL, inR, outL, outR, frames);
}

template <typename Sample>
void CompressorEngine::copyThrough(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                                   int32_t frames) noexcept {
  // Off: an exact copy. Only the meter moves back toward rest.
  double gain = meterGain.load(std::memory_order_relaxed);
  for (int32_t i = 0; i < frames; ++i) {
    const Sample l = inL[i];
    const Sample r = inR[i];
    outL[i] = l;
    outR[i] = r;
    gain = meterSmoother.tick(1.0);
  }
  meterGain.store(gain, std::memory_order_relaxed);
}

namespace {
// A non-finite sample from the host would poison every filter until the next
// resume; the compressor reads it as silence.
inline double finiteOrZero(double x) noexcept { return std::isfinite(x) ? x : 0.0; }
}  // namespace

template <typename Sample>
void CompressorEngine::compress(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                                int32_t frames) noexcept {
  int ratioForBlock = ratioIndex.load(std::memory_order_relaxed);
  if (ratioForBlock < 0) ratioForBlock = 0;
  if (ratioForBlock >= kNumRatios) ratioForBlock = kNumRatios - 1;
  const ValveConstants valve = kValveTable[ratioForBlock];

  double gain = 1.0;
  for (int32_t i = 0; i < frames; ++i) {
    const double d = -denormalOffset;
    denormalOffset = d;

    drive = drive + ((driveTarget.load(std::memory_order_relaxed) - drive) * 0.001 + d);
    inverseDrive = 1.0 / drive;
    outputGain = outputGain + ((outputGainTarget.load(std::memory_order_relaxed) - outputGain) * 0.001 + d);

    const double sampleL = finiteOrZero(static_cast<double>(inL[i]));
    const double sampleR = finiteOrZero(static_cast<double>(inR[i]));
    const double nL = noise.nextDither();
    const double nR = noise.nextDither();
    const double xL = drive * sampleL + nL;
    const double xR = drive * sampleR + nR;

    // Detector: linked power of the high-passed channels.
    const double hL = detectorHighPassL.tick(xL);
    const double hR = detectorHighPassR.tick(xR);
    const double p = 0.7071 * (hL * hL + hR * hR);

    // Programme dependence: fast over slow power average tunes the envelope.
    double pa = powerAverageA.tick(p);
    double pb = powerAverageB.tick(p);
    if (pa < 1e-6) pa = 1e-6;
    if (pb < 1e-6) pb = 1e-6;
    const double q = 0.2 * pa / pb;
    const double t = 4.0 * q / (1.0 + q) + 0.1;
    envelopeFilter.tuneLowPass(0.7 * t / timeConstant.load(std::memory_order_relaxed));

    // Ten passes of the recursion while the power rises, one while it falls.
    if (envelope < p) {
      envelope = envelopeFilter.tick4(p);
      envelope = envelopeFilter.tick4(p);
      envelope = envelopeFilter.tick(p);
      envelope = envelopeFilter.tick(p);
    } else {
      envelope = envelopeFilter.tick(p);
    }
    if (!(envelope > 0.001)) envelope = 0.001;

    const double L = std::sqrt(envelope);
    int curve = ratioIndex.load(std::memory_order_relaxed);
    if (curve < 0) curve = 0;
    const double g = ratioCurve(curve, L);
    gain = meterSmoother.tick(g);

    double yL = g * xL;
    double yR = g * xR;
    if (processMode.load(std::memory_order_relaxed) == kProcessValve) {
      yL = valveStage(yL, valve);
      yR = valveStage(yR, valve);
    }

    const double oL = outputGain * (inverseDrive * yL);
    const double oR = outputGain * (inverseDrive * yR);
    outL[i] = static_cast<Sample>(oL);
    outR[i] = static_cast<Sample>(oR);
  }
  meterGain.store(gain, std::memory_order_relaxed);
}

template void CompressorEngine::process<float>(const float*, const float*, float*, float*, int32_t) noexcept;
template void CompressorEngine::process<double>(const double*, const double*, double*, double*, int32_t) noexcept;

}  // namespace qv
