// Choice of the kernel path: AVX2 where the processor and the operating system
// support it (64-bit Linux builds), SSE2 everywhere else.
#include "engine/kernel.h"

#if defined(QV_HAVE_AVX2_KERNEL)
#include <cpuid.h>
#endif

namespace qv {

template <typename Sample>
void runKernelSse2(KernelState&, const KernelSettings&, const Sample*, const Sample*, Sample*, Sample*, int,
                   KernelScratch&) noexcept;
#if defined(QV_HAVE_AVX2_KERNEL)
template <typename Sample>
void runKernelAvx2(KernelState&, const KernelSettings&, const Sample*, const Sample*, Sample*, Sample*, int,
                   KernelScratch&) noexcept;
#endif

namespace {
#if defined(QV_HAVE_AVX2_KERNEL)
bool processorHasAvx2() noexcept {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool osSavesYmm = (c & bit_OSXSAVE) != 0;
  if (!osSavesYmm || (c & bit_AVX) == 0) return false;
  unsigned lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6u) != 6u) return false;  // XMM and YMM state enabled by the system
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_AVX2) != 0;
}
#endif
}  // namespace

bool kernelPathAvailable(KernelPath path) noexcept {
  if (path == KernelPath::Sse2) return true;
#if defined(QV_HAVE_AVX2_KERNEL)
  static const bool avx2 = processorHasAvx2();
  return avx2;
#else
  return false;
#endif
}

KernelPath bestKernelPath() noexcept {
  return kernelPathAvailable(KernelPath::Avx2) ? KernelPath::Avx2 : KernelPath::Sse2;
}

template <typename Sample>
static KernelFunction<Sample> select(KernelPath path) noexcept {
#if defined(QV_HAVE_AVX2_KERNEL)
  if (path == KernelPath::Avx2 && kernelPathAvailable(path)) return &runKernelAvx2<Sample>;
#else
  (void)path;
#endif
  return &runKernelSse2<Sample>;
}

KernelFunction<float> kernelFor(KernelPath path, const float*) noexcept { return select<float>(path); }
KernelFunction<double> kernelFor(KernelPath path, const double*) noexcept { return select<double>(path); }

}  // namespace qv
