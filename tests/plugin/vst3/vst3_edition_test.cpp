// The VST3 edition as a host sees it: loaded from its bundle through
// GetPluginFactory, rendering sample for sample what the VST2 edition renders for
// the same settings and block partition, parameter changes at their offsets, the
// bypass as an exact copy, texts as the VST2 edition shows them, and the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/sample_compare.h"
#include "tests/support/signals.h"
#include "tests/support/vst3_host.h"
#include "tests/support/vst_host.h"

namespace {

using namespace qvtest::vst3;
using qvtest::TestHost;
using qvtest::as;
using qvtest::expectSameSamples;

constexpr double kRate = 44100.0;
// Parameters shared with the VST2 edition keep its numbers as their ids. These two sit at 100 and
// above, clear of them.
constexpr ParamID kBypass = 100;
constexpr ParamID kGainReduction = 101;

// The bundle is loaded on the first call and shared by all tests. The expectation is repeated on
// each call, so a failed load is reported in every test that needs the module, not just in the
// first. The module is returned even then, and callers check ok() on their instance.
Module& module() {
  static Module m;
  static const bool loaded = m.load(QV_VST3_PATH);
  EXPECT_TRUE(loaded) << QV_VST3_PATH << ": " << m.error;
  return m;
}

// The five panel parameters as one setting.
struct Setting {
  // Normalised values, 0 to 1, in the order of the ids 0, 2, 4, 5 and 6. renderVst2 and addSetting
  // both rely on this pairing.
  float process, ratio, time, compression, output;
};

void addSetting(ParameterChanges& changes, const Setting& s, int32 offset) {
  changes.add(0, offset, s.process);
  changes.add(2, offset, s.ratio);
  changes.add(4, offset, s.time);
  changes.add(5, offset, s.compression);
  changes.add(6, offset, s.output);
}

// A change of one VST2 parameter at a sample offset of a block.
struct Change {
  // Blocks count from 0, and offsets count samples within the block. Changes of one block are
  // listed by rising offset, because renderVst2 walks them in order and cannot go back.
  int32 block;
  int32 offset;
  ParamID id;
  float value;
};

// The VST2 edition, driven as its hosts do: the setting right after resume, then
// every block, cut at each change's offset.
template <typename T>
void renderVst2(std::vector<T>& l, std::vector<T>& r, bool mono, const Setting& s, int block,
                const std::vector<Change>& changes) {
  TestHost host;
  // A failed ASSERT leaves this function alone, not the test. The caller then goes on with buffers
  // that were not rendered, and its comparison fails as well.
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  AEffect* e = host.instantiate();
  ASSERT_NE(e, nullptr);
  if (mono) {
    VstSpeakerArrangement in{}, out{};
    in.numChannels = out.numChannels = 1;
    ASSERT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
  }
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.dispatch(effSetBlockSize, 0, block);
  host.dispatch(effMainsChanged, 0, 1);
  const float values[5] = {s.process, s.ratio, s.time, s.compression, s.output};
  const int ids[5] = {0, 2, 4, 5, 6};
  // Set after resume on purpose. A value set on a running effect ramps, one set before a suspend
  // and resume is simply there, and the VST3 edition receives its setting while running. Moving
  // this loop above the mains call would make the first samples differ.
  for (int i = 0; i < 5; ++i) e->setParameter(e, ids[i], values[i]);
  const size_t frames = l.size();
  for (size_t pos = 0, b = 0; pos < frames; pos += block, ++b) {
    const int n = static_cast<int>(std::min<size_t>(block, frames - pos));
    int done = 0;
    // Processes from `done` up to `upTo`. Two changes at the same offset make the second call
    // return at once, so both values are set before the next sample and no call with zero frames
    // is made.
    auto run = [&](int upTo) {
      if (upTo <= done) return;
      // In mono the second pin is given the left buffer too, so `r` stays as it was.
      T* ins[2] = {l.data() + pos + done, (mono ? l : r).data() + pos + done};
      T* outs[2] = {l.data() + pos + done, (mono ? l : r).data() + pos + done};
      if constexpr (sizeof(T) == sizeof(float))
        e->processReplacing(e, ins, outs, upTo - done);
      else
        e->processDoubleReplacing(e, ins, outs, upTo - done);
      done = upTo;
    };
    for (const Change& c : changes) {
      if (c.block != static_cast<int32>(b)) continue;
      // Each change cuts the block. With changes at 100 and 300 in a block of 512, the effect is
      // called with 100, 200 and 212 frames. An offset past a short last block is applied at that
      // block's end.
      run(std::min(c.offset, n));
      e->setParameter(e, static_cast<VstInt32>(c.id), c.value);
    }
    run(n);
  }
}

// The VST3 edition: the setting as points at offset 0 of the first block, every
// change as a point in its block. Returns the gain-reduction readings per block.
template <typename T>
std::vector<double> renderVst3(std::vector<T>& l, std::vector<T>& r, bool mono, const Setting& s, int block,
                               const std::vector<Change>& changes, bool inPlace = true) {
  // The sample size follows from T, so the precision the instance is set up for and the buffers
  // passed to it cannot disagree.
  Instance fx(module(), kRate, block, sizeof(T) == sizeof(double), mono);
  EXPECT_TRUE(fx.ok());
  std::vector<double> readings;
  // An ASSERT cannot be used in a function that returns a value, hence the EXPECT above and an
  // early return with no readings.
  if (!fx.ok()) return readings;
  const size_t frames = l.size();
  std::vector<T> outL(block), outR(block);
  for (size_t pos = 0, b = 0; pos < frames; pos += block, ++b) {
    const int n = static_cast<int>(std::min<size_t>(block, frames - pos));
    ParameterChanges queue;
    if (b == 0) addSetting(queue, s, 0);
    // Unlike in renderVst2, the block stays whole: the changes travel as points in the queue, and
    // splitting at their offsets is left to the edition under test.
    for (const Change& c : changes)
      if (c.block == static_cast<int32>(b)) queue.add(c.id, c.offset, c.value);
    T* ins[2] = {l.data() + pos, r.data() + pos};
    // In place, the outputs are the input pointers themselves; otherwise the results go to scratch
    // buffers and are copied back below.
    T* outs[2] = {inPlace ? ins[0] : outL.data(), inPlace ? ins[1] : outR.data()};
    EXPECT_EQ(fx.process(ins, outs, mono ? 1 : 2, n, &queue), kResultOk);
    if (!inPlace) {
      // Copies just the n frames of this block, since after a short last block the rest of the
      // scratch buffer still holds older output.
      std::copy(outL.begin(), outL.begin() + n, l.begin() + pos);
      if (!mono) std::copy(outR.begin(), outR.begin() + n, r.begin() + pos);
    }
    // Takes the last point of the block. A block that reports nothing adds no reading, so the
    // length of the result tells how many blocks did report.
    for (ValueQueue& q : fx.outputChanges.queues)
      if (q.id == kGainReduction && !q.points.empty()) readings.push_back(q.points.back().value);
  }
  return readings;
}

struct RenderCase {
  // Also becomes part of the test's name, so it has to be unique within the suite and made of
  // letters and digits.
  const char* name;
  Setting setting;
  int block;
  bool doubles;
  bool mono;
  std::vector<Change> changes;
};

// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class Vst3Render : public testing::TestWithParam<RenderCase> {};

TEST_P(Vst3Render, MatchesTheVst2EditionSampleForSample) {
  const RenderCase& c = GetParam();
  // 6000 samples don't divide evenly by most of the block sizes used: at 512 they make 11 full
  // blocks and one of 368, so a short last block is covered.
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(6000, kRate, 7);
  // The argument's value is not used; its type selects the precision.
  auto run = [&](auto zero) {
    using T = decltype(zero);
    std::vector<T> l2 = as<T>(signal.left), r2 = as<T>(signal.right);
    std::vector<T> l3 = l2, r3 = r2;
    renderVst2(l2, r2, c.mono, c.setting, c.block, c.changes);
    // Even block sizes run in place and odd ones through separate buffers, so the table covers
    // both without a field for it.
    renderVst3(l3, r3, c.mono, c.setting, c.block, c.changes, /*inPlace=*/c.block % 2 == 0);
    expectSameSamples(l3, l2, "left");
    if (!c.mono) expectSameSamples(r3, r2, "right");
    // Guards against a match that proves nothing, such as both editions passing the input through.
    EXPECT_NE(l3, as<T>(signal.left)) << "the setting compresses: the output is not the input";
  };
  if (c.doubles)
    run(0.0);
  else
    run(0.0f);
}

const Setting kValveHeavy{1.0f, 0.9f, 0.3f, 0.85f, 0.4f};
const Setting kClearGentle{0.5f, 0.2f, 0.7f, 0.5f, 0.1f};
// The same values the parameter test below expects as defaults.
const Setting kFactory{1.0f, 0.5f, 0.5f, 0.5f, 0.0f};

// Block sizes run from 1, which means 6000 calls, to 1000. The change lists aim at the edges:
// offset 511 of 512 and 332 of 333 are the last sample of a block, offset 0 the first, and two
// changes share offset 37. The lambda at the end turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Settings, Vst3Render,
    testing::Values(
        RenderCase{"FactoryFloat512", kFactory, 512, false, false, {}},
        RenderCase{"ValveHeavyFloat64", kValveHeavy, 64, false, false, {}},
        RenderCase{"ClearGentleDouble441", kClearGentle, 441, true, false, {}},
        RenderCase{"ValveHeavyDouble1", kValveHeavy, 1, true, false, {}},
        RenderCase{"ClearMonoFloat1000", kClearGentle, 1000, false, true, {}},
        // Changes inside blocks: each takes effect at its own sample.
        RenderCase{"ChangesAtOffsetsFloat512", kFactory, 512, false, false,
                   {{0, 100, 5, 0.9f}, {0, 300, 6, 0.5f}, {1, 37, 0, 0.5f}, {1, 37, 2, 1.0f}, {3, 511, 4, 0.0f},
                    {5, 1, 5, 0.2f}}},
        RenderCase{"ChangesAtOffsetsDouble333", kValveHeavy, 333, true, false,
                   {{2, 5, 6, 0.0f}, {2, 200, 6, 1.0f}, {4, 332, 0, 0.0f}, {6, 0, 0, 1.0f}}},
        RenderCase{"ChangesAtOffsetsMono256", kClearGentle, 256, false, true, {{1, 128, 5, 1.0f}, {2, 64, 2, 0.0f}}}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

TEST(Vst3Process, GainReductionIsReportedAsAnOutputParameter) {
  const qvtest::StereoSignal loud = qvtest::makeSine(8192, kRate, 440.0, 0.9);
  std::vector<float> l = as<float>(loud.left), r = as<float>(loud.right);
  const std::vector<double> readings = renderVst3(l, r, false, kValveHeavy, 512, {});
  // 8192 samples in blocks of 512 make 16 blocks.
  ASSERT_EQ(readings.size(), 16u) << "one reading per block";
  EXPECT_GT(readings.back(), 0.2) << "a loud sine at heavy compression moves the needle";
  // Like other VST3 parameter values, the reading is normalised and has to stay within 0 to 1.
  for (double v : readings) EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
}

// Hosts that hand over a bus with a channel pointer missing (null): every channel
// that is there gets what a full bus gets there, and nothing crashes. A missing
// input channel reads as the other one; with no input at all the outputs are silent.
struct NullChannelCase {
  const char* name;
  // A false flag makes that pointer null while the channel count passed stays at 2, so the bus
  // still claims both channels.
  bool inLeft, inRight, outLeft, outRight;  // which pointers the host gives
  int block;                                // frames per call
};

void PrintTo(const NullChannelCase& c, std::ostream* os) { *os << c.name; }

class Vst3NullChannels : public testing::TestWithParam<NullChannelCase> {};

TEST_P(Vst3NullChannels, EveryChannelGivenIsWritten) {
  const NullChannelCase& c = GetParam();
  const qvtest::StereoSignal loud = qvtest::makeProgrammeSignal(6000, kRate, 11);
  auto run = [&](auto zero) {
    using T = decltype(zero);
    const std::vector<T> inL = as<T>(loud.left), inR = as<T>(loud.right);
    // What the host would have heard with the bus complete, the missing input
    // channel replaced by the one that is there.
    const std::vector<T>& srcL = c.inLeft ? inL : inR;
    // With both inputs missing, the two sources come out swapped. That does no harm, as the
    // expected output is then replaced by silence.
    const std::vector<T>& srcR = c.inRight ? inR : inL;
    std::vector<T> wantL = srcL, wantR = srcR;
    // The expected output comes from the same edition with a complete bus, so the missing pointer
    // is the one difference between the two runs.
    renderVst3(wantL, wantR, false, kValveHeavy, c.block, {}, false);
    if (!c.inLeft && !c.inRight) {
      std::fill(wantL.begin(), wantL.end(), T(0));
      std::fill(wantR.begin(), wantR.end(), T(0));
    }

    Instance fx(module(), kRate, c.block, sizeof(T) == sizeof(double));
    ASSERT_TRUE(fx.ok());
    // Fills the outputs beforehand. A channel that is given but skipped keeps this value and fails
    // the comparison, where a zero could pass for silence.
    const T kUntouched = T(12345);
    std::vector<T> l = inL, r = inR, outL(inL.size(), kUntouched), outR(inL.size(), kUntouched);
    for (size_t pos = 0, b = 0; pos < l.size(); pos += size_t(c.block), ++b) {
      // At 4096 frames per call, the 6000 samples arrive as 4096 and 1904.
      const int32 n = static_cast<int32>(std::min<size_t>(size_t(c.block), l.size() - pos));
      ParameterChanges queue;
      if (b == 0) addSetting(queue, kValveHeavy, 0);
      T* ins[2] = {c.inLeft ? l.data() + pos : nullptr, c.inRight ? r.data() + pos : nullptr};
      T* outs[2] = {c.outLeft ? outL.data() + pos : nullptr, c.outRight ? outR.data() + pos : nullptr};
      ASSERT_EQ(fx.process(ins, outs, 2, n, &queue), kResultOk);
    }
    // Only channels the host gave are compared. With both outputs missing, what remains is that
    // each call answers kResultOk and leaves the input alone.
    if (c.outLeft) expectSameSamples(outL, wantL, "left");
    if (c.outRight) expectSameSamples(outR, wantR, "right");
    EXPECT_EQ(l, inL) << "the input was written to";
    EXPECT_EQ(r, inR) << "the input was written to";
  };
  // Each case runs in both precisions, with a new instance for each.
  run(0.0f);
  run(0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Vst3NullChannels,
    testing::Values(NullChannelCase{"FirstOutputMissing", true, true, false, true, 512},
                    NullChannelCase{"SecondOutputMissing", true, true, true, false, 512},
                    NullChannelCase{"BothOutputsMissing", true, true, false, false, 512},
                    NullChannelCase{"FirstOutputMissingLongBlocks", true, true, false, true, 4096},
                    NullChannelCase{"FirstInputMissing", false, true, true, true, 512},
                    NullChannelCase{"SecondInputMissing", true, false, true, true, 333},
                    NullChannelCase{"NoInputFirstOutputMissing", false, false, false, true, 512}),
    [](const testing::TestParamInfo<NullChannelCase>& info) { return std::string(info.param.name); });

// A bus whose channel array itself is missing, or that claims channels it has no
// array for: the call answers and writes nothing it was not given.
TEST(Vst3Process, MissingChannelArraysAreSurvived) {
  Instance fx(module(), kRate, 256, false);
  ASSERT_TRUE(fx.ok());
  std::vector<float> l(256, 0.5f), r(256, 0.5f);
  float* ins[2] = {l.data(), r.data()};
  // The sample type is spelled out because nullptr gives the compiler nothing to deduce it from.
  // The buffers named `ins` serve as outputs here and must change from 0.5 to zero.
  EXPECT_EQ(fx.process<float>(nullptr, ins, 2, 256, nullptr), kResultOk);
  // Now the same buffers are the input and there is no output array, so they have to keep the
  // zeros from the call before.
  EXPECT_EQ(fx.process<float>(ins, nullptr, 2, 256, nullptr), kResultOk);
  EXPECT_EQ(fx.process<float>(nullptr, nullptr, 2, 256, nullptr), kResultOk);
  for (float v : l) ASSERT_EQ(v, 0.0f) << "no input: the output is silence";
}

// ---- bypass ------------------------------------------------------------------

struct BypassCase {
  const char* name;
  bool doubles;
  bool inPlace;
  int32 onAt;  // sample of the first block from which the bypass is on
};

void PrintTo(const BypassCase& c, std::ostream* os) { *os << c.name; }

class Vst3Bypass : public testing::TestWithParam<BypassCase> {};

TEST_P(Vst3Bypass, IsAnExactCopyFromItsOffsetOn) {
  const BypassCase& c = GetParam();
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(2048, kRate, 3);
  auto run = [&](auto zero) {
    using T = decltype(zero);
    std::vector<T> l = as<T>(signal.left), r = as<T>(signal.right);
    std::vector<T> refL = l, refR = r;
    // The VST2 edition compresses up to the bypass offset; from there the input passes untouched.
    renderVst2(refL, refR, false, kValveHeavy, 512, {});
    // One point in the first block switches the bypass on. Nothing repeats it, so it also has to
    // hold through the other three blocks of the 2048 samples.
    const std::vector<Change> bypassOn{{0, c.onAt, kBypass, 1.0f}};
    renderVst3(l, r, false, kValveHeavy, 512, bypassOn, c.inPlace);
    const std::vector<T> inL = as<T>(signal.left), inR = as<T>(signal.right);
    for (size_t i = 0; i < l.size(); ++i) {
      // The switch is exact to the sample, with no fade. For onAt = 77, samples 0 to 76 must equal
      // the compressed reference and sample 77 is already the input. With onAt = 0 the reference
      // is not used at all.
      const bool bypassed = static_cast<int32>(i) >= c.onAt;
      ASSERT_EQ(l[i], bypassed ? inL[i] : refL[i]) << "left, sample " << i;
      ASSERT_EQ(r[i], bypassed ? inR[i] : refR[i]) << "right, sample " << i;
    }
  };
  if (c.doubles)
    run(0.0);
  else
    run(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Vst3Bypass,
                         testing::Values(BypassCase{"FloatInPlaceFromStart", false, true, 0},
                                         BypassCase{"DoubleSeparateFromStart", true, false, 0},
                                         BypassCase{"FloatSeparateMidBlock", false, false, 200},
                                         BypassCase{"DoubleInPlaceMidBlock", true, true, 77}),
                         [](const testing::TestParamInfo<BypassCase>& info) { return std::string(info.param.name); });

// ---- the module ----------------------------------------------------------------

TEST(Vst3Module, OneEffectClassUnderItsFixedId) {
  IPluginFactory* f = module().factory();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->countClasses(), 1);
  // Asking for the wider interface adds a reference, which the release below gives back once the
  // class info has been read.
  auto* f2 = queryAs<IPluginFactory2>(f);
  ASSERT_NE(f2, nullptr);
  PClassInfo2 info{};
  ASSERT_EQ(f2->getClassInfo2(0, &info), kResultOk);
  f2->release();
  EXPECT_STREQ(info.name, "Quarn Velmoor");
  EXPECT_STREQ(info.vendor, "Quarnsound");
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.subCategories, "Fx|Dynamics");
  EXPECT_STREQ(info.version, QV_PROJECT_VERSION) << "the project's version";
  // The id saved sessions hold: never to change (the README gives both forms).
  std::string hex;
  // Writes each byte as two digits, high half first: a byte of 0xE4 becomes "E4".
  for (unsigned char b : info.cid) {
    static const char* digits = "0123456789ABCDEF";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
#if defined(_WIN32)
  // Same id, other byte order. On Windows the first eight bytes are stored as a COM GUID, one
  // 32-bit and two 16-bit groups in little-endian order: 7C1A93E4 becomes E4931A7C, 2B6D becomes
  // 6D2B and 4F58 becomes 584F. The last eight bytes are equal in both forms.
  EXPECT_EQ(hex, "E4931A7C6D2B584F9E03A1C751D8B62F");
#else
  EXPECT_EQ(hex, "7C1A93E42B6D4F589E03A1C751D8B62F");
#endif
  void* obj = nullptr;
  // Three bytes are set and the rest are zero, which matches no class of this factory. The request
  // must be refused without handing out an object.
  char unknown[16] = {1, 2, 3};
  EXPECT_EQ(f->createInstance(unknown, IComponent::iid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

// ---- parameters ----------------------------------------------------------------

std::string textOf(IEditController* c, ParamID id, double v) {
  String128 text{};
  // A refusal becomes a marker string, so callers can compare it like a text and it stands out in
  // a failure message.
  if (c->getParamStringByValue(id, v, text) != kResultOk) return "<refused>";
  std::string out;
  // Narrows each UTF-16 unit to one char, which is enough for ASCII texts. The bound of 128 ends
  // the loop even if no terminator was written.
  for (int i = 0; i < 128 && text[i]; ++i) out += static_cast<char>(text[i]);
  return out;
}

tresult valueOf(IEditController* c, ParamID id, const std::string& text, double& v) {
  // Widens char by char, so it is meant for ASCII. The terminator is added by hand, and thanks to
  // it an empty text still gives a valid pointer to an empty string rather than null.
  std::vector<char16> wide(text.begin(), text.end());
  wide.push_back(0);
  return c->getParamValueByString(id, wide.data(), v);
}

TEST(Vst3Parameters, PublishedWithFixedIdsStepsAndFlags) {
  Instance fx(module(), kRate, 512, false);
  ASSERT_TRUE(fx.ok());
  struct Expected {
    ParamID id;
    const char* title;
    // Counts steps, not positions: 2 steps give the three positions 0, 0.5 and 1. A count of 0
    // marks a continuous value.
    int32 steps;
    int32 flags;
    double defaultValue;
    const char* units;
  };
  // Defaults: factory program 0, what a new instance runs. Ratio's texts carry their unit.
  const Expected expected[] = {
      {0, "Process", 2, kCanAutomate, 1.0, ""},
      {2, "Ratio", 6, kCanAutomate, 0.5, ""},
      {4, "Time", 20, kCanAutomate, 0.5, ""},
      {5, "Compression", 40, kCanAutomate, 0.5, ""},
      {6, "Output", 60, kCanAutomate, 0.0, "dB"},
      {kBypass, "Bypass", 1, kCanAutomate | kIsBypass, 0.0, ""},
      {kGainReduction, "Gain Reduction", 0, kIsReadOnly, 0.0, "dB"},
  };
  ASSERT_EQ(fx.controller->getParameterCount(), 7) << "the spare VST2 parameters are not published";
  // The position in the table is checked along with the content, so reordering the published
  // parameters fails here even if their ids stay the same.
  for (int i = 0; i < 7; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(fx.controller->getParameterInfo(i, info), kResultOk);
    std::string title, units;
    for (int k = 0; info.title[k]; ++k) title += static_cast<char>(info.title[k]);
    for (int k = 0; info.units[k]; ++k) units += static_cast<char>(info.units[k]);
    SCOPED_TRACE(title);
    EXPECT_EQ(info.id, expected[i].id);
    EXPECT_EQ(title, expected[i].title);
    EXPECT_EQ(info.stepCount, expected[i].steps);
    EXPECT_EQ(info.flags, expected[i].flags);
    EXPECT_EQ(info.defaultNormalizedValue, expected[i].defaultValue);
    EXPECT_EQ(units, expected[i].units);
  }
  // Plain values in real units, both ways.
  const struct {
    ParamID id;
    // Ratio shows why the mapping needs more than one point: its middle is 3 and its top is 10, so
    // it is not a straight line. Output at 0.5 gives 15, half of its 30 dB.
    double normalised, plain;
  } plains[] = {{0, 0.5, 1.0}, {2, 0.5, 3.0}, {2, 1.0, 10.0}, {4, 0.75, 7.5}, {6, 0.5, 15.0}};
  for (const auto& p : plains) {
    EXPECT_NEAR(fx.controller->normalizedParamToPlain(p.id, p.normalised), p.plain, 1e-6) << p.id;
    EXPECT_NEAR(fx.controller->plainParamToNormalized(p.id, p.plain), p.normalised, 1e-6) << p.id;
  }
  ParameterInfo info{};
  // Seven parameters have indices 0 to 6, so 7 is the first one past the end.
  EXPECT_NE(fx.controller->getParameterInfo(7, info), kResultOk);
  for (ParamID spare : {1u, 3u, 7u, 11u, 12u})
    EXPECT_EQ(textOf(fx.controller, spare, 0.5), "<refused>") << spare;
}

TEST(Vst3Parameters, TextsAreTheVst2EditionsBothWays) {
  Instance fx(module(), kRate, 512, false);
  ASSERT_TRUE(fx.ok());
  TestHost host;
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  AEffect* e = host.instantiate();
  ASSERT_NE(e, nullptr);
  for (ParamID id : {0u, 2u, 4u, 5u, 6u}) {
    // 240 is a multiple of all the step counts involved (2, 6, 20, 40 and 60), so the sweep lands
    // on each step and also on values between steps, where the rounding of the two editions has to
    // agree.
    for (int k = 0; k <= 240; ++k) {
      const float v = k / 240.0f;
      e->setParameter(e, static_cast<VstInt32>(id), v);
      // The VST2 edition shows the value it currently holds, so it must be set first. The VST3
      // controller is asked about a value directly, without being changed.
      const std::string shown = host.dispatchString(effGetParamDisplay, static_cast<VstInt32>(id));
      const std::string text = textOf(fx.controller, id, v);
      ASSERT_EQ(text, shown) << "id " << id << " at " << v;
      // Typed back, the text gives a value that shows the same text.
      double back = -1.0;
      ASSERT_EQ(valueOf(fx.controller, id, text, back), kResultOk) << text;
      // Compares the texts, not the values: many values share one text, so `back` may differ from
      // `v` and still be right.
      ASSERT_EQ(textOf(fx.controller, id, back), text) << "id " << id << " typed " << text;
    }
  }
}

TEST(Vst3Parameters, TypedTextEdgeCases) {
  Instance fx(module(), kRate, 512, false);
  ASSERT_TRUE(fx.ok());
  struct Case {
    ParamID id;
    const char* text;
    tresult result;
    double value;
  };
  // Names are matched without regard to case or surrounding blanks. Numbers go to the nearest step
  // and are clamped to the range: Time moves in steps of 0.5, so 7.4 becomes 7.5, or 0.75
  // normalised, while -3 gives 0 and an Output of 45 gives 1.0. A ratio that is not on the list, a
  // foreign unit or an empty text is refused, and so is any text for the read-only gain reduction.
  const Case cases[] = {
      {0, "valve", kResultOk, 1.0},      {0, " Clear ", kResultOk, 0.5}, {0, "Loud", kResultFalse, 0},
      {2, "3:1", kResultOk, 0.5},        {2, "10", kResultOk, 1.0},      {2, "5:1", kResultFalse, 0},
      {4, "7.5", kResultOk, 0.75},       {4, "7.4", kResultOk, 0.75},    {4, "-3", kResultOk, 0.0},
      {5, "2.25", kResultOk, 0.225},     {5, "abc", kResultFalse, 0},    {5, "", kResultFalse, 0},
      {6, "30.00 dB", kResultOk, 1.0},   {6, "45", kResultOk, 1.0},      {6, "15 volts", kResultFalse, 0},
      {kBypass, "On", kResultOk, 1.0},   {kBypass, "off", kResultOk, 0.0},
      {kGainReduction, "0", kResultFalse, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("id ") + std::to_string(c.id) + " '" + c.text + "'");
    double v = -1.0;
    EXPECT_EQ(valueOf(fx.controller, c.id, c.text, v), c.result);
    // After a refusal the value is not looked at; the zeros in those rows are fillers.
    if (c.result == kResultOk) {
      EXPECT_NEAR(v, c.value, 1e-12);
    }
  }
  double v = 0.0;
  // An unknown id is told apart from a text that cannot be read: the first answers
  // kInvalidArgument, the second kResultFalse.
  EXPECT_EQ(valueOf(fx.controller, 3, "1", v), kInvalidArgument) << "a spare id is not a parameter";
  EXPECT_EQ(fx.controller->getParamValueByString(0, nullptr, v), kInvalidArgument);
}

// ---- state ---------------------------------------------------------------------

TEST(Vst3State, RoundTripsTheStoreTheSettingAndTheBypass) {
  std::vector<uint8_t> saved;
  {
    Instance a(module(), kRate, 512, false);
    ASSERT_TRUE(a.ok());
    ParameterChanges changes;
    addSetting(changes, kClearGentle, 0);
    changes.add(kBypass, 0, 1.0);
    // The setting reaches the processor through a queue, and the state is saved right after it.
    ASSERT_EQ(a.flush(changes), kResultOk);
    saved = a.saveState();
  }
  Instance b(module(), kRate, 512, false);
  ASSERT_TRUE(b.ok());
  ASSERT_EQ(b.loadState(saved), kResultOk);
  // Saving again must give the same bytes, which covers everything in the state, including what
  // the parameter checks below don't look at.
  EXPECT_EQ(b.saveState(), saved);
  const std::pair<ParamID, double> shown[] = {{0, kClearGentle.process}, {2, kClearGentle.ratio},
                                              {4, kClearGentle.time},    {5, kClearGentle.compression},
                                              {6, kClearGentle.output},  {kBypass, 1.0}};
  for (const auto& [id, value] : shown)
    EXPECT_EQ(b.controller->getParamNormalized(id), static_cast<float>(value)) << "id " << id;

  // The restored bypass acts: the input passes untouched.
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(512, kRate, 5);
  std::vector<float> l = as<float>(signal.left), r = as<float>(signal.right);
  float* io[2] = {l.data(), r.data()};
  // The first process call of this instance, and with no queue: the bypass can have come from the
  // loaded state alone.
  ASSERT_EQ(b.process(io, io, 2, 512, nullptr), kResultOk);
  EXPECT_EQ(l, as<float>(signal.left));
}

TEST(Vst3State, DamagedOrForeignStateLoadsAsTheFactoryBank) {
  std::vector<uint8_t> factory, good;
  {
    Instance fresh(module(), kRate, 512, false);
    ASSERT_TRUE(fresh.ok());
    // What an untouched instance saves is the yardstick for the fallback.
    factory = fresh.saveState();
    ParameterChanges changes;
    addSetting(changes, kValveHeavy, 0);
    changes.add(kBypass, 0, 1.0);
    fresh.flush(changes);
    good = fresh.saveState();
  }
  // If both states were equal, the cases below could not tell a fallback from a successful load.
  ASSERT_NE(good, factory);
  // Returns a copy of the good state with one byte replaced; `at` must lie inside it.
  auto with = [&](size_t at, uint8_t byte) {
    auto b = good;
    b[at] = byte;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Most cases damage the good state in one place, so a reader that skips a single check is caught
  // by its own case. The patched offsets are tied to the layout of the saved bytes, by the case
  // names a tag at 0, a version at 4, flags at 8 and the program store from 12. If that layout
  // changes, they have to move with it.
  const Case cases[] = {
      {"empty", {}},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"one byte more", [&] { auto b = good; b.push_back(1); return b; }()},
      {"foreign tag", with(0, 'X')},
      {"later version", with(4, 2)},
      {"unknown flag", with(8, 0x81)},
      {"program store damaged", with(12 + 5, 9)},
      {"value out of range", with(good.size() - 1, 0x7F)},
      {"noise", std::vector<uint8_t>(70000, 0xA5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance b(module(), kRate, 512, false);
    ASSERT_TRUE(b.ok());
    ParameterChanges changes;
    addSetting(changes, kClearGentle, 0);  // something other than the factory setting before the load
    b.flush(changes);
    // The load reports failure and still has an effect: the earlier setting must be gone from both
    // the processor and the controller, with nothing of the damaged state taken over.
    EXPECT_NE(b.loadState(c.bytes), kResultOk);
    EXPECT_EQ(b.saveState(), factory);
    EXPECT_EQ(b.controller->getParamNormalized(5), 0.5);
    EXPECT_EQ(b.controller->getParamNormalized(kBypass), 0.0);
  }
}

// Some hosts hand a change to the processor only while it processes: a value set
// through the controller with no process call since must still be in the state
// saved next. Whichever side changed a parameter last decides what is saved; a
// state load resets both sides.
TEST(Vst3State, CarriesTheLatestValueFromEitherSide) {
  struct Step {
    char side;  // 'c' controller, 'p' a process call's queue, 'l' a state load (value ignored)
    ParamID id;
    double value;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // Lists just the parameters the case is about; others are not checked.
    std::vector<std::pair<ParamID, double>> expected;  // in the state saved at the end
  };
  // The case that returns to the processor's value is the subtle one. The processor holds 0.3, the
  // controller goes to 0.8 and back to 0.3. Comparing the two sides at the end shows no
  // difference, yet an 0.8 remembered from the step between must not be saved.
  const Case cases[] = {
      {"controller only", {{'c', 5, 0.9}, {'c', 2, 1.0}, {'c', kBypass, 1.0}}, {{5, 0.9}, {2, 1.0}, {kBypass, 1.0}}},
      {"controller, then the same through a queue", {{'c', 5, 0.9}, {'p', 5, 0.9}}, {{5, 0.9}}},
      {"controller, then a later queue value", {{'c', 5, 0.9}, {'p', 5, 0.2}}, {{5, 0.2}}},
      {"queue, then a later controller value", {{'p', 5, 0.2}, {'c', 5, 0.9}}, {{5, 0.9}}},
      {"controller back to the processor's value", {{'p', 6, 0.3}, {'c', 6, 0.8}, {'c', 6, 0.3}}, {{6, 0.3}}},
      {"controller, then a state load", {{'c', 5, 0.9}, {'c', kBypass, 1.0}, {'l', 0, 0.0}},
       {{5, kClearGentle.compression}, {kBypass, 0.0}}},
      {"a state load, then the controller", {{'l', 0, 0.0}, {'c', 4, 0.1}}, {{4, 0.1}, {5, kClearGentle.compression}}},
  };
  // The state that 'l' steps load. It was saved without touching the bypass, which is why a load
  // is expected to switch the bypass off.
  std::vector<uint8_t> gentle;
  {
    Instance a(module(), kRate, 512, false);
    ASSERT_TRUE(a.ok());
    ParameterChanges changes;
    addSetting(changes, kClearGentle, 0);
    ASSERT_EQ(a.flush(changes), kResultOk);
    gentle = a.saveState();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance a(module(), kRate, 512, false);
    ASSERT_TRUE(a.ok());
    for (const Step& s : c.steps) {
      if (s.side == 'c') {
        // No process call follows, so the processor has not been handed this value through a queue
        // when the state is saved.
        ASSERT_EQ(a.controller->setParamNormalized(s.id, s.value), kResultOk);
      } else if (s.side == 'p') {
        ParameterChanges changes;
        changes.add(s.id, 0, s.value);
        ASSERT_EQ(a.flush(changes), kResultOk);
      } else {
        ASSERT_EQ(a.loadState(gentle), kResultOk);
      }
    }
    const std::vector<uint8_t> saved = a.saveState();
    // Saving must not use up the controller's pending values, or the second save would fall back
    // to older ones.
    EXPECT_EQ(a.saveState(), saved) << "a second save differs";
    // The result is read through another instance, so the values can have come from the saved
    // bytes alone and not from what the first controller remembers.
    Instance b(module(), kRate, 512, false);
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(b.loadState(saved), kResultOk);
    // The expected value goes through float because the parameters are kept in that precision: 0.9
    // as a double and 0.9f widened to double are not equal.
    for (const auto& [id, value] : c.expected)
      EXPECT_EQ(b.controller->getParamNormalized(id), static_cast<float>(value)) << "id " << id;
  }
}

TEST(Vst3State, ControllerReadsTheComponentBytesOnItsOwn) {
  std::vector<uint8_t> saved;
  {
    Instance a(module(), kRate, 512, false);
    ASSERT_TRUE(a.ok());
    ParameterChanges changes;
    addSetting(changes, kValveHeavy, 0);
    changes.add(kBypass, 0, 1.0);
    a.flush(changes);
    saved = a.saveState();
  }
  Instance b(module(), kRate, 512, false);
  ASSERT_TRUE(b.ok());
  // Taken before the controller reads anything, as the mark the processor's state must still match
  // at the end.
  const std::vector<uint8_t> before = b.saveState();
  // Hands the bytes to the controller alone, where loadState resets both sides.
  ASSERT_EQ(b.loadControllerState(saved), kResultOk);
  EXPECT_EQ(b.controller->getParamNormalized(5), kValveHeavy.compression);
  EXPECT_EQ(b.controller->getParamNormalized(kBypass), 1.0);
  // Values the controller read this way must not count as changes made through it. If they did,
  // the rule that the latest change wins would carry them into this save.
  EXPECT_EQ(b.saveState(), before) << "the controller's read leaves the processor alone";
}

}  // namespace
