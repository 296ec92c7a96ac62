// A file rendered by velmoor-render equals what a host gets from the plug-in
// module for the same samples and settings: the test host loads the built .so,
// sets the same parameters, and processes the same blocks.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "presets/factory_presets.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"
#include "tests/tools/render/render_fixture.h"

namespace {

struct RoundTripCase {
  const char* what;
  int rate;
  int channels;
  int block;
  bool useDouble;
};

// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.what; }

class RenderRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The settings both sides use: "Leveller" (program 10), then Ratio 6:1 and Output 4.5 as --set.
constexpr int kProgram = 10;
// Must describe the same settings as applySettingsAsAHost(); a change to one needs the same change
// in the other.
const std::vector<std::string> kSettings = {"--preset", "Leveller", "--set", "Ratio=6:1", "--set", "Output=4.5"};

// Copies the preset's 12 values first and then overwrites slots 2 and 6, the order in which the
// renderer's --preset and --set options are listed. The two quotients are about 0.8333 and 0.15.
void applySettingsAsAHost(AEffect* e) {
  const qv::FactoryPreset& p = qv::kFactoryPresets[kProgram];
  float values[12] = {};
  for (int i = 0; i < 12; ++i) values[i] = p.values[i];
  values[2] = static_cast<float>(5.0 / 6.0);  // Ratio=6:1
  values[6] = static_cast<float>(9.0 / 60.0);  // Output=4.5
  for (int i = 0; i < 12; ++i) e->setParameter(e, i, values[i]);
}

// Feeds the signal through the module block by block and returns it interleaved again. The module
// gets two channel buffers even for mono, where the second input stays silent and the second
// output is ignored. The last block may be shorter: 66150 mono frames in blocks of 333 make 198
// full blocks and one of 216. The effect must already be resumed.
template <typename Sample>
std::vector<double> processAsAHost(qvtest::TestHost& host, const std::vector<double>& interleaved, int channels,
                                   int block) {
  AEffect* e = host.effect();
  const int frames = static_cast<int>(interleaved.size()) / channels;
  std::vector<Sample> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].assign(block, Sample(0));
    out[c].assign(block, Sample(0));
  }
  Sample* inputs[2] = {in[0].data(), in[1].data()};
  Sample* outputs[2] = {out[0].data(), out[1].data()};
  std::vector<double> result(interleaved.size());
  for (int start = 0; start < frames; start += block) {
    const int n = std::min(block, frames - start);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        in[c][i] = static_cast<Sample>(interleaved[static_cast<size_t>(start + i) * channels + c]);
    // if constexpr drops the other branch at compile time; with a plain if, the Sample** arguments
    // would not match the pointer type of the call that is not taken.
    if constexpr (sizeof(Sample) == sizeof(double))
      e->processDoubleReplacing(e, inputs, outputs, n);
    else
      e->processReplacing(e, inputs, outputs, n);
    // Double results are narrowed to float before they are widened again, so both precisions are
    // compared at float resolution.
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        result[static_cast<size_t>(start + i) * channels + c] = static_cast<double>(static_cast<float>(out[c][i]));
  }
  return result;
}

TEST_P(RenderRoundTrip, RendererOutputEqualsTheModuleInAHost) {
  const RoundTripCase& c = GetParam();
  qvtest::ScratchDir dir;

  // Input: the test programme signal as 32-bit float, so both sides read the same floats.
  const int frames = c.rate * 3 / 2;
  const qvtest::StereoSignal s = qvtest::makeProgrammeSignal(frames, c.rate, 7);
  // Each sample is rounded to float before it is stored as double, so the float WAV loses nothing
  // and the module later gets the very values the file holds. Mono takes the left channel alone.
  std::vector<double> interleaved(static_cast<size_t>(frames) * c.channels);
  for (int i = 0; i < frames; ++i) {
    interleaved[static_cast<size_t>(i) * c.channels] = static_cast<float>(s.left[i]);
    if (c.channels == 2) interleaved[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(s.right[i]);
  }
  const std::string in = dir.path("in.wav"), out = dir.path("out.wav");
  ASSERT_TRUE(qvtest::writeAudio(in, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.rate, c.channels, interleaved));

  std::vector<std::string> args = kSettings;
  args.insert(args.end(), {"--block", std::to_string(c.block), in, out});
  if (c.useDouble) args.push_back("--double");
  const qvtest::RunResult r = qvtest::runRenderer(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const qvtest::AudioData rendered = qvtest::readAudio(out);
  // The comparison below indexes both vectors by one counter, so a length mismatch has to end the
  // test here.
  ASSERT_EQ(rendered.samples.size(), interleaved.size());

  // The same through the module, as a host drives it.
  qvtest::TestHost host;
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  host.inputPin1Connected = host.outputPin1Connected = c.channels == 2;
  AEffect* e = host.instantiate();
  ASSERT_NE(e, nullptr);
  host.dispatch(effOpen);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(c.rate));
  host.dispatch(effSetBlockSize, 0, c.block);
  VstSpeakerArrangement inArr{}, outArr{};
  // In VST 2, arrangement type 0 is mono and 1 is stereo; the call returns 1 when the plug-in
  // accepts the arrangement.
  inArr.type = outArr.type = c.channels == 1 ? 0 : 1;
  inArr.numChannels = outArr.numChannels = c.channels;
  ASSERT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inArr), &outArr), 1);
  applySettingsAsAHost(e);
  // Suspend, then resume, after the rate, block size, arrangement and parameters are set, so that
  // processing starts from a resume that has seen them all.
  host.dispatch(effMainsChanged, 0, 0);
  host.dispatch(effMainsChanged, 0, 1);
  const std::vector<double> expected = c.useDouble ? processAsAHost<double>(host, interleaved, c.channels, c.block)
                                                   : processAsAHost<float>(host, interleaved, c.channels, c.block);

  // The error is absolute for samples up to 1.0 and relative above: at 0.5 a difference of 1.2e-7
  // passes, at 4.0 one of 4.8e-7. The limit is about one float step at 1.0 (2^-23). The second
  // figure guards against an empty success, since two sides that both passed the input through
  // would also agree.
  double worst = 0.0, changed = 0.0;
  for (size_t i = 0; i < expected.size(); ++i) {
    worst = std::max(worst, std::fabs(rendered.samples[i] - expected[i]) / std::max(1.0, std::fabs(expected[i])));
    changed = std::max(changed, std::fabs(expected[i] - interleaved[i]));
  }
  EXPECT_LE(worst, 1.2e-7) << "largest difference to the module's own output";
  EXPECT_GT(changed, 1e-2) << "the settings should change the signal";
}

// The blocks cover an even fit and awkward ones: 65536 at 96 kHz splits 144000 frames into two
// full blocks and one of 12928. The names become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, RenderRoundTrip,
    ::testing::Values(RoundTripCase{"Stereo48kFloat", 48000, 2, 256, false},
                      RoundTripCase{"Stereo44kDouble", 44100, 2, 512, true},
                      RoundTripCase{"Mono44kOddBlock", 44100, 1, 333, false},
                      RoundTripCase{"Stereo96kDoubleOneBigBlock", 96000, 2, 65536, true}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.what); });

}  // namespace
