// run() never allocates: this program counts every allocation (operator new and,
// with glibc, malloc, also those of the loaded plug-in module) while instances of
// both plug-ins run, with control changes between blocks and the first run after
// an activation (where the controls take effect at once) included.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/lv2/lv2_uris.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/lv2_host.h"
#include "tests/support/signals.h"

namespace {

using qvtest::allocationsDuring;
using qvtest::Lv2Instance;

// The counter sees what the module allocates: instantiation makes the effect.
TEST(Lv2RunAllocation, CounterSeesTheModulesAllocations) {
  qvtest::Lv2World::shared();  // the world's own loading is not counted
  EXPECT_GT(allocationsDuring([] { Lv2Instance lv2(qv::lv2::kStereoUri, 44100.0); }), 0);
}

struct RunCase {
  const char* name;
  const char* uri;
  int block;
  float process;
};

class Lv2RunAllocation : public ::testing::TestWithParam<RunCase> {};

TEST_P(Lv2RunAllocation, RunNeverAllocates) {
  const RunCase& c = GetParam();
  Lv2Instance lv2(c.uri, 48000.0);
  ASSERT_TRUE(lv2.valid());
  const int frames = c.block * 40;
  const qvtest::StereoSignal s = qvtest::makeProgrammeSignal(frames, 48000.0);
  std::vector<float> l(s.left.begin(), s.left.end()), r(s.right.begin(), s.right.end());
  const float* in[2] = {l.data(), r.data()};
  float* out[2] = {l.data(), r.data()};  // in place
  lv2.setControl("process", c.process);

  long count = 0;
  for (int round = 0; round < 2; ++round) {
    lv2.activate();
    count += allocationsDuring([&] {
      for (int pos = 0; pos + c.block <= frames; pos += c.block) {
        // Automation: controls change before most blocks.
        lv2.setControl("compression", float(pos / c.block % 11));
        lv2.setControl("ratio", float(pos / c.block % 10) + 0.5f);
        const float* blockIn[2] = {in[0] + pos, in[1] + pos};
        float* blockOut[2] = {out[0] + pos, out[1] + pos};
        lv2.process(blockIn, blockOut, c.block, c.block);
      }
    });
    lv2.deactivate();
  }
  EXPECT_EQ(count, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, Lv2RunAllocation,
                         ::testing::Values(RunCase{"stereo_valve_512", qv::lv2::kStereoUri, 512, 2.0f},
                                           RunCase{"stereo_clear_1", qv::lv2::kStereoUri, 1, 1.0f},
                                           RunCase{"stereo_off_64", qv::lv2::kStereoUri, 64, 0.0f},
                                           RunCase{"mono_valve_333", qv::lv2::kMonoUri, 333, 2.0f}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
