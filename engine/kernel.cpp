// Choice of the kernel path: AVX2 where the processor and the operating system
// support it (every x86 build, 32- and 64-bit), SSE2 everywhere else.
#include "engine/kernel.h"

#include <cstdlib>
#include <cstring>

#if defined(QV_HAVE_AVX2_KERNEL)
#include <cpuid.h>
#endif

namespace qv {

template <typename Sample>
void runKernelSse2(KernelState&, const KernelSettings&, const Sample*, const Sample*, Sample*, Sample*, int,
                   KernelScratch&) noexcept;
#if defined(QV_HAVE_AVX2_KERNEL)
// The body sits in kernel_avx2.cpp, the unit built with -mavx2; here it is just a name whose
// address select can take.
template <typename Sample>
void runKernelAvx2(KernelState&, const KernelSettings&, const Sample*, const Sample*, Sample*, Sample*, int,
                   KernelScratch&) noexcept;
#endif

namespace {
#if defined(QV_HAVE_AVX2_KERNEL)
bool processorHasAvx2() noexcept {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  // xgetbv is an illegal instruction unless the system has switched on OSXSAVE, so this bit is
  // tested before it runs.
  const bool osSavesYmm = (c & bit_OSXSAVE) != 0;
  if (!osSavesYmm || (c & bit_AVX) == 0) return false;
  unsigned lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  // Both bits are needed: a low half of 7 passes, 3 (no YMM state) does not.
  if ((lo & 6u) != 6u) return false;  // XMM and YMM state enabled by the system
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & bit_AVX2) != 0;
}
#endif
}  // namespace

bool kernelPathAvailable(KernelPath path) noexcept {
  if (path == KernelPath::Sse2) return true;
#if defined(QV_HAVE_AVX2_KERNEL)
  // Worked out once, on the first call; the initialisation of a local static is thread-safe. Every
  // path but Sse2 gets this answer, so a further path would need a test of its own.
  static const bool avx2 = processorHasAvx2();
  return avx2;
#else
  return false;
#endif
}

KernelPath bestKernelPath() noexcept {
  return kernelPathAvailable(KernelPath::Avx2) ? KernelPath::Avx2 : KernelPath::Sse2;
}

KernelPath kernelPathFromName(const char* name) noexcept {
  // The match is exact, so "AVX2" counts as an unknown name. Null, which getenv gives for an unset
  // variable, ends at bestKernelPath too.
  if (name && std::strcmp(name, "sse2") == 0) return KernelPath::Sse2;
  if (name && std::strcmp(name, "avx2") == 0 && kernelPathAvailable(KernelPath::Avx2)) return KernelPath::Avx2;
  return bestKernelPath();
}

KernelPath chosenKernelPath() noexcept { return kernelPathFromName(std::getenv("QUARN_KERNEL")); }

const char* kernelPathName(KernelPath path) noexcept { return path == KernelPath::Avx2 ? "avx2" : "sse2"; }

template <typename Sample>
static KernelFunction<Sample> select(KernelPath path) noexcept {
#if defined(QV_HAVE_AVX2_KERNEL)
  // Tested again here, so a caller that skipped the check gets the SSE2 kernel and not one the
  // processor cannot run.
  if (path == KernelPath::Avx2 && kernelPathAvailable(path)) return &runKernelAvx2<Sample>;
#else
  (void)path;
#endif
  return &runKernelSse2<Sample>;
}

KernelFunction<float> kernelFor(KernelPath path, const float*) noexcept { return select<float>(path); }
KernelFunction<double> kernelFor(KernelPath path, const double*) noexcept { return select<double>(path); }

}  // namespace qv
