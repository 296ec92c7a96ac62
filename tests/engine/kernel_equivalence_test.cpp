// The engine's block kernel against the straightforward per-sample computation
// (tests/support/reference_kernel): long signals, both precisions, stereo and mono,
// several rates, parameter changes between blocks, odd block sizes, on every
// kernel path this processor runs. Outputs must agree within 1e-7 of full scale
// (relative to the sample beyond full scale); float outputs may also differ by the
// one float step that a last-bit difference of the double result can flip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/compressor_engine.h"
#include "tests/support/reference_kernel.h"
#include "tests/support/signals.h"

namespace {

using qv::CompressorEngine;
using qv::KernelPath;
using qvtest::ReferenceCompressor;

constexpr double kTolerance = 1e-7;

enum class Source { Programme, Silence, DenormalTail, FullScaleBursts, Extremes, SlowSweep };

struct Case {
  const char* name;
  Source source;
  double rate;
  double seconds;
  bool mono;
  bool useDouble;
  // Parameter values at the start: process, ratio, time, compression, output.
  float start[5];
  bool automate;  // change parameters between blocks
};

// Stereo pair for each source; fully determined.
qvtest::StereoSignal makeSource(Source source, int frames, double rate) {
  qvtest::StereoSignal s;
  switch (source) {
    case Source::Programme:
      return qvtest::makeProgrammeSignal(frames, rate, 7);
    case Source::Silence:
      s.left.assign(frames, 0.0);
      s.right.assign(frames, 0.0);
      return s;
    case Source::DenormalTail: {
      // A loud second, then a tail decaying through the denormal range to zero.
      s = qvtest::makeProgrammeSignal(frames, rate, 3);
      const int loud = std::min(frames, static_cast<int>(rate));
      double level = 1.0;
      for (int i = loud; i < frames; ++i) {
        level *= 0.995;
        s.left[i] = level * std::sin(i * 0.05);
        s.right[i] = -level * std::cos(i * 0.03);
        if (i % 50000 == 0) level = 1e-300;  // straight into the denormal range
      }
      return s;
    }
    case Source::FullScaleBursts: {
      s.left.resize(frames);
      s.right.resize(frames);
      const int burst = static_cast<int>(rate * 0.3);
      for (int i = 0; i < frames; ++i) {
        const bool on = (i / burst) % 2 == 0;
        const double square = (i / 40) % 2 ? 1.0 : -1.0;
        s.left[i] = on ? square : 0.0;
        s.right[i] = on ? -0.9 * square : 1e-5 * std::sin(i * 0.01);
      }
      return s;
    }
    case Source::Extremes: {
      // Programme with NaN, infinities, denormals and absurdly large finite samples mixed in.
      s = qvtest::makeProgrammeSignal(frames, rate, 11);
      const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), 1e35, -1e35, 3e38, -3e38,
                                 std::numeric_limits<double>::denorm_min(), 1e300, -1e300};
      for (int i = 997; i < frames; i += 9973) {
        s.left[i] = specials[(i / 9973) % 10];
        s.right[i + 1 < frames ? i + 1 : i] = specials[(i / 9973 + 3) % 10];
      }
      return s;
    }
    case Source::SlowSweep: {
      s.left.resize(frames);
      s.right.resize(frames);
      double phase = 0.0;
      for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        phase += 2.0 * 3.141592653589793 * (20.0 * std::pow(1000.0, t)) / rate;
        const double level = std::pow(10.0, (-40.0 + 40.0 * std::fabs(std::sin(6.0 * t))) / 20.0);
        s.left[i] = level * std::sin(phase);
        s.right[i] = level * std::sin(phase + 0.7);
      }
      return s;
    }
  }
  return s;
}

