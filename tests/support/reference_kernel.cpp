/*
 * Computes a stereo compressor sample by sample: drive gain plus noise, a high-passed power
 * detector, an envelope whose speed follows the signal, then one gain shared by both channels.
 * setParameter only stores choices and targets; compress glides drive and output gain towards
 * them, while suspend jumps straight to them and resets the envelope. resume retunes and clears
 * the filters but leaves envelope and gains alone.
 */
#include "tests/support/reference_kernel.h"

#include <cmath>
#include <initializer_list>

#include "engine/kernel.h"
#include "engine/valve_constants.h"
#include "tests/support/readable_curves.h"

namespace qvtest {

using qv::kNumParameters;
using qv::kNumRatios;
using qv::kProcessOff;
using qv::kProcessValve;

ReferenceCompressor::ReferenceCompressor()
    : meterSmoother(44100.0, CFilterSection::kLowPass, 2.0, 0.583, 0.0),
      powerAverageA(44100.0, CFilterSection::kLowPass, 5.0, 0.5, 0.0),
      powerAverageB(44100.0, CFilterSection::kLowPass, 20.0, 0.5, 0.0),
      envelopeFilter(44100.0, CFilterSection::kLowPass, 1.0, 0.1, 0.0),
      detectorHighPassL(44100.0, CFilterSection::kHighPass, 40.0, 0.3, 0.0),
      detectorHighPassR(44100.0, CFilterSection::kHighPass, 40.0, 0.3, 0.0) {
  // Replaces the in-class defaults (ratio index 3, for one) with whatever the conversions give for
  // 0; drive and outputGain stay at 1.0 until suspend or the first compressed samples.
  for (int i = 0; i < kNumParameters; ++i) setParameter(i, 0.0f);
}

void ReferenceCompressor::setParameter(int index, float v) {
  switch (index) {
    case qv::kProcess:
      processMode = qv::processModeFrom(v);
      break;
    case qv::kRatio:
      ratioIndex = qv::ratioIndexFrom(v);
      break;
    case qv::kTime:
      timeConstant = qv::timeConstantFrom(v);
      break;
    case qv::kCompression:
      driveTarget = qv::driveTargetFrom(v);
      break;
    case qv::kOutput:
      outputGainTarget = qv::outputGainTargetFrom(v);
      break;
    default:
      break;
  }
}

void ReferenceCompressor::suspend() {
  drive = driveTarget;
  outputGain = outputGainTarget;
  meterSmoother.clear();
  meterSmoother.update();
  for (CFilterSection* f : {&detectorHighPassL, &detectorHighPassR, &envelopeFilter, &powerAverageA, &powerAverageB}) {
    f->update();
    f->clear();
  }
  meterGain = 1.0;
  envelope = 1e-4;
}

void ReferenceCompressor::resume(double fs) {
  meterSmoother.setRate(fs);
  meterSmoother.setFrequency(0.7 * 1000.0 / 300.0);
  meterSmoother.update();
  meterSmoother.clear();
  denormalOffset = 1e-17;
  // Both limits are themselves accepted. The meter smoother has already taken fs unchanged.
  const double rate = (fs < 20000.0 || fs > 200000.0) ? 44100.0 : fs;
  envelopeFilter.setRate(rate);
  envelopeFilter.update();
  envelopeFilter.clear();
  powerAverageA.setRate(rate);
  powerAverageA.setFrequency(5.0);
  powerAverageA.setQ(0.5);
  powerAverageA.update();
  powerAverageA.clear();
  powerAverageB.setRate(rate);
  // The constructor gave this filter 20; from here on it runs below powerAverageA's 5 and is the
  // slower average.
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

template <typename Sample>
void ReferenceCompressor::process(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) {
  if (frames <= 0) return;
  if (processMode == kProcessOff) {
    for (int32_t i = 0; i < frames; ++i) {
      // Both inputs are read before either output is written, so in-place or swapped buffers still
      // pass through intact.
      const Sample l = inL[i];
      const Sample r = inR[i];
      outL[i] = l;
      outR[i] = r;
      meterGain = meterSmoother.tick(1.0);
    }
    return;
  }
  compress(inL, inR, outL, outR, frames);
}

namespace {
// Non-finite samples read as silence; huge finite ones are limited.
double sanitise(double x) {
  // Must come first: NaN fails both comparisons below and would pass through.
  if (!std::isfinite(x)) return 0.0;
  if (x > qv::kSampleLimit) return qv::kSampleLimit;
  if (x < -qv::kSampleLimit) return -qv::kSampleLimit;
  return x;
}
}  // namespace

template <typename Sample>
void ReferenceCompressor::compress(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) {
  int ratioForBlock = ratioIndex;
  if (ratioForBlock < 0) ratioForBlock = 0;
  if (ratioForBlock >= kNumRatios) ratioForBlock = kNumRatios - 1;
  const qv::ValveConstants valve = qv::kValveTable[ratioForBlock];

  double gain = 1.0;
  for (int32_t i = 0; i < frames; ++i) {
    const double d = -denormalOffset;
    denormalOffset = d;

    // Each sample covers a thousandth of the remaining distance: from 1 towards 2 the first step
    // gives 1.001, and about 63% is done after 1000 samples at any rate.
    drive = drive + ((driveTarget - drive) * 0.001 + d);
    inverseDrive = 1.0 / drive;
    outputGain = outputGain + ((outputGainTarget - outputGain) * 0.001 + d);

    const double sampleL = sanitise(static_cast<double>(inL[i]));
    const double sampleR = sanitise(static_cast<double>(inR[i]));
    // Separate statements fix the draw order, left then right, which a sample-by-sample comparison
    // depends on.
    const double nL = noise.nextDither();
    const double nR = noise.nextDither();
    const double xL = drive * sampleL + nL;
    const double xR = drive * sampleR + nR;

    const double hL = detectorHighPassL.tick(xL);
    const double hR = detectorHighPassR.tick(xR);
    const double p = 0.7071 * (hL * hL + hR * hR);

    double pa = powerAverageA.tick(p);
    double pb = powerAverageB.tick(p);
    if (pa < 1e-6) pa = 1e-6;
    if (pb < 1e-6) pb = 1e-6;
    const double q = 0.2 * pa / pb;
    // Equal averages give q = 0.2 and t of about 0.77; a sudden rise lifts pa above pb, and pa = 5
    // pb gives t = 2.1. t stays between 0.1 and 4.1.
    const double t = 4.0 * q / (1.0 + q) + 0.1;
    envelopeFilter.tuneLowPass(0.7 * t / timeConstant);

    if (envelope < p) {
      // Rising power advances the filter through four calls, falling power through one, so attack
      // outruns release. Only the last result is kept, but each call moves the filter's state.
      envelope = envelopeFilter.tick4(p);
      envelope = envelopeFilter.tick4(p);
      envelope = envelopeFilter.tick(p);
      envelope = envelopeFilter.tick(p);
    } else {
      envelope = envelopeFilter.tick(p);
    }
    // Written as a negated test so that NaN also lands on the floor.
    if (!(envelope > 0.001)) envelope = 0.001;

    const double L = std::sqrt(envelope);
    int curve = ratioIndex;
    if (curve < 0) curve = 0;
    const double g = ratioCurve(curve, L);
    // Smoothing serves the meter only; the audio below uses g directly.
    gain = meterSmoother.tick(g);

    double yL = g * xL;
    double yR = g * xR;
    if (processMode == kProcessValve) {
      yL = valveStage(yL, valve);
      yR = valveStage(yR, valve);
    }

    // Dividing by drive again means drive changes how hard the detector is hit, not the plain
    // level.
    outL[i] = static_cast<Sample>(outputGain * (inverseDrive * yL));
    outR[i] = static_cast<Sample>(outputGain * (inverseDrive * yR));
  }
  meterGain = gain;
}

template void ReferenceCompressor::process<float>(const float*, const float*, float*, float*, int32_t);
template void ReferenceCompressor::process<double>(const double*, const double*, double*, double*, int32_t);

}  // namespace qvtest
