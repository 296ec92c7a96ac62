// The block kernel of the compressor, computed in sub-blocks of up to kSubBlock
// frames. Only the recursions run frame by frame (the dither generator; the drive
// and gain smoothing with the detector high-passes; the power averages; the
// envelope; the meter smoother), each in a short loop of its own; everything
// between them - input limiting, the envelope filter's re-tune with its sine and
// cosine, the ratio curve, the valve stage, the output gain - is computed for the
// whole sub-block on vectors (simd.h, vector_math.h).
//
// On a rising power the envelope filter's ten passes are applied as one affine map
// of its history (kernel_impl.h, risingMap); the single pass on a falling power is
// the filter's own expression in its own order. Both keep the filter's offsets.
//
// Audio thread only; never allocates, locks or calls the system.
#pragma once

#include <cstdint>

#include "engine/filter_section.h"
#include "engine/noise.h"

namespace qv {

constexpr int kSubBlock = 64;

// Everything the kernel carries from frame to frame, taken from the engine at the
// start of a block and given back at its end.
struct KernelState {
  double drive;
  double outputGain;
  double denormalOffset;
  double envelope;
  double meterGain;
  NoiseGenerator noise;
  CFilterSection::State highPassL, highPassR, averageA, averageB, envelopeFilter, meterSmoother;
  double envelopeQ;     // the envelope filter's stored q (used unreduced by the re-tune)
  double envelopeRate;  // its sample rate
  double lastFrequency; // the last re-tune's cut-off, unlimited
};

// Parameter-derived values, read once per sub-block.
struct KernelSettings {
  double driveTarget;
  double outputGainTarget;
  double timeConstant;
  int curve;  // 0 - 6
  bool valve;
  double valveCeiling;
  double valveSlope;
};

// Per-frame values passed between the passes of one sub-block.
struct alignas(32) KernelScratch {
  double input[2 * kSubBlock];    // sanitised input, interleaved L R
  double dither[2 * kSubBlock];   // the detector dither, L R per frame
  double xL[kSubBlock], xR[kSubBlock];  // driven and dithered input
  double drive[kSubBlock], outputGain[kSubBlock];
  double power[kSubBlock], averageA[kSubBlock], averageB[kSubBlock];
  double inverseDrive[kSubBlock];
  // the envelope filter's coefficients for one pass (b2 = b0)
  double a1[kSubBlock], a2[kSubBlock], b0[kSubBlock], b1[kSubBlock];
  double envelope[kSubBlock];
  double gain[kSubBlock];
  double out[kSubBlock];  // one channel's output
};

// Runs frames (1 ... kSubBlock) frames. inR may equal inL, outR may equal outL,
// inputs may be the outputs.
template <typename Sample>
using KernelFunction = void (*)(KernelState&, const KernelSettings&, const Sample* inL, const Sample* inR,
                                Sample* outL, Sample* outR, int frames, KernelScratch&) noexcept;

enum class KernelPath { Sse2, Avx2 };

// Whether this processor and build can run the path.
bool kernelPathAvailable(KernelPath path) noexcept;
// The fastest available path.
KernelPath bestKernelPath() noexcept;
// The path a name asks for ("sse2", "avx2"); the fastest available one for any
// other name, for none, and for a path this processor cannot run.
KernelPath kernelPathFromName(const char* name) noexcept;
// The path named by the environment variable QUARN_KERNEL (tests and
// measurements force a path with it), as kernelPathFromName reads it.
KernelPath chosenKernelPath() noexcept;
// "sse2" or "avx2".
const char* kernelPathName(KernelPath path) noexcept;

KernelFunction<float> kernelFor(KernelPath path, const float*) noexcept;
KernelFunction<double> kernelFor(KernelPath path, const double*) noexcept;

// Largest input magnitude the kernel takes; larger finite samples are limited to it,
// so that no power, gain or output overflows. Non-finite samples read as 0.
constexpr double kSampleLimit = 1e30;

}  // namespace qv
