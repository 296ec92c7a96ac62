// Smoke run in a real host: lv2apply renders a file through the bundle with
// control values on its command line, and the result is what the VST2 module
// gives for the same settings.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

namespace {

// Samples are stored as 32-bit floats, so the file adds no rounding and the exact comparison
// further down stays possible. The frame count is the sample count over the channels: 176400
// samples in stereo are 88200 frames. A short write returns false.
bool writeWav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / channels);
  const bool ok = sf_writef_float(f, interleaved.data(), frames) == frames;
  sf_close(f);
  return ok;
}

bool readWav(const std::string& path, std::vector<float>& interleaved, SF_INFO& info) {
  // libsndfile wants the format field zero when it opens a file for reading, and fills the record
  // from the header.
  info = SF_INFO{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return false;
  interleaved.assign(static_cast<size_t>(info.frames * info.channels), 0.0f);
  const bool ok = sf_readf_float(f, interleaved.data(), info.frames) == info.frames;
  sf_close(f);
  return ok;
}

TEST(Lv2Apply, RendersAFileWithControlValuesAsTheVst2ModuleDoes) {
  const int rate = 44100, frames = 2 * rate;
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(frames, rate, 11);
  std::vector<float> interleaved;
  for (int i = 0; i < frames; ++i) {
    interleaved.push_back(static_cast<float>(signal.left[i]));
    interleaved.push_back(static_cast<float>(signal.right[i]));
  }
  const std::string dir = QV_TEST_OUTPUT_DIR;
  const std::string in = dir + "/lv2apply_in.wav", out = dir + "/lv2apply_out.wav";
  // Without this, a run that writes nothing could leave an earlier result to be read as the new
  // one.
  std::remove(out.c_str());
  ASSERT_TRUE(writeWav(in, interleaved, 2, rate));

  // LV2_PATH is set for this one command only, so the test's own environment stays as it was.
  const std::string command = "LV2_PATH='" QV_LV2_DIR ":/usr/lib/lv2' lv2apply -i '" + in + "' -o '" + out +
                              "' -c process 1 -c ratio 6 -c time 3.5 -c compression 8 -c output 4.5"
                              " urn:quarnsound:velmoor";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<float> rendered;
  SF_INFO info;
  ASSERT_TRUE(readWav(out, rendered, info)) << out;
  ASSERT_EQ(info.channels, 2);
  ASSERT_EQ(info.frames, frames);

  // The VST2 module, the same settings on the normalised scale, one block per second.
  qvtest::TestHost host;
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  AEffect* e = host.instantiate();
  ASSERT_NE(e, nullptr);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  // Process 1 is the middle of three points, 0.5; ratio 6 is the sixth of seven, 5/6; time 3.5 and
  // compression 8 are divided by 10, output 4.5 by 30.
  for (auto [index, value] : {std::pair{0, 0.5f}, {2, 5.0f / 6.0f}, {4, 0.35f}, {5, 0.8f}, {6, 0.15f}})
    e->setParameter(e, index, value);
  // The settings come first, then off and on, so the effect resumes with them in place.
  host.dispatch(effMainsChanged, 0, 0);
  host.dispatch(effMainsChanged, 0, 1);
  std::vector<float> l(signal.left.begin(), signal.left.end()), r(signal.right.begin(), signal.right.end());
  std::vector<float> outL(frames), outR(frames);
  // Blocks are 4096 frames; 88200 frames make 21 full blocks and a last one of 2184, which
  // std::min cuts to size.
  for (int start = 0; start < frames; start += 4096) {
    float* ins[2] = {l.data() + start, r.data() + start};
    float* outs[2] = {outL.data() + start, outR.data() + start};
    e->processReplacing(e, ins, outs, std::min(4096, frames - start));
  }
  // Samples must be equal exactly, with no tolerance. Counting frames gives one failure message
  // instead of thousands.
  long differing = 0;
  for (int i = 0; i < frames; ++i)
    if (rendered[2 * i] != outL[i] || rendered[2 * i + 1] != outR[i]) ++differing;
  EXPECT_EQ(differing, 0) << "frames that differ from the VST2 module's render";
}

}  // namespace
