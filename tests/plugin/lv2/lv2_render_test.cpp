// The LV2 edition sounds exactly like the VST2 module: the same programme through
// both, at several settings, sample rates and block sizes, also with settings
// changed while running, matches sample for sample. And the meter port.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/lv2/lv2_uris.h"
#include "tests/support/lv2_host.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

namespace {

using qvtest::Lv2Instance;

// One setting, as LV2 control values and as the VST2 normalised values that show
// the same.
struct Setting {
  // Both rows must describe the same setting, since the outputs are compared exactly. Process maps
  // as value / 2, time and compression as value / 10, output as value / 30. Ratio moves in sixths
  // instead: 1.5, 2, 3, 6 and 10 sit at 1/6, 2/6, 3/6, 5/6 and 6/6.
  float process, ratio, time, compression, output;        // LV2
  float vProcess, vRatio, vTime, vCompression, vOutput;   // VST2
};

struct RenderCase {
  const char* name;
  int channels;
  double sampleRate;
  int block;
  Setting start;
  // Changed after `changeAt` frames (0: never), while running.
  int changeAt;
  // Read only when changeAt is above 0. changeAt must then be a multiple of block and below the
  // frame count: the VST2 loop applies the change when a block starts exactly there, while the LV2
  // side splits its run at that frame regardless.
  Setting change;
};

constexpr Setting kDefault{2, 3, 5, 5, 0, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f};
constexpr Setting kHeavy{2, 10, 0.5f, 9.25f, 12.5f, 1.0f, 1.0f, 0.05f, 0.925f, 12.5f / 30.0f};
constexpr Setting kClear{1, 6, 3.5f, 7, 4.5f, 0.5f, 5.0f / 6.0f, 0.35f, 0.7f, 0.15f};
constexpr Setting kGentle{1, 1.5f, 8, 2.5f, 1, 0.5f, 1.0f / 6.0f, 0.8f, 0.25f, 1.0f / 30.0f};
constexpr Setting kOff{0, 2, 5, 10, 30, 0.0f, 2.0f / 6.0f, 0.5f, 1.0f, 1.0f};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

void applyLv2(Lv2Instance& lv2, const Setting& s) {
  lv2.setControl("process", s.process);
  lv2.setControl("ratio", s.ratio);
  lv2.setControl("time", s.time);
  lv2.setControl("compression", s.compression);
  lv2.setControl("output", s.output);
}

// Addresses parameters by index where applyLv2 uses port symbols. Indices 1 and 3 have no value in
// Setting and stay as the effect has them.
void applyVst(qvtest::TestHost& host, const Setting& s) {
  AEffect* e = host.effect();
  e->setParameter(e, 0, s.vProcess);
  e->setParameter(e, 2, s.vRatio);
  e->setParameter(e, 4, s.vTime);
  e->setParameter(e, 5, s.vCompression);
  e->setParameter(e, 6, s.vOutput);
}

class Lv2AgainstVst2 : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Lv2AgainstVst2, SameOutputSampleForSample) {
  const RenderCase& c = GetParam();
  const int frames = static_cast<int>(c.sampleRate * 1.5);
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(frames, c.sampleRate, 7);
  std::vector<std::vector<float>> in(c.channels);
  in[0].assign(signal.left.begin(), signal.left.end());
  if (c.channels == 2) in[1].assign(signal.right.begin(), signal.right.end());

