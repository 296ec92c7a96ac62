// The kernel on four-lane vectors: x86 processors with AVX2, compiled with -mavx2 (no FMA).
// On Windows the stack is 16-byte aligned at best (4 bytes from some 32-bit hosts):
// the entry realigns it, and every aligned vector move of this unit is assembled
// as an unaligned one (engine/CMakeLists.txt), so no spill slot needs 32 bytes.
#include "engine/kernel_impl.h"

#if defined(_WIN32)
#define QV_KERNEL_ENTRY __attribute__((force_align_arg_pointer))
#else
#define QV_KERNEL_ENTRY
#endif

namespace qv {

template <typename Sample>
QV_KERNEL_ENTRY void runKernelAvx2(KernelState& st, const KernelSettings& k, const Sample* inL, const Sample* inR, Sample* outL,
                   Sample* outR, int frames, KernelScratch& w) noexcept {
  kernel_detail::runSubBlock<simd::D4>(st, k, inL, inR, outL, outR, frames, w);
}

template void runKernelAvx2<float>(KernelState&, const KernelSettings&, const float*, const float*, float*, float*,
                                   int, KernelScratch&) noexcept;
template void runKernelAvx2<double>(KernelState&, const KernelSettings&, const double*, const double*, double*,
                                    double*, int, KernelScratch&) noexcept;

}  // namespace qv
