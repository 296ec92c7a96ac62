// The compressor kernel driven directly: Off as a copy, the resting gain in
// silence, envelope speeds, smoothing, suspend/resume and sample rates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/compressor_engine.h"
#include "tests/support/signals.h"

namespace {

using qv::CompressorEngine;

// An engine set up the way the effect leaves it: parameters applied, suspended, resumed.
struct Setting {
  float process = 1.0f, ratio = 0.5f, time = 0.5f, compression = 0.5f, output = 0.0f;
};

// Setting parameters moves only the targets: drive and output gain still glide toward them while
// blocks are processed. A test that needs settled values goes through start instead.
void apply(CompressorEngine& e, const Setting& s) {
  e.setParameter(qv::kProcess, s.process);
  e.setParameter(qv::kRatio, s.ratio);
  e.setParameter(qv::kTime, s.time);
  e.setParameter(qv::kCompression, s.compression);
  e.setParameter(qv::kOutput, s.output);
}

// The order matters. The parameters go in first because suspend jumps drive and output gain to the
// targets it finds. Then resume designs the filters for fs and clears their history, but moves no
// smoother.
void start(CompressorEngine& e, const Setting& s, double fs = 44100.0) {
  apply(e, s);
  e.suspend();
  e.resume(fs);
}

// Works in place and keeps the engine's state from block to block. The last block takes what is
// left: 4410 samples make eight blocks of 512 and one of 314. Both vectors must have the same
// length, as only l is measured, and block must be positive or the loop would not advance.
template <typename T>
void run(CompressorEngine& e, std::vector<T>& l, std::vector<T>& r, int block = 512) {
  for (size_t pos = 0; pos < l.size(); pos += block) {
    const int n = static_cast<int>(std::min<size_t>(block, l.size() - pos));
    e.process(l.data() + pos, r.data() + pos, l.data() + pos, r.data() + pos, n);
  }
}

template <typename T>
class KernelOff : public testing::Test {};
using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE(KernelOff, SampleTypes);

TYPED_TEST(KernelOff, CopiesEveryBitAndOnlyTheMeterMoves) {
  using T = TypeParam;
  CompressorEngine e;
  // Only process is given, so the other four fields keep the defaults of Setting; compression 0.5
  // puts the drive at about 9.51.
  start(e, {0.0f});
  // The meter starts below rest so that its return toward 1.0 is visible.
  Setting clear;
  clear.process = 0.5f;
  clear.compression = 1.0f;
  apply(e, clear);
  std::vector<T> l(4096, T(0.9)), r(4096, T(-0.9));
  run(e, l, r);
  const double meterBefore = e.getMeterGain();
  ASSERT_LT(meterBefore, 0.9);
  e.setParameter(qv::kProcess, 0.0f);

  // These must stay frozen through the Off block. The drive is a sensitive witness: after 4096
  // samples it is still about 2 short of its target 128 (0.999^4096 is about 0.017), so one
  // smoothing step in Off would change it.
  const double drive = e.getDrive(), envelope = e.getEnvelope();
  const T special[] = {T(0.5), T(-1.5), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                       std::numeric_limits<T>::denorm_min(), T(-0.0), T(1e30)};
  std::vector<T> inL, inR;
  for (int i = 0; i < 2000; ++i) {
    // Seven values and three factors share no divisor, so 2000 samples cover all 21 products, NaN
    // and the negative zero among them.
    inL.push_back(special[i % 7] * T(i % 3 + 1));
    inR.push_back(T(std::sin(i * 0.01)));
  }
  std::vector<T> outL(inL.size()), outR(inR.size());
  e.process(inL.data(), inR.data(), outL.data(), outR.data(), static_cast<int>(inL.size()));
  // Compared as bytes, because == would call NaN unequal to itself and would miss a lost sign on
  // -0.0.
  EXPECT_EQ(0, std::memcmp(inL.data(), outL.data(), inL.size() * sizeof(T)));
  EXPECT_EQ(0, std::memcmp(inR.data(), outR.data(), inR.size() * sizeof(T)));
  EXPECT_GT(e.getMeterGain(), meterBefore);
  EXPECT_EQ(e.getDrive(), drive);
  EXPECT_EQ(e.getEnvelope(), envelope);

  // In place, as hosts often call it.
  std::vector<T> inPlaceL = inL, inPlaceR = inR;
  e.process(inPlaceL.data(), inPlaceR.data(), inPlaceL.data(), inPlaceR.data(), static_cast<int>(inL.size()));
  EXPECT_EQ(0, std::memcmp(inL.data(), inPlaceL.data(), inL.size() * sizeof(T)));
}

TEST(Kernel, SilenceRestsAtTheLowestEnvelope) {
  // Clear, curve 0: envelope 0.001, L = 0.0316228, g = 0.992505.
  CompressorEngine e;
  // L is the square root of the envelope, sqrt(0.001) = 0.0316228, and g is curve 0 at that level.
  // Suspend leaves the envelope at 1e-4 and the meter at 1.0, so three seconds are run to let both
  // settle.
  Setting s;
  s.process = 0.5f;
  s.ratio = 0.0f;
  start(e, s);
  std::vector<double> l(44100 * 3, 0.0), r(44100 * 3, 0.0);
  run(e, l, r);
  EXPECT_EQ(e.getEnvelope(), 0.001);
  EXPECT_NEAR(e.getMeterGain(), 0.992505, 1e-6);
  double peak = 0.0;
  // Only the last second counts, so the settling at the start cannot raise the peak.
  for (size_t i = l.size() - 44100; i < l.size(); ++i) peak = std::max({peak, std::abs(l[i]), std::abs(r[i])});
  // The dither, scaled by outputGain * g / drive.
  EXPECT_GT(peak, 0.5e-10 / e.getDrive());
  // The dither stays within 1e-10, and 0.9926 is the resting gain rounded up. With the drive at
  // about 9.51 the limit is near 1.04e-11; the lower bound above shows that the dither really
  // reaches the output.
  EXPECT_LE(peak, 1e-10 * 0.9926 / e.getDrive());
}

TEST(Kernel, SmallSignalsPassAtOutputGainTimesRestingGain) {
  struct Case {
    float ratio, output;
    double restingGain, outputGain;
  };
  // The gains are those of curves 0, 4 and 6 at the resting level L = 0.0316228. Output 1.0 means
  // 30 dB, and 10^(30/20) = 31.6228.
  const Case cases[] = {
      {0.0f, 0.0f, 0.992505, 1.0},
      {4.0f / 6, 0.0f, 0.999535, 1.0},
      {1.0f, 1.0f, 0.99967, 31.622776601683793},
  };
  for (const Case& c : cases) {
    CompressorEngine e;
    Setting s;
    s.process = 0.5f;
    s.ratio = c.ratio;
    s.output = c.output;
    s.compression = 0.0f;
    start(e, s);
    auto sig = qvtest::makeSine(44100, 44100.0, 1000.0, 1e-4);
    auto in = sig.left;
    run(e, sig.left, sig.right);
    // Starts after about 0.9 s, when the meter and envelope have settled. The tolerance has to
    // admit the dither: at drive 0.125 it can reach 1e-10 / 0.125 = 8e-10 at the output, just
    // under 1e-9, and it grows with the output gain.
    for (int i = 40000; i < 44100; i += 97)
      ASSERT_NEAR(sig.left[i], in[i] * c.restingGain * c.outputGain, 1e-9 * c.outputGain) << i;
  }
}

// Gain of each sample, out / in, where the input is far enough from zero, and the
// peaks of input and output.
struct GainTrace {
  std::vector<double> gain;  // NaN where not measurable
  double inputPeak = 0.0, outputPeak = 0.0;
};

// Feeds the same signal to both channels and measures the left one. The input is copied because
// run overwrites its buffers. Near a zero crossing the division would show dither rather than
// gain, so those samples stay NaN and callers must skip them.
GainTrace traceGain(CompressorEngine& e, const std::vector<double>& in) {
  std::vector<double> l = in, r = in;
  run(e, l, r);
  GainTrace t;
  t.gain.resize(in.size(), std::numeric_limits<double>::quiet_NaN());
  for (size_t i = 0; i < in.size(); ++i) {
    t.inputPeak = std::max(t.inputPeak, std::abs(in[i]));
    t.outputPeak = std::max(t.outputPeak, std::abs(l[i]));
    if (std::abs(in[i]) > 1e-6) t.gain[i] = l[i] / in[i];
  }
  return t;
}

// First sample from `from` on where the gain has moved 90 % of the way from `a` to `b`.
int settleTime(const GainTrace& t, int from, double a, double b) {
  // Works in both directions: from 1.0 down to 0.2 the goal is 0.28, from 0.2 up to 1.0 it is
  // 0.92.
  const double goal = a + 0.9 * (b - a);
  for (size_t i = from; i < t.gain.size(); ++i) {
    const double g = t.gain[i];
    if (std::isnan(g)) continue;
    if ((b < a && g <= goal) || (b > a && g >= goal)) return static_cast<int>(i - from);
  }
  // Reached when the gain never gets to the goal, and also when a equals b, as neither direction
  // applies then.
  return -1;
}

// Loud burst between quiet probe tones: gain reduction arrives fast and leaves slowly.
struct Speeds {
  // Samples counted from the start and from the end of the burst, or -1 where the gain did not
  // settle.
  int attack, release;
};

// Runs one second of quiet tone, two loud and eight quiet again, the long tail leaving room for
// the slow release. The gain is averaged before the burst and at its end, and these two levels
// become the start and goal of the attack, then swapped those of the release.
Speeds measureSpeeds(float time) {
  CompressorEngine e;
  Setting s;
  s.process = 0.5f;
  s.ratio = 4.0f / 6;
  s.time = time;
  s.compression = 0.75f;
  start(e, s);
  const int fs = 44100, quiet = fs, loud = fs * 2, tail = fs * 8;
  std::vector<double> in(quiet + loud + tail);
  for (size_t i = 0; i < in.size(); ++i) {
    // Only the level switches while the sine runs on. One second holds 1000 whole cycles, so both
    // switches fall on a zero crossing and add no jump of their own.
    const double level = (i >= static_cast<size_t>(quiet) && i < static_cast<size_t>(quiet + loud)) ? 0.5 : 1e-3;
    in[i] = level * std::sin(2.0 * 3.141592653589793 * 1000.0 * i / fs);
  }
  const GainTrace t = traceGain(e, in);
  // At Output 0 dB the compressor only takes gain away: no sample leaves louder
  // than the resting gain at 4:1 (0.999535) lets it, not even as the burst starts
  // or after it, while the gain returns.
  constexpr double kRestingGain = 0.99954;
  EXPECT_GT(t.inputPeak, 0.49);
  EXPECT_LE(t.outputPeak, t.inputPeak * kRestingGain);
  // The first input sample is zero, so gain[0] is NaN. The negated comparison below is true
  // against NaN, which lets the first measurable sample take over; a plain > would stay at index
  // 0.
  size_t loudest = 0;
  for (size_t i = 0; i < t.gain.size(); ++i)
    if (!std::isnan(t.gain[i]) && !(t.gain[i] <= t.gain[loudest])) loudest = i;
  EXPECT_LE(t.gain[loudest], kRestingGain) << "sample " << loudest;
  auto mean = [&](int from, int to) {
    double sum = 0.0;
    int n = 0;
    for (int i = from; i < to; ++i)
      if (!std::isnan(t.gain[i])) sum += t.gain[i], ++n;
    return sum / n;
  };
  const double rest = mean(quiet - 4410, quiet);
  const double squeezed = mean(quiet + loud - 4410, quiet + loud);
  // Makes sure the burst is really compressed; with little reduction the 90 % points would say
  // nothing about speed.
  EXPECT_LT(squeezed, 0.5 * rest);
  return {settleTime(t, quiet, rest, squeezed), settleTime(t, quiet + loud, squeezed, rest)};
}

TEST(Kernel, GainReductionArrivesFasterThanItLeavesAndScalesWithTime) {
  const Speeds fast = measureSpeeds(0.0f);   // timeConstant 0.005
  const Speeds slow = measureSpeeds(0.5f);   // timeConstant 0.05
  // A settle time of -1 or 0 would make the ratios and logarithms below meaningless, so the test
  // stops here.
  ASSERT_GT(fast.attack, 0);
  ASSERT_GT(slow.release, 0);
  EXPECT_GT(fast.release, 5 * fast.attack);
  EXPECT_GT(slow.release, 5 * slow.attack);
  // Ten times the time constant: both speeds slow by about ten.
  EXPECT_NEAR(std::log10(double(slow.attack) / fast.attack), 1.0, 0.3);
  // A tolerance of 0.3 in log10 accepts a slowdown between about 5 and 20 times.
  EXPECT_NEAR(std::log10(double(slow.release) / fast.release), 1.0, 0.3);
}

class KernelAtRate : public testing::TestWithParam<double> {};

TEST_P(KernelAtRate, DriveGlidesWithAThousandSampleTimeConstant) {
  const double fs = GetParam();
  CompressorEngine e;
  Setting s;
  s.process = 0.5f;
  s.compression = 0.0f;
  start(e, s, fs);
  // Start has already jumped to the target for compression 0, so the glide begins at exactly
  // 0.125.
  ASSERT_EQ(e.getDrive(), 0.125);
  e.setParameter(qv::kCompression, 1.0f);
  std::vector<float> l(1000, 0.0f), r(1000, 0.0f);
  // After these 1000 samples the drive is about 128 - 127.875 * 0.3677 = 81.
  e.process(l.data(), r.data(), l.data(), r.data(), 1000);
  // (1 - 0.001)^1000 of the distance remains: e^-1, whatever the rate.
  EXPECT_NEAR((128.0 - e.getDrive()) / (128.0 - 0.125), std::pow(0.999, 1000), 1e-9);
  EXPECT_NEAR(e.getInverseDrive(), 1.0 / e.getDrive(), 1e-15);
}

TEST_P(KernelAtRate, ResumeDesignsTheFiltersForTheHostRate) {
  const double fs = GetParam();
  // Outside 20 kHz to 200 kHz the detector filters are designed for 44.1 kHz instead, which the
  // 8000 Hz case exercises. The meter smoother keeps the host's rate even then.
  const double detector = (fs < 20000.0 || fs > 200000.0) ? 44100.0 : fs;
  CompressorEngine e;
  start(e, {}, fs);
  EXPECT_EQ(e.getMeterSmoother().getSampleRate(), fs);
  EXPECT_DOUBLE_EQ(e.getMeterSmoother().getFrequency(), 7.0 / 3.0);
  for (const CFilterSection* f : {&e.getDetectorHighPassL(), &e.getDetectorHighPassR(), &e.getPowerAverageA(),
                                  &e.getPowerAverageB(), &e.getEnvelopeFilter()})
    EXPECT_EQ(f->getSampleRate(), detector);
  EXPECT_EQ(e.getDetectorHighPassL().getFrequency(), 40.0);
  EXPECT_EQ(e.getPowerAverageA().getFrequency(), 5.0);
  EXPECT_EQ(e.getPowerAverageB().getFrequency(), 2.0);
  EXPECT_EQ(e.getDenormalOffset(), 1e-17);

  // A loud tone is compressed at every rate, and the output stays finite.
  auto sig = qvtest::makeSine(static_cast<int>(fs), fs, 440.0, 0.5);
  run(e, sig.left, sig.right);
  EXPECT_LT(e.getMeterGain(), 0.9);
  for (double x : sig.left) ASSERT_TRUE(std::isfinite(x));
}

INSTANTIATE_TEST_SUITE_P(Rates, KernelAtRate, testing::Values(8000.0, 44100.0, 96000.0));

// Before any resume the engine holds other designs than after it: resume takes the second power
// average from 20 Hz to 2 Hz and the meter from 2 Hz to 7/3 Hz.
TEST(Kernel, ConstructionDesignsForFortyFourPointOneAndSlowMeter) {
  CompressorEngine e;
  EXPECT_EQ(e.getPowerAverageB().getFrequency(), 20.0);
  EXPECT_EQ(e.getMeterSmoother().getFrequency(), 2.0);
  EXPECT_EQ(e.getMeterSmoother().getSampleRate(), 44100.0);
}

TEST(Kernel, SuspendJumpsToTargetsAndRestsTheMeter) {
  CompressorEngine e;
  Setting s;
  s.process = 0.5f;
  start(e, s);
  e.setParameter(qv::kCompression, 1.0f);
  e.setParameter(qv::kOutput, 1.0f);
  auto sig = qvtest::makeSine(4410, 44100.0, 440.0, 0.5);
  run(e, sig.left, sig.right);
  // The glide must still be under way, or the jump below would prove nothing. After 4410 samples
  // the drive is about 1.4 short of 128.
  ASSERT_NE(e.getDrive(), 128.0);
  ASSERT_LT(e.getMeterGain(), 1.0);
  e.suspend();
  EXPECT_EQ(e.getDrive(), 128.0);
  EXPECT_EQ(e.getOutputGain(), e.getOutputGainTarget());
  EXPECT_EQ(e.getMeterGain(), 1.0);
  // This start value lies below the 0.001 at which the envelope rests in silence.
  EXPECT_EQ(e.getEnvelope(), 1e-4);
}

TEST(Kernel, ResumeAloneKeepsEnvelopeAndSmoothersButClearsHistory) {
  CompressorEngine e;
  Setting s;
  s.process = 0.5f;
  start(e, s);
  auto sig = qvtest::makeSine(4410, 44100.0, 440.0, 0.5);
  run(e, sig.left, sig.right);
  const double envelope = e.getEnvelope(), drive = e.getDrive(), meter = e.getMeterGain();
  e.resume(44100.0);
  EXPECT_EQ(e.getEnvelope(), envelope);
  EXPECT_EQ(e.getDrive(), drive);
  EXPECT_EQ(e.getMeterGain(), meter);
  // The filter's memory is cleared although the envelope value it had produced is kept above.
  EXPECT_EQ(e.getEnvelopeFilter().getLastOutput(), 0.0);
}

TEST(Kernel, NonFiniteInputIsCompressedAsSilence) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double b : bad) {
    CompressorEngine withBad, withZero;
    start(withBad, {});
    start(withZero, {});
    auto sig = qvtest::makeSine(8192, 44100.0, 440.0, 0.3);
    auto l1 = sig.left, r1 = sig.right, l2 = sig.left, r2 = sig.right;
    // The bad samples sit at different positions, so each channel is hit while the other carries a
    // good sample.
    l1[3000] = b;
    r1[3001] = b;
    l2[3000] = 0.0;
    r2[3001] = 0.0;
    run(withBad, l1, r1);
    run(withZero, l2, r2);
    // Exact equality is possible because both engines start from the same noise seeds. It covers
    // the samples after the bad one too, so nothing of it may linger in the filters or the
    // envelope.
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
    EXPECT_TRUE(std::isfinite(withBad.getMeterGain()));
  }
}