// Parameter changes between blocks: each entry is (index, value), applied in turn.
struct Change {
  int index;
  float value;
};
constexpr Change kChanges[] = {
    {qv::kRatio, 1.0f},       {qv::kCompression, 1.0f}, {qv::kTime, 0.0f},   {qv::kProcess, 0.5f},
    {qv::kRatio, 0.0f},       {qv::kOutput, 1.0f},      {qv::kTime, 1.0f},   {qv::kProcess, 1.0f},
    {qv::kRatio, 2.0f / 6},   {qv::kCompression, 0.0f}, {qv::kOutput, 0.3f}, {qv::kProcess, 0.0f},
    {qv::kRatio, 5.0f / 6},   {qv::kCompression, 0.7f}, {qv::kTime, 0.4f},   {qv::kProcess, 1.0f},
    {qv::kRatio, 1.0f / 6},   {qv::kRatio, 4.0f / 6},   {qv::kRatio, 0.5f},  {qv::kOutput, 0.0f},
};
// Block sizes taken in turn: around the sub-block length, odd ones, single frames.
constexpr int kBlocks[] = {512, 1, 63, 64, 65, 7, 1000, 129, 4096, 2, 333};

struct Mismatch {
  double worst = 0.0;
  long frame = -1;
  double fast = 0.0, reference = 0.0;
};

template <typename T>
Mismatch runCase(const Case& c, KernelPath path) {
  const int frames = static_cast<int>(c.seconds * c.rate);
  const qvtest::StereoSignal src = makeSource(c.source, frames, c.rate);

  CompressorEngine fast;
  EXPECT_TRUE(fast.setKernelPath(path));
  ReferenceCompressor reference;
  const int indices[5] = {qv::kProcess, qv::kRatio, qv::kTime, qv::kCompression, qv::kOutput};
  for (int i = 0; i < 5; ++i) {
    fast.setParameter(indices[i], c.start[i]);
    reference.setParameter(indices[i], c.start[i]);
  }
  fast.suspend();
  reference.suspend();
  fast.resume(c.rate);
  reference.resume(c.rate);

  std::vector<T> fl(src.left.begin(), src.left.end()), fr(src.right.begin(), src.right.end());
  std::vector<T> rl = fl, rr = fr;
  Mismatch m;
  size_t change = 0, blockIndex = 0;
  for (int pos = 0; pos < frames;) {
    const int n = std::min(kBlocks[blockIndex++ % std::size(kBlocks)], frames - pos);
    if (c.automate && blockIndex % 3 == 0) {
      const Change& ch = kChanges[change++ % std::size(kChanges)];
      fast.setParameter(ch.index, ch.value);
      reference.setParameter(ch.index, ch.value);
    }
    // Processed in place, as hosts do; mono reads and writes buffer 0 only.
    T* fL = fl.data() + pos;
    T* fR = c.mono ? fL : fr.data() + pos;
    T* rL = rl.data() + pos;
    T* rR = c.mono ? rL : rr.data() + pos;
    fast.process(fL, fR, fL, fR, n);
    reference.process(rL, rR, rL, rR, n);
    for (int i = 0; i < n; ++i) {
      for (int ch = 0; ch < (c.mono ? 1 : 2); ++ch) {
        const T fastSample = ch ? fR[i] : fL[i], referenceSample = ch ? rR[i] : rL[i];
        // Equal, or both NaN: Off copies non-finite input unchanged.
        if (fastSample == referenceSample || (std::isnan(fastSample) && std::isnan(referenceSample))) continue;
        const double a = fastSample, b = referenceSample;
        double allowed = kTolerance * std::max(1.0, std::fabs(b));
        if (sizeof(T) == sizeof(float))
          allowed = std::max({allowed, std::fabs(double(std::nextafter(referenceSample, T(1e30))) - b),
                              std::fabs(double(std::nextafter(referenceSample, T(-1e30))) - b)});
        // In units of the allowed difference: 1 is the limit.
        const double err = std::fabs(a - b) / allowed * kTolerance;
        if (!(err <= m.worst) || (std::isnan(a) != std::isnan(b))) {
          m.worst = std::isnan(err) ? std::numeric_limits<double>::infinity() : err;
          m.frame = pos + i;
          m.fast = a;
          m.reference = b;
        }
      }
    }
    pos += n;
  }
  // The meter and the envelope follow the same path.
  EXPECT_NEAR(fast.getMeterGain(), reference.meterGain, kTolerance);
  EXPECT_NEAR(fast.getEnvelope(), reference.envelope, kTolerance * std::max(1.0, reference.envelope));
  EXPECT_EQ(fast.getNoise().s1, reference.noise.s1);
  EXPECT_EQ(fast.getNoise().s3, reference.noise.s3);
  EXPECT_EQ(fast.getDrive(), reference.drive);
  EXPECT_EQ(fast.getOutputGain(), reference.outputGain);
  return m;
}