  // VST2: the host sets the parameters while the effect is suspended, then resumes.
  qvtest::TestHost host;
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  ASSERT_NE(host.instantiate(), nullptr);
  VstSpeakerArrangement arrangement{};
  arrangement.numChannels = c.channels;
  // VST2 takes the input arrangement in the value argument and the output one in the pointer, so
  // passing one struct twice asks for equal channel counts.
  host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&arrangement), &arrangement);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(c.sampleRate));
  host.dispatch(effSetBlockSize, 0, c.block);
  applyVst(host, c.start);
  // Switching off and on after the settings makes the effect resume with them in place, the
  // counterpart of setting the LV2 controls before activate().
  host.dispatch(effMainsChanged, 0, 0);
  host.dispatch(effMainsChanged, 0, 1);
  std::vector<std::vector<float>> vstOut(c.channels, std::vector<float>(frames));
  for (int start = 0; start < frames; start += c.block) {
    if (c.changeAt > 0 && start == c.changeAt) applyVst(host, c.change);
    // The last block may be short: 66150 frames in blocks of 512 leave 102.
    const int n = std::min(c.block, frames - start);
    // In mono, channels - 1 is 0, so both entries point at the one buffer and the second is still
    // a valid pointer.
    float* ins[2] = {in[0].data() + start, in[c.channels - 1].data() + start};
    float* outs[2] = {vstOut[0].data() + start, vstOut[c.channels - 1].data() + start};
    host.effect()->processReplacing(host.effect(), ins, outs, n);
  }

  // LV2: the controls are set before the first run after activation.
  Lv2Instance lv2(c.channels == 2 ? qv::lv2::kStereoUri : qv::lv2::kMonoUri, c.sampleRate);
  ASSERT_TRUE(lv2.valid());
  ASSERT_EQ(lv2.channels(), c.channels);
  applyLv2(lv2, c.start);
  lv2.activate();
  std::vector<std::vector<float>> lv2Out(c.channels, std::vector<float>(frames));
  std::vector<const float*> ins;
  std::vector<float*> outs;
  for (int ch = 0; ch < c.channels; ++ch) {
    ins.push_back(in[ch].data());
    outs.push_back(lv2Out[ch].data());
  }
  if (c.changeAt > 0) {
    // Ends on the frame where the VST2 loop changed its settings, 25600 for 256 * 100, so both
    // editions switch at the same block boundary.
    lv2.process(ins, outs, c.changeAt, c.block);
    applyLv2(lv2, c.change);
    std::vector<const float*> restIn;
    std::vector<float*> restOut;
    for (int ch = 0; ch < c.channels; ++ch) {
      // The second call continues in the same buffers without a new activation, so the change
      // meets a running instance.
      restIn.push_back(ins[ch] + c.changeAt);
      restOut.push_back(outs[ch] + c.changeAt);
    }
    lv2.process(restIn, restOut, frames - c.changeAt, c.block);
  } else {
    lv2.process(ins, outs, frames, c.block);
  }

  double level = 0.0;
  for (int ch = 0; ch < c.channels; ++ch) {
    for (int i = 0; i < frames; ++i) {
      // Exact equality, with no tolerance; the first differing frame ends the test, and a NaN on
      // either side fails too.
      ASSERT_EQ(lv2Out[ch][i], vstOut[ch][i]) << "channel " << ch << ", frame " << i;
      level = std::max(level, std::fabs(double(lv2Out[ch][i])));
    }
  }
  EXPECT_GT(level, 0.01) << "the comparison ran on audio, not on silence";
}

// The lambda supplies the test name suffix, which GoogleTest limits to letters, digits and
// underscores, so case names must keep to those and be unique.
INSTANTIATE_TEST_SUITE_P(
    Settings, Lv2AgainstVst2,
    ::testing::Values(RenderCase{"default_512", 2, 44100.0, 512, kDefault, 0, {}},
                      RenderCase{"heavy_64", 2, 44100.0, 64, kHeavy, 0, {}},
                      RenderCase{"clear_333_48k", 2, 48000.0, 333, kClear, 0, {}},
                      RenderCase{"gentle_4096_96k", 2, 96000.0, 4096, kGentle, 0, {}},
                      RenderCase{"off_1", 2, 44100.0, 1, kOff, 0, {}},
                      RenderCase{"mono_clear_100", 1, 44100.0, 100, kClear, 0, {}},
                      // Changes while running glide in both.
                      RenderCase{"default_to_heavy_256", 2, 44100.0, 256, kDefault, 256 * 100, kHeavy},
                      RenderCase{"heavy_to_off_to_64", 2, 48000.0, 64, kHeavy, 64 * 300, kOff}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// ---- The meter port ----

TEST(Lv2Meter, ReportsTheGainReductionInDecibels) {
  Lv2Instance lv2(qv::lv2::kStereoUri, 44100.0);
  ASSERT_TRUE(lv2.valid());
  lv2.setControl("compression", 10.0f);
  lv2.setControl("ratio", 10.0f);
  lv2.activate();
  const int frames = 44100;
  const qvtest::StereoSignal loud = qvtest::makeSine(frames, 44100.0, 1000.0, 0.9);
  std::vector<float> l(loud.left.begin(), loud.left.end()), r(loud.right.begin(), loud.right.end());
  std::vector<float> outL(frames), outR(frames);
  lv2.process({l.data(), r.data()}, {outL.data(), outR.data()}, frames, 512);
  const float reduced = lv2.meter();
  EXPECT_GT(reduced, 6.0f) << "full drive into 10:1 on a loud tone";
  EXPECT_LE(reduced, 60.0f);

  // Silence: the needle falls back; with Process Off it rests.
  std::vector<float> silence(frames, 0.0f);
  lv2.process({silence.data(), silence.data()}, {outL.data(), outR.data()}, frames, 512);
  // A fall is enough here; being at rest is demanded only after Process goes off.
  EXPECT_LT(lv2.meter(), reduced);
  lv2.setControl("process", 0.0f);
  // Five seconds of the loud tone, not silence, so a low reading comes from Process being off
  // rather than from a quiet input.
  for (int i = 0; i < 5; ++i) lv2.process({l.data(), r.data()}, {outL.data(), outR.data()}, frames, 512);
  EXPECT_LT(lv2.meter(), 0.05f);

}

}  // namespace