TEST(Kernel, EmptyOrNegativeBlocksTouchNothing) {
  CompressorEngine e;
  start(e, {});
  float l = 0.25f, r = -0.25f;
  // The noise register moves with the samples processed, so an unchanged value shows that no
  // sample was run.
  const uint32_t noiseBefore = e.getNoise().s1;
  for (int frames : {0, -1, -512}) e.process(&l, &r, &l, &r, frames);
  EXPECT_EQ(l, 0.25f);
  EXPECT_EQ(r, -0.25f);
  EXPECT_EQ(e.getNoise().s1, noiseBefore);
}

TEST(Kernel, ValveLimitsLoudHalfWavesAsymmetrically) {
  CompressorEngine e;
  Setting s;
  s.process = 1.0f;
  s.ratio = 1.0f;          // ceiling 2.8
  s.compression = 1.0f;    // drive 128
  start(e, s);
  std::vector<double> l(200, 0.0), r(200, 0.0);
  run(e, l, r);
  // Single large samples: the envelope cannot follow a one-sample spike far.
  std::vector<double> pl = {100.0}, pr = {100.0}, nl = {-100.0}, nr = {-100.0};
  // The negative spike gets its own engine, since the first spike would leave its mark on the
  // envelope and filters of e.
  CompressorEngine e2;
  start(e2, s);
  run(e2, l, r);
  e.process(pl.data(), pr.data(), pl.data(), pr.data(), 1);
  e2.process(nl.data(), nr.data(), nl.data(), nr.data(), 1);
  const double scale = 1.0 / 128.0;  // outputGain 1, inverse drive
  // The positive half tends to 2.8 * pi/2 = 4.398, which is 0.03436 after the inverse drive; the
  // negative half tends to 2.8 / 0.64 = 4.375, or 0.03418. The negative side reaches its limit
  // sooner, hence 0.99 there against 0.9 here.
  EXPECT_LT(pl[0], 2.8 * 1.5707963 * scale);
  EXPECT_GT(pl[0], 0.9 * 2.8 * 1.5707963 * scale);
  EXPECT_GT(nl[0], -2.8 / 0.64 * scale - 1e-12);
  EXPECT_LT(nl[0], -0.99 * 2.8 / 0.64 * scale);
}

