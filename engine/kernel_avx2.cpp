// The kernel on four-lane vectors: x86-64 processors with AVX2, compiled with -mavx2 (no FMA).
#include "engine/kernel_impl.h"

namespace qv {

template <typename Sample>
void runKernelAvx2(KernelState& st, const KernelSettings& k, const Sample* inL, const Sample* inR, Sample* outL,
                   Sample* outR, int frames, KernelScratch& w) noexcept {
  kernel_detail::runSubBlock<simd::D4>(st, k, inL, inR, outL, outR, frames, w);
}

template void runKernelAvx2<float>(KernelState&, const KernelSettings&, const float*, const float*, float*, float*,
                                   int, KernelScratch&) noexcept;
template void runKernelAvx2<double>(KernelState&, const KernelSettings&, const double*, const double*, double*,
                                    double*, int, KernelScratch&) noexcept;

}  // namespace qv
