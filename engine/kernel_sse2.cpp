// The kernel on two-lane vectors: every target.
#include "engine/kernel_impl.h"

namespace qv {

// Hands every argument on unchanged to the shared runSubBlock, choosing only the vector type
// simd::D2, so the processing itself is written once in that template.
template <typename Sample>
void runKernelSse2(KernelState& st, const KernelSettings& k, const Sample* inL, const Sample* inR, Sample* outL,
                   Sample* outR, int frames, KernelScratch& w) noexcept {
  kernel_detail::runSubBlock<simd::D2>(st, k, inL, inR, outL, outR, frames, w);
}

// The body is defined in this source file, so callers elsewhere need these instantiations to link.
template void runKernelSse2<float>(KernelState&, const KernelSettings&, const float*, const float*, float*, float*,
                                   int, KernelScratch&) noexcept;
template void runKernelSse2<double>(KernelState&, const KernelSettings&, const double*, const double*, double*,
                                    double*, int, KernelScratch&) noexcept;

}  // namespace qv
