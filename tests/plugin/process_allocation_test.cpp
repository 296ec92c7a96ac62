// The process callbacks never allocate: this program replaces the global
// operator new (and, with glibc, malloc) with counting versions and runs both
// callbacks through the effect in every mode and channel configuration.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "plugin/vezi_vaze.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

#if defined(__GLIBC__)
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// One count per request, however it is served.
void* counted(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
  void* p = __libc_malloc(size ? size : 1);
#else
  void* p = std::malloc(size ? size : 1);
#endif
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#if defined(__GLIBC__)
extern "C" void* malloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
#endif

namespace {

using qvtest::TestHost;

// Counts the allocations made while f runs.
template <typename F>
long allocationsDuring(F&& f) {
  allocations.store(0);
  counting.store(true);
  f();
  counting.store(false);
  return allocations.load();
}

// The counter sees an allocation when one happens (new and, with glibc, malloc).
TEST(ProcessAllocation, CounterSeesAnAllocation) {
  EXPECT_EQ(1, allocationsDuring([] { delete new int(3); }));
#if defined(__GLIBC__)
  EXPECT_EQ(1, allocationsDuring([] {
    void* volatile p = std::malloc(64);
    std::free(p);
  }));
#endif
}

struct Configuration {
  const char* name;
  float process;
  bool inputPin1, outputPin1;
  int block;
  double rate;
};

const Configuration kConfigurations[] = {
    {"ValveStereo", 1.0f, true, true, 512, 44100.0},   {"ClearStereo", 0.5f, true, true, 333, 48000.0},
    {"OffStereo", 0.0f, true, true, 512, 44100.0},     {"ValveMono", 1.0f, false, false, 64, 96000.0},
    {"ClearMonoInStereoOut", 0.5f, false, true, 1, 44100.0}, {"ValveBigBlock", 1.0f, true, true, 8192, 192000.0},
};

class ProcessAllocation : public testing::TestWithParam<Configuration> {};

TEST_P(ProcessAllocation, BothCallbacksRunWithoutAllocating) {
  const Configuration& c = GetParam();
  TestHost host;
  host.inputPin1Connected = c.inputPin1;
  host.outputPin1Connected = c.outputPin1;
  host.beginDirect();
  VeziVaze* effect = new VeziVaze(TestHost::callback());
  host.endDirect(effect->getAeffect());
  AEffect* e = host.effect();
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(c.rate));
  host.dispatch(effSetBlockSize, 0, c.block);
  e->setParameter(e, 0, c.process);
  e->setParameter(e, 5, 0.8f);
  host.dispatch(effMainsChanged, 0, 1);

  const qvtest::StereoSignal s = qvtest::makeProgrammeSignal(c.block * 20, c.rate);
  std::vector<float> fl(s.left.begin(), s.left.end()), fr(s.right.begin(), s.right.end());
  std::vector<double> dl = s.left, dr = s.right;
  host.messages.reserve(host.messages.size() + 1000);  // the host's own record is not the effect's doing

  const long count = allocationsDuring([&] {
    for (size_t pos = 0; pos + c.block <= fl.size(); pos += c.block) {
      float* fin[2] = {fl.data() + pos, fr.data() + pos};
      e->processReplacing(e, fin, fin, c.block);
      double* din[2] = {dl.data() + pos, dr.data() + pos};
      e->processDoubleReplacing(e, din, din, c.block);
    }
  });
  EXPECT_EQ(0, count);
  host.closeEffect();
}

INSTANTIATE_TEST_SUITE_P(Configurations, ProcessAllocation, testing::ValuesIn(kConfigurations),
                         [](const testing::TestParamInfo<Configuration>& info) { return std::string(info.param.name); });

}  // namespace