//                name            source                 rate     s    mono   double  process ratio time comp out  automate
const Case kCases[] = {
    {"ProgrammeValve44k", Source::Programme, 44100.0, 60.0, false, false, {1.0f, 0.5f, 0.5f, 0.5f, 0.0f}, false},
    {"ProgrammeValve44kDouble", Source::Programme, 44100.0, 60.0, false, true, {1.0f, 0.5f, 0.5f, 0.5f, 0.0f}, false},
    {"ProgrammeAutomated48k", Source::Programme, 48000.0, 40.0, false, false, {1.0f, 0.5f, 0.5f, 0.5f, 0.2f}, true},
    {"ProgrammeAutomated96kDouble", Source::Programme, 96000.0, 30.0, false, true, {0.5f, 1.0f, 1.0f, 0.8f, 0.5f}, true},
    {"ProgrammeMono44k", Source::Programme, 44100.0, 20.0, true, false, {1.0f, 0.5f, 0.2f, 0.6f, 0.0f}, true},
    {"ProgrammeMono96kDouble", Source::Programme, 96000.0, 15.0, true, true, {0.5f, 0.0f, 1.0f, 1.0f, 1.0f}, true},
    {"SlowestTime96k", Source::Programme, 96000.0, 30.0, false, true, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, false},
    {"FastestTime22k", Source::Programme, 22050.0, 20.0, false, false, {1.0f, 5.0f / 6, 0.0f, 1.0f, 0.5f}, false},
    {"Silence44k", Source::Silence, 44100.0, 30.0, false, false, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, true},
    {"SilenceValve96kDouble", Source::Silence, 96000.0, 20.0, false, true, {1.0f, 1.0f, 1.0f, 0.0f, 1.0f}, false},
    {"DenormalTail48k", Source::DenormalTail, 48000.0, 30.0, false, false, {1.0f, 0.5f, 0.5f, 0.5f, 0.5f}, true},
    {"DenormalTailDouble", Source::DenormalTail, 44100.0, 20.0, true, true, {0.5f, 1.0f, 0.1f, 0.9f, 0.0f}, false},
    {"FullScaleBursts44k", Source::FullScaleBursts, 44100.0, 30.0, false, false, {1.0f, 0.5f, 0.3f, 1.0f, 1.0f}, true},
    {"FullScaleBurstsDouble", Source::FullScaleBursts, 192000.0, 10.0, false, true, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f}, true},
    {"ExtremeSamples", Source::Extremes, 44100.0, 20.0, false, false, {1.0f, 0.5f, 0.5f, 1.0f, 1.0f}, true},
    {"ExtremeSamplesDouble", Source::Extremes, 48000.0, 20.0, true, true, {0.5f, 1.0f, 0.5f, 1.0f, 1.0f}, true},
    {"SlowSweep8k", Source::SlowSweep, 8000.0, 30.0, false, false, {1.0f, 2.0f / 6, 0.7f, 0.8f, 0.4f}, true},
    {"SlowSweep48kDouble", Source::SlowSweep, 48000.0, 30.0, false, true, {1.0f, 4.0f / 6, 1.0f, 0.6f, 0.0f}, false},
};

struct Param {
  const Case* c;
  KernelPath path;
};

