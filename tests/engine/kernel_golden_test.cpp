// The kernel's output, bit for bit, against what it produced before its code was
// last made cheaper: long programmes through the engine (every curve, Clear and
// Valve, both precisions, stereo and mono, several rates, block sizes from 1 frame
// up, parameter changes between blocks, non-finite and huge samples), each output
// sample's bits and the meter after each block folded into one 64-bit digest per
// case. Every kernel path this processor runs must give the recorded digest.
//
// The programmes use integer noise and basic arithmetic only, so they are the same
// bits on every platform; the digests are those of the 64-bit Linux build and of
// both Windows builds alike.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/compressor_engine.h"

namespace {

using qv::CompressorEngine;
using qv::KernelPath;

enum class Material { Programme, Extremes };

struct Case {
  const char* name;
  Material material;
  double rate;
  int seconds;
  bool mono;
  bool useDouble;
  int block;  // 0: sizes from 1 to 2048 frames, drawn per block
  float process;
  uint64_t digest;
};

// FNV-1a over bytes.
struct Digest {
  uint64_t h = 14695981039346656037ull;
  void add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
};

struct Lcg {
  uint32_t s;
  uint32_t next() { return s = s * 1664525u + 1013904223u; }
  // -1 ... 1, exactly representable steps.
  double bipolar() { return static_cast<double>(next() >> 8) * (2.0 / 16777216.0) - 1.0; }
};

// Drum-like bursts four times a second over a triangle tone, the level stepping
// every two seconds, a quiet noise floor; the right channel with its own noise.
void makeProgramme(int frames, double rate, std::vector<double>& l, std::vector<double>& r) {
  static const double kLevels[] = {0.03, 0.3, 1.0, 0.1, 0.6, 0.01, 2.5};
  Lcg a{12345u}, b{678u};
  l.resize(frames);
  r.resize(frames);
  const int burst = static_cast<int>(rate / 4), step = static_cast<int>(rate * 2);
  double env = 0.0, tri = 0.0, dTri = 440.0 * 4.0 / rate;
  for (int i = 0; i < frames; ++i) {
    if (i % burst == 0) env = 1.0;
    env *= 0.9996;
    tri += dTri;
    if (tri > 1.0 || tri < -1.0) dTri = -dTri;
    const double level = kLevels[(i / step) % 7];
    const double floor = 0.001 * a.bipolar();
    l[i] = level * (0.6 * env * a.bipolar() + 0.4 * tri) + floor;
    r[i] = level * (0.5 * env * b.bipolar() + 0.45 * tri) + floor;
  }
}

// The programme with non-finite, huge, tiny and full-scale samples sprinkled in.
void makeExtremes(int frames, double rate, std::vector<double>& l, std::vector<double>& r) {
  makeProgramme(frames, rate, l, r);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e40, 3e-310, -1.0, 1.0, 0.0};
  Lcg pick{99u};
  for (int i = 0; i < frames; i += 1 + static_cast<int>(pick.next() % 997)) {
    l[i] = specials[pick.next() % 9];
    if (pick.next() % 3 == 0) r[i] = specials[pick.next() % 9];
  }
}

template <typename Sample>
uint64_t run(const Case& c, KernelPath path) {
  const int frames = static_cast<int>(c.rate) * c.seconds;
  std::vector<double> sl, sr;
  if (c.material == Material::Programme)
    makeProgramme(frames, c.rate, sl, sr);
  else
    makeExtremes(frames, c.rate, sl, sr);
  std::vector<Sample> l(sl.begin(), sl.end()), r(sr.begin(), sr.end());

  CompressorEngine e;
  EXPECT_TRUE(e.setKernelPath(path));
  e.setParameter(qv::kProcess, c.process);
  e.setParameter(qv::kRatio, 0.5f);
  e.setParameter(qv::kTime, 0.3f);
  e.setParameter(qv::kCompression, 0.6f);
  e.setParameter(qv::kOutput, 0.2f);
  e.suspend();
  e.resume(c.rate);

  Digest d;
  Lcg sizes{4242u};
  int blockNumber = 0;
  for (int pos = 0; pos < frames; ++blockNumber) {
    const int want = c.block > 0 ? c.block : 1 + static_cast<int>(sizes.next() % 2048);
    const int n = want < frames - pos ? want : frames - pos;
    if (blockNumber % 23 == 0) {  // every ratio curve, the other controls moving
      e.setParameter(qv::kRatio, static_cast<float>(blockNumber / 23 % 7) / 6.0f);
      e.setParameter(qv::kTime, static_cast<float>(blockNumber / 23 % 11) / 10.0f);
      e.setParameter(qv::kCompression, static_cast<float>(blockNumber / 23 % 9) / 8.0f);
      e.setParameter(qv::kOutput, static_cast<float>(blockNumber / 23 % 5) / 8.0f);
    }
    Sample* outR = c.mono ? l.data() + pos : r.data() + pos;
    const Sample* inR = c.mono ? l.data() + pos : r.data() + pos;
    e.process(l.data() + pos, inR, l.data() + pos, outR, n);
    d.add(l.data() + pos, sizeof(Sample) * n);
    if (!c.mono) d.add(r.data() + pos, sizeof(Sample) * n);
    const double meter = e.getMeterGain();
    d.add(&meter, sizeof meter);
    pos += n;
  }
  return d.h;
}

const Case kCases[] = {
    {"ValveFloat44k", Material::Programme, 44100.0, 60, false, false, 512, 1.0f, 0x6bdf51a42849059ull},
    {"ValveDouble48kOddBlocks", Material::Programme, 48000.0, 30, false, true, 0, 1.0f, 0xb7ee94655f7ae32aull},
    {"ClearFloat96kMono", Material::Programme, 96000.0, 20, true, false, 64, 0.5f, 0xaea98614ef67de18ull},
    {"ClearDouble44kBlock1", Material::Programme, 44100.0, 5, false, true, 1, 0.5f, 0xac5cd653bea71be1ull},
    {"ValveFloat8kBlock4097", Material::Programme, 8000.0, 60, false, false, 4097, 1.0f, 0x819d368ec5a6ba9cull},
    {"ValveDoubleExtremes", Material::Extremes, 44100.0, 20, false, true, 0, 1.0f, 0xae017da758267aaaull},
    {"ClearFloatExtremesMono", Material::Extremes, 192000.0, 5, true, false, 333, 0.5f, 0xe5523c8a2231838ull},
};

class KernelGolden : public testing::TestWithParam<Case> {};

TEST_P(KernelGolden, EveryPathGivesTheRecordedBits) {
  const Case& c = GetParam();
  const uint64_t expected = c.digest;
  for (KernelPath path : {KernelPath::Sse2, KernelPath::Avx2}) {
    if (!qv::kernelPathAvailable(path)) continue;
    const uint64_t got = c.useDouble ? run<double>(c, path) : run<float>(c, path);
    EXPECT_EQ(got, expected) << c.name << " on " << qv::kernelPathName(path) << ": digest 0x" << std::hex << got;
  }
}

INSTANTIATE_TEST_SUITE_P(Programmes, KernelGolden, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
