// process and flush never allocate: this program counts every allocation
// (operator new and, with glibc, malloc, also those of the loaded module) while
// both plug-ins process float and double blocks with value events inside them,
// the bypass switching, and flushes between blocks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/support/clap_host.h"
#include "tests/support/signals.h"

namespace {

using namespace qvtest::clap;
using qvtest::allocationsDuring;

Module& module() {
  static Module m;
  static const bool loaded = m.load(QV_CLAP_PATH);
  EXPECT_TRUE(loaded) << m.error;
  return m;
}

// The counter sees what the module allocates: an instance makes the effect.
TEST(ClapProcessAllocation, CounterSeesTheModulesAllocations) {
  module();
  EXPECT_GT(allocationsDuring([] {
              Host host;
              Instance fx(module(), host, "com.quarnsound.velmoor");
            }),
            0);
}

struct Case {
  const char* name;
  const char* id;
  uint32_t block;
  bool doubles;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ClapProcessAllocation : public ::testing::TestWithParam<Case> {};

TEST_P(ClapProcessAllocation, ProcessAndFlushNeverAllocate) {
  const Case& c = GetParam();
  Host host;
  Instance fx(module(), host, c.id);
  ASSERT_TRUE(fx.ok());
  const uint32_t channels = std::string(c.id).find(".mono") == std::string::npos ? 2 : 1;
  const int blocks = 40;
  const qvtest::StereoSignal s = qvtest::makeProgrammeSignal(int(c.block) * blocks, 48000.0);
  // Every block's events and the host's output list are made before counting.
  std::vector<InputEvents> events;
  events.reserve(blocks);  // an event list points at itself: built in place, never moved
  for (int b = 0; b < blocks; ++b) {
    const uint32_t mid = c.block / 2;
    events.emplace_back(std::vector<ParamChange>{{0, 5, double(b % 11)},
                                                 {mid, 2, double(b % 7)},
                                                 {mid, 100, double(b % 5 == 0)},
                                                 {c.block - 1, 6, double(b % 31)}});
  }
  const InputEvents flushEvents({{0, 4, 3.0}, {0, 0, 2.0}});
  OutputEvents out;
  out.events.reserve(size_t(blocks) * 8);
  ASSERT_TRUE(fx.activate(48000.0, 1, c.block));
  ASSERT_TRUE(fx.startProcessing());
  auto run = [&](auto zero) {
    using T = decltype(zero);
    std::vector<T> l(s.left.begin(), s.left.end()), r(s.right.begin(), s.right.end());
    return allocationsDuring([&] {
      for (int b = 0; b < blocks; ++b) {
        T* io[2] = {l.data() + size_t(b) * c.block, r.data() + size_t(b) * c.block};
        fx.process(io, io, channels, c.block, events[size_t(b)], &out);
        if (b % 10 == 9) {
          fx.stopProcessing();
          fx.flush(flushEvents, &out);
          fx.startProcessing();
        }
      }
    });
  };
  const long count = c.doubles ? run(0.0) : run(0.0f);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(out.events.empty()) << "the gain reduction was reported";
}

INSTANTIATE_TEST_SUITE_P(Editions, ClapProcessAllocation,
                         ::testing::Values(Case{"stereo_float_512", "com.quarnsound.velmoor", 512, false},
                                           Case{"stereo_double_64", "com.quarnsound.velmoor", 64, true},
                                           Case{"stereo_float_2", "com.quarnsound.velmoor", 2, false},
                                           Case{"mono_float_333", "com.quarnsound.velmoor.mono", 333, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