// QUARN_KERNEL forces a path; a path the processor lacks, an unknown name or none
// gives the fastest available one. An engine reads it when it is set up.
void setKernelVariable(const char* value) {
#if defined(_WIN32)
  // On Windows an empty value removes the variable, so null and "" come to the same.
  _putenv_s("QUARN_KERNEL", value ? value : "");
#else
  if (value)
    setenv("QUARN_KERNEL", value, 1);
  else
    unsetenv("QUARN_KERNEL");
#endif
}

TEST(KernelPathChoice, TheVariableForcesAnAvailablePathOnly) {
  const qv::KernelPath best = qv::bestKernelPath();
  // Where the processor has no AVX2, asking for it must give the best path instead. Names are
  // case-sensitive, so "AVX2" counts as unknown.
  const qv::KernelPath avx2 = qv::kernelPathAvailable(qv::KernelPath::Avx2) ? qv::KernelPath::Avx2 : best;
  EXPECT_TRUE(qv::kernelPathAvailable(qv::KernelPath::Sse2));
  const struct {
    const char* value;
    qv::KernelPath expected;
  } cases[] = {
      {"sse2", qv::KernelPath::Sse2}, {"avx2", avx2}, {nullptr, best},
      {"", best},                     {"AVX2", best}, {"avx512", best},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(qv::kernelPathFromName(c.value), c.expected);
    // Must come before the engine is constructed, as that is when the path is chosen.
    setKernelVariable(c.value);
    EXPECT_EQ(qv::chosenKernelPath(), c.expected);
    CompressorEngine e;
    EXPECT_EQ(e.getKernelPath(), c.expected);
  }
  // The environment belongs to the whole process, so later tests would otherwise inherit the last
  // value.
  setKernelVariable(nullptr);
  EXPECT_STREQ(qv::kernelPathName(qv::KernelPath::Sse2), "sse2");
  EXPECT_STREQ(qv::kernelPathName(qv::KernelPath::Avx2), "avx2");
}

}  // namespace
