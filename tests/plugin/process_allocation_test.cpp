// The process callbacks never allocate: this program replaces the global
// operator new (and, with glibc, malloc) with counting versions and runs both
// callbacks through the effect in every mode and channel configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "plugin/vezi_vaze.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

namespace {

using qvtest::allocationsDuring;
using qvtest::TestHost;

// The counter sees an allocation when one happens (new and, with glibc, malloc).
TEST(ProcessAllocation, CounterSeesAnAllocation) {
  EXPECT_EQ(1, allocationsDuring([] {
    int* volatile p = new int(3);  // volatile: the pair may not be optimised away
    delete p;
  }));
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
