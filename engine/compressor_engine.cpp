/*
 * Turns parameter values into the figures the kernel works with, and runs audio blocks through
 * that kernel. setParameter publishes each derived value in an atomic of its own, which the audio
 * thread picks up without a lock. compress lends the smoothing, envelope, noise and filter state
 * to a KernelState and writes it back after the last sub-block, so the members are out of date
 * while the loop runs. The kernel pointers start as null: setKernelPath, called by the
 * constructor, has to succeed before the first compressed block.
 */
#include "engine/compressor_engine.h"

#include <cmath>

#include "engine/valve_constants.h"

namespace qv {

// ---- parameters --------------------------------------------------------------

void CompressorEngine::setParameter(int index, float v) noexcept {
  if (index < 0 || index >= kNumParameters) return;
  // The stored and the derived value are two separate relaxed stores, so another thread may for a
  // moment see the new parameter value with the old engine value.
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
  // The choice made here holds for the whole block. If the mode turns to Off while compress runs,
  // the remaining sub-blocks are still compressed, just without the valve stage, and the copy
  // starts with the next block.
  if (processMode.load(std::memory_order_relaxed) == kProcessOff)
    copyThrough(inL, inR, outL, outR, frames);
  else
    compress(inL, inR, outL, outR, frames);
}

template <typename Sample>
void CompressorEngine::copyThrough(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                                   int32_t frames) noexcept {
  // Off: an exact copy. Only the meter moves back toward rest.
  for (int32_t i = 0; i < frames; ++i) {
    // Both inputs are read before either output is written, so outL may be the same memory as inR.
    const Sample l = inL[i];
    const Sample r = inR[i];
    outL[i] = l;
    outR[i] = r;
  }
  // The meter's ticks on 1.0, on a local copy that the compiler keeps in registers.
  CFilterSection m = meterSmoother;
  for (int32_t i = 0; i < frames; ++i) m.tick(1.0);
  // Drive, envelope, noise and the detector filters stay where the last compressed block left
  // them; compression picks up from there.
  meterSmoother = m;
  meterGain.store(m.getLastOutput(), std::memory_order_relaxed);
}

template <typename Sample>
void CompressorEngine::compress(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                                int32_t frames) noexcept {
  // The valve constants stay fixed for the block; the other parameter values are
  // read once per sub-block.
  auto currentRatio = [this] {
    // Held to 0 ... kNumRatios - 1, because the result indexes kValveTable as well as choosing the
    // curve.
    const int r = ratioIndex.load(std::memory_order_relaxed);
    return r < 0 ? 0 : (r >= kNumRatios ? kNumRatios - 1 : r);
  };
  const ValveConstants valve = kValveTable[currentRatio()];

  KernelState st;
  st.drive = drive;
  st.outputGain = outputGain;
  st.denormalOffset = denormalOffset;
  st.envelope = envelope;
  // A starting value that the kernel replaces: each sub-block has at least one frame, and the
  // meter smoother's last output is written over it.
  st.meterGain = 1.0;
  st.noise = noise;
  st.highPassL = detectorHighPassL.getState();
  st.highPassR = detectorHighPassR.getState();
  st.averageA = powerAverageA.getState();
  st.averageB = powerAverageB.getState();
  st.envelopeFilter = envelopeFilter.getState();
  st.meterSmoother = meterSmoother.getState();
  st.envelopeQ = envelopeFilter.getQ();
  st.envelopeRate = envelopeFilter.getSampleRate();
  st.lastFrequency = envelopeFilter.getFrequency();

  const KernelFunction<Sample> kernel = kernelFunction(inL);
  KernelSettings k;
  k.valveCeiling = valve.ceiling;
  k.valveSlope = valve.slope;
  for (int32_t pos = 0; pos < frames; pos += kSubBlock) {
    // 150 frames, for example, run as 64, 64 and 22.
    const int n = frames - pos < kSubBlock ? static_cast<int>(frames - pos) : kSubBlock;
    k.driveTarget = driveTarget.load(std::memory_order_relaxed);
    k.outputGainTarget = outputGainTarget.load(std::memory_order_relaxed);
    k.timeConstant = timeConstant.load(std::memory_order_relaxed);
    k.curve = currentRatio();
    k.valve = processMode.load(std::memory_order_relaxed) == kProcessValve;
    kernel(st, k, inL + pos, inR + pos, outL + pos, outR + pos, n, scratch);
  }

  drive = st.drive;
  // For getInverseDrive; the kernel works out its own reciprocal for each frame.
  inverseDrive = 1.0 / st.drive;
  outputGain = st.outputGain;
  denormalOffset = st.denormalOffset;
  envelope = st.envelope;
  noise = st.noise;
  detectorHighPassL.setHistory(st.highPassL);
  detectorHighPassR.setHistory(st.highPassR);
  powerAverageA.setHistory(st.averageA);
  powerAverageB.setHistory(st.averageB);
  envelopeFilter.setHistory(st.envelopeFilter);
  meterSmoother.setHistory(st.meterSmoother);
  // The coefficients of the block's last re-tune, for whoever looks at the filter
  // (and the frequency that the next update starts from).
  envelopeFilter.tuneLowPass(st.lastFrequency);
  meterGain.store(st.meterGain, std::memory_order_relaxed);
}

bool CompressorEngine::setKernelPath(KernelPath path) noexcept {
  if (!kernelPathAvailable(path)) return false;
  kernelPath = path;
  // The null pointers are overload tags that pick the sample type. Both types change together, so
  // getKernelPath holds for either.
  kernelFloat = kernelFor(path, static_cast<const float*>(nullptr));
  kernelDouble = kernelFor(path, static_cast<const double*>(nullptr));
  return true;
}

// The template bodies live in this unit, so callers elsewhere link against these instances;
// compress is instantiated along with process.
template void CompressorEngine::process<float>(const float*, const float*, float*, float*, int32_t) noexcept;
template void CompressorEngine::process<double>(const double*, const double*, double*, double*, int32_t) noexcept;
// Needed in its own right, because processBypassed calls copyThrough from the header.
template void CompressorEngine::copyThrough<float>(const float*, const float*, float*, float*, int32_t) noexcept;
template void CompressorEngine::copyThrough<double>(const double*, const double*, double*, double*, int32_t) noexcept;

}  // namespace qv
