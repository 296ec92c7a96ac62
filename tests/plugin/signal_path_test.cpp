// The signal path as a host drives it: the process callbacks through the
// AEffect record, channel configurations, sample rates and parameter changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "plugin/vezi_vaze.h"
#include "tests/support/sample_compare.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

namespace {

using qvtest::TestHost;
using qvtest::as;

// An effect created the way the entry creates it, with a recording host.
struct Instance {
  // The effect gets the callback in its constructor, so beginDirect has to come first; endDirect
  // then gives the host the finished record, which the dispatches below need. The instance is left
  // suspended: each test calls resume() itself, after the settings that have to be in place by
  // then.
  Instance(double rate = 44100.0) {
    host.beginDirect();
    effect = new VeziVaze(TestHost::callback());
    host.endDirect(effect->getAeffect());
    host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.dispatch(effSetBlockSize, 0, 512);
  }
  // Teardown goes through the host; `effect` is a plain pointer that this struct doesn't delete.
  ~Instance() { host.closeEffect(); }

  // Goes through the function pointer in the record, as a host would, not through the C++ object.
  // Values are normalised, 0 to 1.
  void set(VstInt32 index, float v) { record()->setParameter(record(), index, v); }
  void resume() { host.dispatch(effMainsChanged, 0, 1); }
  void suspend() { host.dispatch(effMainsChanged, 0, 0); }
  AEffect* record() { return host.effect(); }

  // Processes in blocks through processReplacing (float) or processDoubleReplacing (double).
  template <typename T>
  void process(std::vector<T>& l, std::vector<T>& r, int block = 512) {
    // Works in place, so callers that compare keep a copy. The last block may be short: 44100
    // samples in blocks of 333 make 132 full blocks and one of 144. The length is taken from `l`
    // alone, so `r` must be at least as long. Empty vectors make no call.
    for (size_t pos = 0; pos < l.size(); pos += block) {
      const int n = static_cast<int>(std::min<size_t>(block, l.size() - pos));
      T* ins[2] = {l.data() + pos, r.data() + pos};
      T* outs[2] = {l.data() + pos, r.data() + pos};
      // A compile-time choice is needed: the two callbacks take different pointer types, so the
      // branch not taken would not compile for this T.
      if constexpr (sizeof(T) == sizeof(float))
        record()->processReplacing(record(), ins, outs, n);
      else
        record()->processDoubleReplacing(record(), ins, outs, n);
    }
  }