// Test labels name the case, not the bytes of the parameter.
void PrintTo(const Param& p, std::ostream* os) {
  *os << p.c->name << (p.path == KernelPath::Avx2 ? " (AVX2)" : " (SSE2)");
}

std::vector<Param> allParams() {
  std::vector<Param> v;
  for (const Case& c : kCases)
    for (KernelPath p : {KernelPath::Sse2, KernelPath::Avx2})
      if (qv::kernelPathAvailable(p)) v.push_back({&c, p});
  return v;
}

class KernelEquivalence : public testing::TestWithParam<Param> {};

TEST_P(KernelEquivalence, FastKernelFollowsTheReferenceSampleBySample) {
  const Case& c = *GetParam().c;
  const Mismatch m = c.useDouble ? runCase<double>(c, GetParam().path) : runCase<float>(c, GetParam().path);
  std::printf("%s: worst difference %.3g of the allowed 1e-7 (frame %ld)\n", c.name, m.worst, m.frame);
  EXPECT_LE(m.worst, kTolerance) << "frame " << m.frame << ": fast " << m.fast << ", reference " << m.reference;
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelEquivalence, testing::ValuesIn(allParams()),
                         [](const testing::TestParamInfo<Param>& info) {
                           return std::string(info.param.c->name) +
                                  (info.param.path == KernelPath::Avx2 ? "_Avx2" : "_Sse2");
                         });

// Absurdly large finite samples in every mode and precision: Off hands them on
// unchanged; Clear and Valve overflow into neither inf nor NaN, in the output or
// in the state that later blocks start from.
template <typename T>
void hugeSamplesStayFinite(float process, KernelPath path) {
  CompressorEngine e;
  ASSERT_TRUE(e.setKernelPath(path));
  e.setParameter(qv::kProcess, process);
  e.setParameter(qv::kCompression, 1.0f);
  e.setParameter(qv::kOutput, 1.0f);
  e.setParameter(qv::kRatio, 0.0f);
  e.suspend();
  e.resume(44100.0);
  const T big = std::numeric_limits<T>::max();
  std::vector<T> l(2048), r(2048);
  for (size_t i = 0; i < l.size(); ++i) {
    l[i] = (i % 2 ? big : -big) * T(i % 3 ? 1 : 0.5);
    r[i] = i % 5 ? -big : big;
  }
  const std::vector<T> inL = l, inR = r;
  e.process(l.data(), r.data(), l.data(), r.data(), static_cast<int>(l.size()));
  std::vector<T> quiet(4096, T(0.25)), quietR(4096, T(-0.25));
  e.process(quiet.data(), quietR.data(), quiet.data(), quietR.data(), static_cast<int>(quiet.size()));
  if (qv::processModeFrom(process) == qv::kProcessOff) {
    EXPECT_EQ(l, inL);
    EXPECT_EQ(r, inR);
    for (T v : quiet) ASSERT_EQ(v, T(0.25));
  } else {
    for (T v : l) ASSERT_TRUE(std::isfinite(v));
    for (T v : r) ASSERT_TRUE(std::isfinite(v));
    for (T v : quiet) ASSERT_TRUE(std::isfinite(v));
  }
  EXPECT_TRUE(std::isfinite(e.getEnvelope()));
  EXPECT_TRUE(std::isfinite(e.getMeterGain()));
  EXPECT_TRUE(std::isfinite(e.getEnvelopeFilter().getLastOutput()));
}

TEST(KernelLimits, HugeFiniteSamplesLeaveOutputAndStateFinite) {
  for (KernelPath path : {KernelPath::Sse2, KernelPath::Avx2}) {
    if (!qv::kernelPathAvailable(path)) continue;
    for (float process : {0.0f, 0.5f, 1.0f}) {  // Off, Clear, Valve
      SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path) << " process " << process);
      hugeSamplesStayFinite<float>(process, path);
      hugeSamplesStayFinite<double>(process, path);
    }
  }
}

}  // namespace
