// The compressor: parameter values, the engine values derived from them, the
// signal-path state and its six filters, suspend/resume, and the block kernel.
//
// Threads: setParameter and the derived values may be written from any thread
// (host automation, the GUI); the kernel reads them on the audio thread. Every
// shared value is one full-width relaxed atomic, so a reader sees the old or the
// new value, never a torn one. meterGain is written by the kernel and read by
// the editor's idle.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/filter_section.h"
#include "engine/kernel.h"
#include "engine/noise.h"
#include "engine/parameters.h"

namespace qv {

class CompressorEngine {
 public:
  CompressorEngine();

  // ---- parameters (any thread) -------------------------------------------
  // Stores the already-clamped value for index 0 - 11 and re-derives its engine value.
  void setParameter(int index, float clampedValue) noexcept;
  // The stored value, clamped once more; 0.0 outside 0 - 11.
  float getParameter(int index) const noexcept;
  void getParameterDisplay(int index, char* text) const noexcept;

  int getProcessMode() const noexcept { return processMode.load(std::memory_order_relaxed); }
  int getRatioIndex() const noexcept { return ratioIndex.load(std::memory_order_relaxed); }
  double getTimeConstant() const noexcept { return timeConstant.load(std::memory_order_relaxed); }
  double getDriveTarget() const noexcept { return driveTarget.load(std::memory_order_relaxed); }
  double getOutputGainTarget() const noexcept { return outputGainTarget.load(std::memory_order_relaxed); }

  // Written on the audio thread, read by the GUI: 1.0 = no gain reduction.
  double getMeterGain() const noexcept { return meterGain.load(std::memory_order_relaxed); }

  // ---- lifecycle (main thread, never during processing) -------------------
  void suspend() noexcept;
  void resume(double hostSampleRate) noexcept;

  // ---- audio thread ----------------------------------------------------------
  // One block. inR may equal inL and outR may equal outL (mono configurations);
  // inputs and outputs may be the same memory. Never allocates, locks or blocks.
  template <typename Sample>
  void process(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) noexcept;
  // One block as Process Off runs it, whatever the Process parameter says (a host's
  // bypass): an exact copy, the meter moving back toward rest.
  template <typename Sample>
  void processBypassed(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) noexcept {
    if (frames > 0) copyThrough(inL, inR, outL, outR, frames);
  }

  // ---- state, for tests and the benchmark --------------------------------
  double getDrive() const noexcept { return drive; }
  double getInverseDrive() const noexcept { return inverseDrive; }
  double getOutputGain() const noexcept { return outputGain; }
  double getEnvelope() const noexcept { return envelope; }
  double getDenormalOffset() const noexcept { return denormalOffset; }
  const NoiseGenerator& getNoise() const noexcept { return noise; }

  // Main thread, never during processing: which kernel path process uses (from
  // construction on the one QUARN_KERNEL names, else the fastest available one).
  // False, and no change, when the path is not available here.
  bool setKernelPath(KernelPath path) noexcept;
  KernelPath getKernelPath() const noexcept { return kernelPath; }

  const CFilterSection& getMeterSmoother() const { return meterSmoother; }
  const CFilterSection& getPowerAverageA() const { return powerAverageA; }
  const CFilterSection& getPowerAverageB() const { return powerAverageB; }
  const CFilterSection& getEnvelopeFilter() const { return envelopeFilter; }
  const CFilterSection& getDetectorHighPassL() const { return detectorHighPassL; }
  const CFilterSection& getDetectorHighPassR() const { return detectorHighPassR; }

 private:
  template <typename Sample>
  void copyThrough(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) noexcept;
  template <typename Sample>
  void compress(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR, int32_t frames) noexcept;

  // Parameter values as last stored (clamped, normalised).
  std::atomic<float> storedValues[kNumParameters];

  // Engine values derived from the parameters.
  std::atomic<int32_t> processMode{kProcessValve};
  std::atomic<int32_t> ratioIndex{3};
  std::atomic<double> timeConstant{0.05};
  std::atomic<double> driveTarget{1.0};
  std::atomic<double> outputGainTarget{1.0};

  // Signal-path state (audio thread, and suspend/resume).
  double drive = 1.0;
  double inverseDrive = 1.0;
  double outputGain = 1.0;
  double denormalOffset = 1e-17;
  NoiseGenerator noise;
  double envelope = 1e-4;
  std::atomic<double> meterGain{1.0};

  CFilterSection meterSmoother;
  CFilterSection powerAverageA;
  CFilterSection powerAverageB;
  CFilterSection envelopeFilter;
  CFilterSection detectorHighPassL;
  CFilterSection detectorHighPassR;

  // Kernel path and its per-sub-block working memory (part of the object: process
  // never allocates).
  KernelPath kernelPath = KernelPath::Sse2;
  KernelFunction<float> kernelFloat = nullptr;
  KernelFunction<double> kernelDouble = nullptr;
  KernelScratch scratch{};

  KernelFunction<float> kernelFunction(const float*) const noexcept { return kernelFloat; }
  KernelFunction<double> kernelFunction(const double*) const noexcept { return kernelDouble; }
};

static_assert(std::atomic<double>::is_always_lock_free, "meterGain and the targets need lock-free 64-bit stores");
static_assert(std::atomic<float>::is_always_lock_free, "parameter values need lock-free stores");

}  // namespace qv