  TestHost host;
  VeziVaze* effect;
};

// Off has to hold to the bit, hence memcmp for floats and no tolerance for doubles. Block sizes
// 333 and 1024 both leave a short last block (144 and 68 samples), so that path is covered too.
TEST(SignalPath, OffIsAnExactCopyInBothPrecisions) {
  Instance fx;
  fx.set(0, 0.0f);
  fx.resume();
  auto sig = qvtest::makeProgrammeSignal(44100, 44100.0);
  {
    auto l = as<float>(sig.left), r = as<float>(sig.right);
    const auto l0 = l, r0 = r;
    fx.process(l, r, 333);
    EXPECT_EQ(0, std::memcmp(l.data(), l0.data(), l.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(r.data(), r0.data(), r.size() * sizeof(float)));
  }
  {
    auto l = sig.left, r = sig.right;
    fx.process(l, r, 1024);
    EXPECT_EQ(l, sig.left);
    EXPECT_EQ(r, sig.right);
  }
}

TEST(SignalPath, QuietSignalsPassAtTheRestingGainOfCurveZero) {
  Instance fx;
  fx.set(0, 0.5f);  // Clear
  fx.set(2, 0.0f);  // 1.2:1
  fx.set(6, 0.0f);
  fx.resume();
  // Two seconds of silence bring the gain to rest first; otherwise the tone would be measured
  // while the gain is still moving.
  std::vector<double> l(44100 * 2, 0.0), r(44100 * 2, 0.0);
  fx.process(l, r);
  EXPECT_NEAR(fx.effect->getMeterGain(), 0.992505, 1e-6);
  auto tone = qvtest::makeSine(4410, 44100.0, 1000.0, 1e-4);
  auto tl = tone.left, tr = tone.right;
  fx.process(tl, tr);
  // The tolerance is tight: the tone peaks at 1e-4, so 2e-10 is about two millionths of the peak.
  // The first 100 samples are left out.
  for (int i = 100; i < 4410; i += 37) EXPECT_NEAR(tl[i], 0.992505 * tone.left[i], 2e-10) << i;
}

TEST(SignalPath, BothPrecisionsAgreeWithinFloatRounding) {
  // Two instances, because processing changes an effect's state: a second render on the same one
  // would start where the first ended.
  Instance a, b;
  for (Instance* fx : {&a, &b}) {
    fx->effect->selectProgram(12);
    fx->resume();
  }
  auto sig = qvtest::makeProgrammeSignal(44100 * 3, 44100.0);
  auto fl = as<float>(sig.left), fr = as<float>(sig.right);
  // The double input is widened from the float input, not taken from the signal, so both runs
  // start from equal values and the difference comes from the processing alone.
  auto dl = as<double>(fl), dr = as<double>(fr);
  a.process(fl, fr);
  b.process(dl, dr);
  for (size_t i = 0; i < fl.size(); ++i) {
    ASSERT_NEAR(fl[i], dl[i], 1e-6) << i;
    ASSERT_NEAR(fr[i], dr[i], 1e-6) << i;
  }
}

VstSpeakerArrangement arrangement(int channels) {
  // Zeroing the whole struct first leaves the channel count as its one non-zero field.
  VstSpeakerArrangement a;
  std::memset(&a, 0, sizeof a);
  a.numChannels = channels;
  return a;
}

void configure(Instance& fx, int ins, int outs) {
  VstSpeakerArrangement in = arrangement(ins), out = arrangement(outs);
  // VST2 passes the input arrangement's address in the integer argument and the output
  // arrangement's in the pointer argument. The answer is dropped, since some tests send
  // arrangements that are refused.
  fx.host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
}

TEST(SignalPath, MonoInMonoOutComputesBothChannelsFromInputZero) {
  auto sig = qvtest::makeProgrammeSignal(44100, 44100.0);
  // Reference: stereo configuration with input 0 on both channels.
  Instance stereo;
  stereo.resume();
  auto refL = sig.left, refR = sig.left;
  stereo.process(refL, refR);

  Instance mono;
  configure(mono, 1, 1);
  mono.resume();
  // The second channel holds decoys: 0.5 in in1 would alter the result if input 1 were read, and
  // 12345.0 in out1 would vanish if output 1 were written.
  std::vector<double> in = sig.left, out0(in.size()), out1(in.size(), 12345.0), in1(in.size(), 0.5);
  // Instance::process would write over its input, so the blocks are cut here by hand. They keep
  // the reference's 512-sample partition, as the outputs are compared exactly.
  for (size_t pos = 0; pos < in.size(); pos += 512) {
    const int n = static_cast<int>(std::min<size_t>(512, in.size() - pos));
    double* ins[2] = {in.data() + pos, in1.data() + pos};
    double* outs[2] = {out0.data() + pos, out1.data() + pos};
    mono.record()->processDoubleReplacing(mono.record(), ins, outs, n);
  }
  EXPECT_EQ(out0, refR) << "output 0 receives the right-channel result";
  for (double x : out1) ASSERT_EQ(x, 12345.0) << "output 1 is never written";
  // The left result equals it up to the dither.
  for (size_t i = 0; i < in.size(); i += 101) EXPECT_NEAR(refL[i], refR[i], 1e-8);
}

TEST(SignalPath, MonoInStereoOutWritesBothOutputs) {
  Instance fx;
  configure(fx, 1, 2);
  fx.resume();
  auto sig = qvtest::makeProgrammeSignal(22050, 44100.0);
  std::vector<float> in = as<float>(sig.left), junk(in.size(), 0.75f), outL(in.size()), outR(in.size(), 9.0f);
  float* ins[2] = {in.data(), junk.data()};
  float* outs[2] = {outL.data(), outR.data()};
  // A single call carries all 22050 frames, although the constructor announced blocks of 512. The
  // 0.75 in the second input would pull the channels apart if the right one were computed from it.
  fx.record()->processReplacing(fx.record(), ins, outs, static_cast<int>(in.size()));
  for (size_t i = 0; i < in.size(); i += 53) {
    ASSERT_NE(outR[i], 9.0f);
    ASSERT_NEAR(outL[i], outR[i], 1e-7) << "both channels come from input 0";
  }
}

TEST(SignalPath, RefusedArrangementFallsBackToStereo) {
  Instance fx;
  // Mono is set first so that the fallback is visible: from the initial stereo state, a refused
  // request that changed nothing would pass as well.
  configure(fx, 1, 1);
  EXPECT_FALSE(fx.effect->isStereoIn());
  configure(fx, 2, 1);
  EXPECT_TRUE(fx.effect->isStereoIn());
  EXPECT_TRUE(fx.effect->isStereoOut());
  // Null arrangements on both sides must leave the effect in stereo too.
  fx.host.dispatch(effSetSpeakerArrangement, 0, 0, nullptr);
  EXPECT_TRUE(fx.effect->isStereoOut());
}

TEST(SignalPath, UnconnectedSecondPinsFoldToChannelZero) {
  Instance fx;
  fx.host.inputPin1Connected = false;
  fx.host.outputPin1Connected = false;
  fx.resume();
  std::vector<float> inL(1024, 0.1f), inR(1024, 0.9f), outL(1024), outR(1024, 7.0f);
  float* ins[2] = {inL.data(), inR.data()};
  float* outs[2] = {outL.data(), outR.data()};
  fx.record()->processReplacing(fx.record(), ins, outs, 1024);
  for (float x : outR) ASSERT_EQ(x, 7.0f);
  // The two inputs are far enough apart to tell which one was used: 0.9 would have to be turned
  // down to a sixth to come within 0.05 of 0.1.
  EXPECT_NEAR(outL[1000], 0.1f, 0.05f) << "computed from input 0, not input 1";
}

// The host is asked about pin 1 once per process call at most; a configuration
// in which neither second pin matters asks nothing while processing.
struct PinQueryCase {
  const char* name;
  int inputs, outputs;  // the speaker arrangement given; 0: none (stereo)
  bool asksWhileProcessing;
};

const PinQueryCase kPinQueryCases[] = {
    {"NoArrangement", 0, 0, true},
    {"StereoInStereoOut", 2, 2, true},
    {"MonoInStereoOut", 1, 2, true},
    {"MonoInMonoOut", 1, 1, false},
};

TEST(SignalPath, AtMostOnePinQueryPerProcessCall) {
  for (const PinQueryCase& c : kPinQueryCases) {
    SCOPED_TRACE(c.name);
    Instance fx;
    if (c.inputs > 0) {
      VstSpeakerArrangement in{}, out{};
      in.numChannels = c.inputs;
      out.numChannels = c.outputs;
      // The answer must be 1, or the case would go on to test the stereo default under a mono
      // name.
      ASSERT_EQ(fx.host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    }
    fx.resume();
    // Counted after resume(), so that queries made while setting up don't pass for queries made
    // while processing.
    const int atStart = fx.host.pinQueries.load();
    std::vector<float> fl(64, 0.25f), fr(64, -0.25f);
    std::vector<double> dl(64, 0.25), dr(64, -0.25);
    // Six float calls and six double calls take turns, which holds both callbacks to the same
    // limit.
    for (int call = 0; call < 12; ++call) {
      const int before = fx.host.pinQueries.load();
      if (call % 2 == 0) {
        float* io[2] = {fl.data(), fr.data()};
        fx.record()->processReplacing(fx.record(), io, io, 64);
      } else {
        double* io[2] = {dl.data(), dr.data()};
        fx.record()->processDoubleReplacing(fx.record(), io, io, 64);
      }
      EXPECT_LE(fx.host.pinQueries.load() - before, 1) << "call " << call;
    }
    // Checks both directions: mono in and out must end with the count unchanged, the other cases
    // must have asked at least once.
    EXPECT_EQ(fx.host.pinQueries.load() > atStart, c.asksWhileProcessing);
  }
}

// A pin the host disconnects while the effect runs is followed within two calls.
TEST(SignalPath, APinDisconnectedWhileRunningIsFollowedWithinTwoCalls) {
  Instance fx;
  fx.set(0, 0.5f);
  fx.resume();
  std::vector<float> inL(256, 0.1f), inR(256, 0.9f), outL(256), outR(256);
  float* ins[2] = {inL.data(), inR.data()};
  float* outs[2] = {outL.data(), outR.data()};
  auto call = [&] { fx.record()->processReplacing(fx.record(), ins, outs, 256); };
  call();
  call();
  EXPECT_GT(outR[255] - outL[255], 0.2f) << "right from input 1 while it is connected";

  fx.host.inputPin1Connected = false;
  // One call asks about one pin at most, so asking about both takes two calls. That is why two
  // calls go by before each check.
  call();
  call();
  EXPECT_NEAR(outR[255], outL[255], 1e-4f) << "right from input 0 once input 1 is gone";

  fx.host.outputPin1Connected = false;
  call();
  // The call above may still have written output 1. Refilling it with 7.0 makes the next call
  // alone answer for what is found there.
  std::fill(outR.begin(), outR.end(), 7.0f);
  call();
  for (float x : outR) ASSERT_EQ(x, 7.0f) << "output 1 untouched once it is gone";
}

TEST(SignalPath, SampleRateTakesEffectAtTheNextResume) {
  Instance a, b;
  a.resume();
  b.resume();
  // Sent while b is already running; a run beside it without the change shows whether the new rate
  // leaks in early.
  b.host.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
  auto sig = qvtest::makeProgrammeSignal(8192, 44100.0);
  auto al = sig.left, ar = sig.right, bl = sig.left, br = sig.right;
  a.process(al, ar);
  b.process(bl, br);
  EXPECT_EQ(al, bl) << "no change before resume";
  b.resume();
  EXPECT_EQ(b.effect->getEngine().getDetectorHighPassL().getSampleRate(), 96000.0);
  EXPECT_EQ(b.record()->initialDelay, 0);
}

TEST(SignalPath, UnusableHostRatesAreIgnored) {
  // Starts at 48000 rather than the default 44100, so that a fall back to the default would show.
  Instance fx(48000.0);
  for (float bad : {0.0f, -44100.0f, std::nanf(""), INFINITY}) {
    fx.host.dispatch(effSetSampleRate, 0, 0, nullptr, bad);
    // A rate takes effect at resume, so without this call a bad one would not have had its chance
    // to do harm.
    fx.resume();
    EXPECT_EQ(fx.effect->getEngine().getMeterSmoother().getSampleRate(), 48000.0) << bad;
  }
  auto sig = qvtest::makeSine(4800, 48000.0, 440.0, 0.5);
  fx.process(sig.left, sig.right);
  for (double x : sig.left) ASSERT_TRUE(std::isfinite(x));
}

TEST(SignalPath, ChangesBeforeSuspendApplyWithoutRamp) {
  Instance fx;
  fx.resume();
  fx.set(5, 1.0f);  // drive target 128
  fx.suspend();
  fx.resume();
  EXPECT_EQ(fx.effect->getEngine().getDrive(), 128.0);
  fx.set(5, 0.0f);
  std::vector<float> l(100, 0.0f), r(100, 0.0f);
  fx.process(l, r);
  // After 100 samples the drive is still above 100 on its way down from 128. A jump would have
  // reached the new target at once.
  EXPECT_GT(fx.effect->getEngine().getDrive(), 100.0) << "while running, the change ramps";
  EXPECT_EQ(fx.effect->getMeterGain() <= 1.0, true);
}

// A Ratio change from another thread while a long block is being processed.
// The curve follows at the next sample; the valve constants stay until the block ends.
struct MidBlockRun {
  std::vector<double> l, r;
  // Stays -1 if no attempt gave a usable change.
  int changeAt = -1;  // first sample that differs from an unchanged run
};

MidBlockRun runWithMidBlockChange(float process, const qvtest::StereoSignal& sig) {
  // Where the store lands depends on thread timing, so a run whose change missed the block is
  // repeated, up to five times.
  for (int attempt = 0; attempt < 5; ++attempt) {
    Instance unchanged, changed;
    for (Instance* fx : {&unchanged, &changed}) {
      fx->set(0, process);
      fx->set(2, 0.0f);
      fx->set(5, 0.75f);
      fx->resume();
    }
    auto ul = sig.left, ur = sig.right;
    unchanged.process(ul, ur, static_cast<int>(ul.size()));

    std::atomic<bool> started{false};
    // The writer waits for this flag, so it cannot store before the block has begun.
    changed.host.onBlockStart = [&] { started.store(true); };
    std::thread writer([&] {
      while (!started.load()) {
      }
      // Well inside the block: twenty seconds of audio take far longer than this.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      changed.record()->setParameter(changed.record(), 2, 1.0f);  // 10:1
    });
    MidBlockRun run{sig.left, sig.right};
    changed.process(run.l, run.r, static_cast<int>(run.l.size()));
    // Joined before the results are read, because the writer uses this attempt's locals by
    // reference.
    writer.join();
    for (size_t i = 0; i < ul.size(); ++i)
      if (ul[i] != run.l[i]) {
        run.changeAt = static_cast<int>(i);
        break;
      }
    // Index 0 is turned down as well as -1: the change has to fall inside the block, with at least
    // one unchanged sample before it.
    if (run.changeAt > 0) return run;
  }
  return {};
}

// The same change made between two calls at sample k.
std::vector<double> runWithChangeBetweenBlocks(float process, const qvtest::StereoSignal& sig, int k) {
  // The settings must match those in runWithMidBlockChange, or the two outputs would differ for
  // other reasons than the change.
  Instance fx;
  fx.set(0, process);
  fx.set(2, 0.0f);
  fx.set(5, 0.75f);
  fx.resume();
  auto l = sig.left, r = sig.right;
  double* ins[2] = {l.data(), r.data()};
  // With k = 1000 and 882000 samples, this call takes samples 0 to 999 at the old ratio and the
  // one below takes the other 881000 at the new one.
  fx.record()->processDoubleReplacing(fx.record(), ins, ins, k);
  fx.set(2, 1.0f);
  double* rest[2] = {l.data() + k, r.data() + k};
  fx.record()->processDoubleReplacing(fx.record(), rest, rest, static_cast<int>(l.size()) - k);
  return l;
}

TEST(SignalPath, RatioChangeMidBlockSwitchesTheCurveAtTheNextSample) {
  const auto sig = qvtest::makeSine(44100 * 20, 44100.0, 220.0, 0.5);
  const MidBlockRun run = runWithMidBlockChange(0.5f, sig);  // Clear: no valve constants involved
  ASSERT_GT(run.changeAt, 0) << "the change did not land inside the block";
  ASSERT_LT(run.changeAt, static_cast<int>(sig.left.size()));
  // The first sample that differs is the one after the store: splitting the block there gives the same output.
  const auto split = runWithChangeBetweenBlocks(0.5f, sig, run.changeAt);
  // Exact equality also rules out a delay or a fade of the curve after the store.
  EXPECT_EQ(split, run.l);
}

TEST(SignalPath, RatioChangeMidBlockKeepsTheValveConstantsUntilTheBlockEnds) {
  const auto sig = qvtest::makeSine(44100 * 20, 44100.0, 220.0, 0.5);
  const MidBlockRun run = runWithMidBlockChange(1.0f, sig);  // Valve
  ASSERT_GT(run.changeAt, 0) << "the change did not land inside the block";
  const int k = run.changeAt;
  const auto split = runWithChangeBetweenBlocks(1.0f, sig, k);
  EXPECT_EQ(std::vector<double>(split.begin(), split.begin() + k), std::vector<double>(run.l.begin(), run.l.begin() + k));
  // After k the curve is 10:1 in both runs; the saturator still uses the 1.2:1 ceiling (22.4)
  // mid-block, the 10:1 ceiling (2.8) after the split. The wide ceiling barely bends the peaks.
  double peakMid = 0.0, peakSplit = 0.0;
  // Skips one second after the change so the gain can settle at the new curve. If the change came
  // within the last second, the loop would not run, both peaks would stay 0 and the check below
  // would fail.
  for (size_t i = k + 44100; i < split.size(); ++i) {
    peakMid = std::max(peakMid, run.l[i]);
    peakSplit = std::max(peakSplit, split[i]);
  }
  EXPECT_GT(peakMid, peakSplit * 1.01);
}

}  // namespace
