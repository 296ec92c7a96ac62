// The CLAP edition as a host sees it: loaded from QuarnVelmoor.clap through
// clap_entry, its two plug-ins and their extensions, rendering sample for sample
// what the VST2 edition renders for the same settings, block partition and rate
// (value events at in-block offsets), the bypass as an exact copy, flush with
// and without processing, the state with the whole bank and the bypass (damaged
// and short-read streams refused with nothing changed), and the factory
// programs through preset discovery and preset-load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "presets/factory_presets.h"
#include "tests/support/clap_host.h"
#include "tests/support/pe_image.h"
#include "tests/support/sample_compare.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

namespace {

using namespace qvtest::clap;
using qvtest::TestHost;
using qvtest::as;
using qvtest::expectSameSamples;

constexpr const char* kStereo = "com.quarnsound.velmoor";
constexpr const char* kMono = "com.quarnsound.velmoor.mono";
// The bypass and the reading have ids of their own, outside the panel ids that index the engine's
// parameter table. They must therefore never go through vst2Value or qv::kParameterTable.
constexpr clap_id kBypass = 100;
constexpr clap_id kGainReduction = 101;

// The module is loaded by the first call and then shared by the tests of this process. The load
// runs once, but the check runs on every call, so after a failed load each test that comes here
// reports the error itself.
Module& module() {
  static Module m;
  static const bool loaded = m.load(QV_CLAP_PATH);
  EXPECT_TRUE(loaded) << QV_CLAP_PATH << ": " << m.error;
  return m;
}

// A panel parameter's setting as the CLAP edition takes it (Process and Ratio
// by choice number), and as the VST2 edition takes it.
double vst2Value(clap_id id, double plain) {
  // The two choice parameters go through their step number, which is cut to an int, so a setting
  // must give them whole numbers. The other three are scaled from their plain range.
  if (id == qv::kProcess || id == qv::kRatio) return qv::stepValue(int(id), int(plain));
  return qv::normalisedFromPlain(int(id), plain);
}

// The five panel parameters in CLAP plain values.
struct Setting {
  // The order of the fields matters twice: changesOf pairs them with kPanelIds by position, and
  // the constants below are written as plain lists of five numbers.
  double process, ratio, time, compression, output;
};
const clap_id kPanelIds[5] = {qv::kProcess, qv::kRatio, qv::kTime, qv::kCompression, qv::kOutput};

// Turns a setting into five changes at one time. Both renderers start from this list, so the two
// editions get the same values in the same order.
std::vector<ParamChange> changesOf(const Setting& s, uint32_t time) {
  const double v[5] = {s.process, s.ratio, s.time, s.compression, s.output};
  std::vector<ParamChange> out;
  for (int i = 0; i < 5; ++i) out.push_back({time, kPanelIds[i], v[i]});
  return out;
}

// A change of one parameter at a frame of a block (plain value).
struct Change {
  // Blocks are counted from 0 in the case's own block size, so {3, 511} at 512 frames means frame
  // 3 * 512 + 511 = 2047. Within one block the changes must be listed by rising offset, since
  // renderVst2 only moves forward and CLAP wants its events sorted by time.
  uint32_t block;
  uint32_t offset;
  clap_id id;
  double value;
};

// The VST2 edition as its hosts drive it: the setting right after resume, then
// every block, cut at each change's offset.
template <typename T>
void renderVst2(std::vector<T>& l, std::vector<T>& r, bool mono, double rate, const Setting& s, int block,
                const std::vector<Change>& changes) {
  TestHost host;
  // A failed ASSERT leaves only this function. The buffers then still hold the input, and the
  // comparison in the caller fails as well.
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  AEffect* e = host.instantiate();
  ASSERT_NE(e, nullptr);
  if (mono) {
    // One channel each way has to be agreed before the effect is resumed below; a result of 1
    // means that the effect took the arrangement.
    VstSpeakerArrangement in{}, out{};
    in.numChannels = out.numChannels = 1;
    ASSERT_EQ(host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
  }
  // Rate and block size are set while the effect is still suspended, and effMainsChanged with 1
  // then resumes it.
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  host.dispatch(effSetBlockSize, 0, block);
  host.dispatch(effMainsChanged, 0, 1);
  for (const ParamChange& c : changesOf(s, 0)) e->setParameter(e, VstInt32(c.id), float(vst2Value(c.id, c.value)));
  const size_t frames = l.size();
  for (size_t pos = 0, b = 0; pos < frames; pos += block, ++b) {
    // The last block takes what is left: 9000 frames at 512 give 17 full blocks and one of 296.
    const int n = static_cast<int>(std::min<size_t>(block, frames - pos));
    int done = 0;
    // Renders the block in place from the last cut up to upTo. Nothing happens if that frame is
    // already reached, so two changes at one offset, such as the pair at frame 37 of block 1, are
    // both set before frame 37 is rendered.
    auto run = [&](int upTo) {
      if (upTo <= done) return;
      // In mono both pointers name the left channel, so the right buffer is left as it was.
      T* ins[2] = {l.data() + pos + done, (mono ? l : r).data() + pos + done};
      if constexpr (sizeof(T) == sizeof(float))
        e->processReplacing(e, ins, ins, upTo - done);
      else
        e->processDoubleReplacing(e, ins, ins, upTo - done);
      done = upTo;
    };
    for (const Change& c : changes) {
      if (c.block != b) continue;
      // The offset is limited to the block's length, so a change can't make the effect render past
      // the end of a short last block.
      run(std::min<int>(int(c.offset), n));
      e->setParameter(e, VstInt32(c.id), float(vst2Value(c.id, c.value)));
    }
    // Renders what follows the last change, or the whole block in one call if there was none.
    run(n);
  }
}

// The CLAP edition: the setting as events at frame 0 of the first block, each
// change as an event in its block. Returns the gain-reduction values it sent.
template <typename T>
std::vector<double> renderClap(std::vector<T>& l, std::vector<T>& r, bool mono, double rate, const Setting& s,
                               uint32_t block, const std::vector<Change>& changes, bool inPlace) {
  // The host is declared before the instance so that it is destroyed after it; the plug-in holds a
  // pointer to the host's record while it lives.
  Host host;
  Instance fx(module(), host, mono ? kMono : kStereo);
  std::vector<double> readings;
  EXPECT_TRUE(fx.ok());
  // ASSERT macros can't be used in a function that returns a value, so the early exit is written
  // out and gives an empty list.
  if (!fx.ok()) return readings;
  EXPECT_TRUE(fx.activate(rate, 1, block));
  EXPECT_TRUE(fx.startProcessing());
  const size_t frames = l.size();
  // Each buffer holds one full block and is used again for the next, so after a short block the
  // samples past n are left over from the block before.
  std::vector<T> outL(block), outR(block);
  for (size_t pos = 0, b = 0; pos < frames; pos += block, ++b) {
    const uint32_t n = uint32_t(std::min<size_t>(block, frames - pos));
    // The list is built anew for each block. The setting at frame 0 goes in before the changes,
    // which keeps the events in time order as CLAP requires.
    InputEvents events;
    if (b == 0)
      for (const ParamChange& c : changesOf(s, 0)) events.addValue(c);
    // The offset is not limited here as it is in renderVst2, so a case must keep its offsets below
    // the number of frames the block really has.
    for (const Change& c : changes)
      if (c.block == b) events.addValue({c.offset, c.id, c.value});
    T* ins[2] = {l.data() + pos, (mono ? l : r).data() + pos};
    // In place, the plug-in gets the same pointers for input and output; otherwise it writes to
    // the block buffers, which are copied back below.
    T* outs[2] = {inPlace ? ins[0] : outL.data(), inPlace ? ins[1] : outR.data()};
    OutputEvents out;
    EXPECT_EQ(fx.process(ins, outs, mono ? 1 : 2, n, events, &out, int64_t(pos)), CLAP_PROCESS_CONTINUE);
    // A set bit would tell the host that a channel holds a single value for the whole block, which
    // is not true of a signal like these.
    EXPECT_EQ(fx.lastConstantMask, 0u);
    if (!inPlace) {
      // Input and result share l and r, so a block is written back only after it has been
      // processed, and just its n frames.
      std::copy(outL.begin(), outL.begin() + n, l.begin() + pos);
      if (!mono) std::copy(outR.begin(), outR.begin() + n, r.begin() + pos);
    }
    // Readings of successive blocks are collected in order, so the last one in the list belongs to
    // the end of the signal.
    for (const OutputEvent& e : out.events)
      if (e.type == CLAP_EVENT_PARAM_VALUE && e.id == kGainReduction) readings.push_back(e.value);
  }
  return readings;
}

struct RenderCase {
  const char* name;
  Setting setting;
  uint32_t block;
  double rate;
  bool doubles;
  bool mono;
  std::vector<Change> changes;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class ClapRender : public testing::TestWithParam<RenderCase> {};

TEST_P(ClapRender, MatchesTheVst2EditionSampleForSample) {
  const RenderCase& c = GetParam();
  // With 9000 frames each block size below except 1 and 1000 ends on a short block; 4096, for
  // example, gives 4096 + 4096 + 808.
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(9000, c.rate, 11);
  // The argument serves only to carry the sample type: 0.0 runs the comparison in double, 0.0f in
  // float.
  auto run = [&](auto zero) {
    using T = decltype(zero);
    std::vector<T> l2 = as<T>(signal.left), r2 = as<T>(signal.right);
    // These copies are taken before renderVst2 overwrites l2 and r2, so both editions start from
    // the same samples.
    std::vector<T> lc = l2, rc = r2;
    renderVst2(l2, r2, c.mono, c.rate, c.setting, int(c.block), c.changes);
    // The block size also picks the buffer mode: even sizes render in place, while 1, 333 and 441
    // use separate output buffers.
    renderClap(lc, rc, c.mono, c.rate, c.setting, c.block, c.changes, /*inPlace=*/c.block % 2 == 0);
    expectSameSamples(lc, l2, "left");
    if (!c.mono) expectSameSamples(rc, r2, "right");
    // Two editions that both passed the input through would agree with each other too, so the
    // output must also differ from the input.
    EXPECT_NE(lc, as<T>(signal.left)) << "the setting compresses: the output is not the input";
  };
  if (c.doubles)
    run(0.0);
  else
    run(0.0f);
}

//                            Process Ratio  Time  Compression Output (dB)
const Setting kValveHeavy{2.0, 5.0, 3.0, 8.5, 12.0};
// Process and Ratio hold choice numbers, not amounts. Process 1 is Clear and 2 is Valve; Ratio 3
// in kFactory happens to read 3:1, but Ratio 5 in kValveHeavy reads 6:1.
const Setting kClearGentle{1.0, 1.0, 7.0, 5.0, 3.0};
const Setting kFactory{2.0, 3.0, 5.0, 5.0, 0.0};

// The lambda at the end makes each case's name part of its test name, so names must be unique and
// made of letters, digits or underscores. The cases with changes cover the awkward spots: two
// changes on one frame, the second and the last frame of a block (1 and 511 of 512), and frame 0
// of a later block, where there is nothing to cut.
INSTANTIATE_TEST_SUITE_P(
    Settings, ClapRender,
    testing::Values(
        RenderCase{"FactoryFloat512At44k", kFactory, 512, 44100.0, false, false, {}},
        RenderCase{"ValveHeavyFloat64At48k", kValveHeavy, 64, 48000.0, false, false, {}},
        RenderCase{"ClearGentleDouble441At44k", kClearGentle, 441, 44100.0, true, false, {}},
        RenderCase{"ValveHeavyDouble1At96k", kValveHeavy, 1, 96000.0, true, false, {}},
        RenderCase{"ValveHeavyFloat4096At88k", kValveHeavy, 4096, 88200.0, false, false, {}},
        RenderCase{"ClearMonoFloat1000At48k", kClearGentle, 1000, 48000.0, false, true, {}},
        // Changes inside blocks: each takes effect at its own frame.
        RenderCase{"ChangesAtOffsetsFloat512", kFactory, 512, 44100.0, false, false,
                   {{0, 100, qv::kCompression, 9.0}, {0, 300, qv::kOutput, 15.0}, {1, 37, qv::kProcess, 1.0},
                    {1, 37, qv::kRatio, 6.0}, {3, 511, qv::kTime, 0.0}, {5, 1, qv::kCompression, 2.0}}},
        RenderCase{"ChangesAtOffsetsDouble333", kValveHeavy, 333, 48000.0, true, false,
                   {{2, 5, qv::kOutput, 0.0}, {2, 200, qv::kOutput, 30.0}, {4, 332, qv::kProcess, 0.0},
                    {6, 0, qv::kProcess, 2.0}}},
        RenderCase{"ChangesAtOffsetsMono256", kClearGentle, 256, 44100.0, false, true,
                   {{1, 128, qv::kCompression, 10.0}, {2, 64, qv::kRatio, 0.0}}},
        RenderCase{"ChangesAtOffsetsDouble4096", kFactory, 4096, 44100.0, true, false,
                   {{0, 1, qv::kCompression, 10.0}, {1, 4095, qv::kRatio, 6.0}}}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// ---- the module and its plug-ins ---------------------------------------------------

TEST(ClapModule, DescribesTheStereoAndTheMonoPlugin) {
  const auto all = module().descriptors();
  // The loop below indexes both entries, so a wrong count has to end the test here.
  ASSERT_EQ(all.size(), 2u);
  struct Want {
    const char* id;
    const char* name;
    std::vector<std::string> features;
  };
  // The order counts in two ways: the stereo plug-in is descriptor 0, and the features are
  // compared as a list, not as a set.
  const Want want[2] = {{kStereo, "Quarn Velmoor", {"audio-effect", "compressor", "stereo"}},
                        {kMono, "Quarn Velmoor Mono", {"audio-effect", "compressor", "mono"}}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(want[i].id);
    ASSERT_NE(all[i], nullptr);
    EXPECT_STREQ(all[i]->id, want[i].id);
    EXPECT_STREQ(all[i]->name, want[i].name);
    EXPECT_STREQ(all[i]->vendor, "Quarnsound");
    EXPECT_STREQ(all[i]->version, QV_PROJECT_VERSION);
    EXPECT_TRUE(clap_version_is_compatible(all[i]->clap_version));
    EXPECT_EQ(features(*all[i]), want[i].features);
  }
  const clap_plugin_factory_t* f = module().pluginFactory();
  // With two descriptors, index 2 is the first one out of range.
  EXPECT_EQ(f->get_plugin_descriptor(f, 2), nullptr);
  Host host;
  // An unknown id and a null id must both give no plug-in instead of falling back to one of the
  // two. The host's counter then shows that the refusals did not call into the host.
  EXPECT_EQ(f->create_plugin(f, host.record(), "com.quarnsound.velmoor.surround"), nullptr);
  EXPECT_EQ(f->create_plugin(f, host.record(), nullptr), nullptr);
  EXPECT_EQ(host.callsBeforeInit, 0);
  EXPECT_EQ(module().entry()->get_factory("clap.plugin-invalidation-factory/draft0"), nullptr);
  EXPECT_NE(module().presetDiscoveryFactory(), nullptr);
  // Both ways of asking must lead to the same factory object.
  EXPECT_EQ(module().presetDiscoveryFactory(true), module().presetDiscoveryFactory());
}

#if defined(_WIN32)
// What a Windows host's loader sees: a DLL for this machine whose only export is
// the data symbol, undecorated on 32-bit Windows too, importing only the system's DLLs.
TEST(ClapModule, ExportsOnlyClapEntryAndImportsOnlySystemDlls) {
  // Binary mode and the stream buffer iterators keep each byte as it is: text mode would translate
  // line ends, and formatted reading would skip white space. The extra parentheses around the
  // first iterator keep the next statement from being read as a function declaration.
  std::ifstream file(QV_CLAP_PATH, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  qvtest::PeImage image;
  std::string error;
  ASSERT_TRUE(qvtest::parsePeImage(bytes, image, error)) << error;
  EXPECT_TRUE(image.isDll);
  // The test loads the same DLL into its own process, so its own pointer size tells which machine
  // the image must be built for.
  EXPECT_EQ(image.machine, sizeof(void*) == 8 ? qvtest::kMachineAmd64 : qvtest::kMachineI386);
  ASSERT_EQ(image.exports.size(), 1u);
  EXPECT_EQ(image.exports[0].name, "clap_entry");
  // The names are in lower case because each import is lowered before the search. A new system
  // import has to be added here in lower case too.
  static const char* const kSystem[] = {"kernel32.dll", "msvcrt.dll",  "user32.dll", "gdi32.dll",
                                        "advapi32.dll", "comdlg32.dll", "shell32.dll", "ole32.dll",
                                        "comctl32.dll", "msimg32.dll", "winmm.dll"};
  for (std::string dll : image.imports) {
    // The loop works on a copy of the name, which is changed here. The unsigned char matters, as
    // std::tolower is undefined for negative values other than EOF.
    std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_TRUE(std::find(std::begin(kSystem), std::end(kSystem), dll) != std::end(kSystem)) << dll;
  }
}
#endif

TEST(ClapModule, RefusesAPreReleaseHost) {
  Host host;
  // A copy of the host's record is changed, with everything but the major version left valid. As
  // the id is valid too, the version is the one reason to refuse; CLAP counts major versions from
  // 1 as compatible.
  clap_host_t old = *host.record();
  old.clap_version.major = 0;
  const clap_plugin_factory_t* f = module().pluginFactory();
  EXPECT_EQ(f->create_plugin(f, &old, kStereo), nullptr);
}

TEST(ClapPlugin, OffersItsExtensionsAndPorts) {
  for (const char* id : {kStereo, kMono}) {
    SCOPED_TRACE(id);
    const uint32_t channels = std::strcmp(id, kMono) == 0 ? 1 : 2;
    Host host;
    Instance fx(module(), host, id);
    ASSERT_TRUE(fx.ok());
    EXPECT_EQ(host.callsBeforeInit, 0) << "a host call inside create_plugin";
    EXPECT_EQ(host.offMainThreadCalls, 0);
    for (const char* ext : {CLAP_EXT_AUDIO_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL,
                            CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT})
      EXPECT_NE(fx.extension<void>(ext), nullptr) << ext;
#if defined(_WIN32)
    EXPECT_EQ(fx.extension<void>(CLAP_EXT_POSIX_FD_SUPPORT), nullptr);
#else
    EXPECT_NE(fx.extension<void>(CLAP_EXT_POSIX_FD_SUPPORT), nullptr);
#endif
    // Nothing for notes, and no port configurations: the mono plug-in is a plug-in of its own.
    EXPECT_EQ(fx.extension<void>(CLAP_EXT_NOTE_PORTS), nullptr);
    EXPECT_EQ(fx.extension<void>(CLAP_EXT_AUDIO_PORTS_CONFIG), nullptr);
    EXPECT_EQ(fx.extension<void>("clap.nonexistent"), nullptr);

    const auto* ports = fx.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    // Both directions go through the same checks, so the in-place pairing is verified from the
    // input to the output and back.
    for (bool input : {true, false}) {
      ASSERT_EQ(ports->count(fx.plugin(), input), 1u);
      clap_audio_port_info_t info{};
      ASSERT_TRUE(ports->get(fx.plugin(), 0, input, &info));
      EXPECT_EQ(info.channel_count, channels);
      EXPECT_STREQ(info.port_type, channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO);
      // The mask keeps just the two flags that must be set, so a further flag would not fail this
      // line; the 64-bit preference is checked separately.
      EXPECT_EQ(info.flags & (CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS),
                CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS);
      EXPECT_EQ(info.flags & CLAP_AUDIO_PORT_PREFERS_64BITS, 0u) << "the host's choice";
      clap_audio_port_info_t other{};
      ASSERT_TRUE(ports->get(fx.plugin(), 0, !input, &other));
      EXPECT_EQ(info.in_place_pair, other.id) << "in place";
      // Index 1 lies past the single port. This comes last because the call is handed the info
      // that the checks above still needed.
      EXPECT_FALSE(ports->get(fx.plugin(), 1, input, &info));
    }
    const auto* latency = fx.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    const auto* tail = fx.extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    ASSERT_TRUE(latency && tail);
    // No latency is also what lets the render tests compare the two editions frame by frame,
    // without shifting one against the other.
    EXPECT_EQ(latency->get(fx.plugin()), 0u);
    EXPECT_EQ(tail->get(fx.plugin()), 0u);
  }
}

// ---- parameters ---------------------------------------------------------------------

TEST(ClapParameters, PublishesThePanelParametersTheBypassAndTheReading) {
  Host host;
  Instance fx(module(), host, kStereo);
  ASSERT_TRUE(fx.ok());
  struct Want {
    clap_id id;
    const char* name;
    clap_param_info_flags flags;
    double min, max;
  };
  const clap_param_info_flags automatable = CLAP_PARAM_IS_AUTOMATABLE;
  const clap_param_info_flags choice = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
  // The rows follow the order in which the plug-in lists its parameters. The ids are written as
  // numbers, so renumbering them in the engine would fail here; hosts keep automation by these
  // ids. Ids 1 and 3 are left out.
  const Want want[] = {
      {0, "Process", choice, 0, 2},
      {2, "Ratio", choice, 0, 6},
      {4, "Time", automatable, 0, 10},
      {5, "Compression", automatable, 0, 10},
      {6, "Output", automatable, 0, 30},
      {kBypass, "Bypass", CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS, 0, 1},
      {kGainReduction, "Gain Reduction", CLAP_PARAM_IS_READONLY, 0, 60},
  };
  ASSERT_EQ(fx.paramCount(), std::size(want));
  for (uint32_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].name);
    clap_param_info_t info{};
    ASSERT_TRUE(fx.paramInfo(i, info));
    EXPECT_EQ(info.id, want[i].id);
    EXPECT_STREQ(info.name, want[i].name);
    EXPECT_EQ(info.flags, want[i].flags);
    EXPECT_EQ(info.min_value, want[i].min);
    EXPECT_EQ(info.max_value, want[i].max);
    // The default is what a new plug-in shows: factory program 0.
    double now = -1.0;
    // The start value of -1 lies outside each range above, so a call that succeeds without writing
    // a value can't pass for the default.
    ASSERT_TRUE(fx.paramValue(info.id, now));
    EXPECT_EQ(info.default_value, now);
  }
  clap_param_info_t info{};
  EXPECT_FALSE(fx.paramInfo(uint32_t(std::size(want)), info));
  double v = 0.0;
  EXPECT_FALSE(fx.paramValue(1, v)) << "a spare VST2 index is not published";
}

TEST(ClapParameters, TextsAreTheVst2Texts) {
  Host host;
  Instance fx(module(), host, kStereo);
  ASSERT_TRUE(fx.ok());
  struct Row {
    clap_id id;
    double plain;
    const char* text;
  };
  // The text does not identify the value: Output 4.5 and 4.6 both read 4.50. For the choices the
  // plain value is the step number, so Ratio 0 reads 1.2:1 and Ratio 6 reads 10:1.
  const Row rows[] = {
      {0, 0, "Off"},     {0, 1, "Clear"},   {0, 2, "Valve"},    {2, 0, "1.2:1"},   {2, 3, "3:1"},
      {2, 6, "10:1"},    {4, 3.5, "3.50"},  {5, 10, "10.00"},   {6, 4.5, "4.50"},  {6, 4.6, "4.50"},
      {kBypass, 0, "Off"}, {kBypass, 1, "On"}, {kGainReduction, 6, "6.0 dB"},
  };
  for (const Row& r : rows) {
    std::string text;
    EXPECT_TRUE(fx.valueToText(r.id, r.plain, text)) << r.id;
    EXPECT_EQ(text, r.text) << r.id << " " << r.plain;
  }
  std::string text;
  // Id 3 is not in the published list, so it has no text, just as id 1 has no value.
  EXPECT_FALSE(fx.valueToText(3, 0.0, text));
  double v = 0.0;
  EXPECT_FALSE(fx.textToValue(kGainReduction, "6.0 dB", v)) << "the reading is not set by text";
  EXPECT_FALSE(fx.textToValue(0, "Loud", v));
  EXPECT_TRUE(fx.textToValue(2, "6:1", v));
  // The result is the choice number and not the ratio: 6:1 is step 5, one below 10:1 at step 6.
  EXPECT_EQ(v, 5.0);
  // A buffer too small for the text is refused, not cut.
  const auto* params = fx.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  // Valve needs six bytes with its closing null, so four are too few.
  char small[4];
  EXPECT_FALSE(params->value_to_text(fx.plugin(), 0, 2.0, small, sizeof small));
}

TEST(ClapParameters, FlushTakesValuesWithAndWithoutProcessing) {
  Host host;
  Instance fx(module(), host, kStereo);
  ASSERT_TRUE(fx.ok());
  double v = -1.0;
  // Inactive: flush on the main thread.
  fx.flush(InputEvents({{0, qv::kOutput, 12.0}, {0, kBypass, 1.0}, {0, kGainReduction, 40.0}}));
  ASSERT_TRUE(fx.paramValue(qv::kOutput, v));
  EXPECT_EQ(v, 12.0) << "the value the host set, not its float";
  ASSERT_TRUE(fx.paramValue(kBypass, v));
  EXPECT_EQ(v, 1.0);
  ASSERT_TRUE(fx.paramValue(kGainReduction, v));
  EXPECT_EQ(v, 0.0) << "read-only: the host's value is ignored";
  // Active, not processing.
  ASSERT_TRUE(fx.activate(48000.0, 1, 256));
  // The instance is active but startProcessing has not been called, which is the second state in
  // which a host may flush.
  fx.flush(InputEvents({{0, qv::kRatio, 4.4}, {0, qv::kTime, 2.5}}));
  ASSERT_TRUE(fx.paramValue(qv::kRatio, v));
  EXPECT_EQ(v, 4.0) << "a choice between two: the nearer";
  ASSERT_TRUE(fx.paramValue(qv::kTime, v));
  EXPECT_NEAR(v, 2.5, 1e-6);
  // Events of other kinds and out-of-range values change nothing they should not.
  clap_event_header_t note{};
  // This event is nothing but its header, so the plug-in has to go by the type before it reads
  // further fields. It stands in the same list as a valid value, which must still be taken.
  note.size = sizeof note;
  note.type = CLAP_EVENT_NOTE_ON;
  InputEvents mixed({{0, qv::kOutput, 99.0}});
  mixed.addRaw(note);
  fx.flush(mixed);
  ASSERT_TRUE(fx.paramValue(qv::kOutput, v));
  // The 99 sent is limited to the top of Output's range, not refused.
  EXPECT_EQ(v, 30.0);
}

TEST(ClapProcess, BypassIsAnExactCopyFromItsFrameOn) {
  for (bool doubles : {false, true}) {
    SCOPED_TRACE(doubles ? "double" : "float");
    // Each sample type gets an instance of its own, so neither the bypass nor the compressor's
    // state carries over from the first pass to the second.
    Host host;
    Instance fx(module(), host, kStereo);
    ASSERT_TRUE(fx.activate(44100.0, 1, 512));
    ASSERT_TRUE(fx.startProcessing());
    const qvtest::StereoSignal signal = qvtest::makeSine(2048, 44100.0, 440.0, 0.9);
    auto check = [&](auto zero) {
      using T = decltype(zero);
      std::vector<T> l = as<T>(signal.left), r = as<T>(signal.right);
      // The right output is called orr because or is an operator word in C++.
      std::vector<T> ol(l.size()), orr(r.size());
      for (size_t pos = 0; pos < l.size(); pos += 512) {
        InputEvents events;
        if (pos == 0) {
          for (const ParamChange& c : changesOf(kValveHeavy, 0)) events.addValue(c);
          events.addValue({200, kBypass, 1.0});
        }
        // The block at 1024 is the third, so the bypass ends at frame 1024 + 300 = 1324. It began
        // at frame 200 of the first block and lasts through the whole second block without a
        // further event.
        if (pos == 1024) events.addValue({300, kBypass, 0.0});
        T* ins[2] = {l.data() + pos, r.data() + pos};
        // The outputs are separate buffers on purpose: in place, a bypass that did nothing at all
        // would look like an exact copy.
        T* outs[2] = {ol.data() + pos, orr.data() + pos};
        ASSERT_EQ(fx.process(ins, outs, 2, 512, events), CLAP_PROCESS_CONTINUE);
      }
      // The range runs from frame 200 to 1323, so the first and the last bypassed frame are both
      // checked; frame 1324 is compressed again.
      for (size_t i = 200; i < 1024 + 300; ++i) {
        ASSERT_EQ(ol[i], l[i]) << i;
        ASSERT_EQ(orr[i], r[i]) << i;
      }
      // The two samples lie 100 frames before the bypass starts and 100 frames after it ends, and
      // show that the copy between them is due to the bypass.
      EXPECT_NE(ol[100], l[100]) << "compressed before the bypass";
      EXPECT_NE(ol[1024 + 400], l[1024 + 400]) << "compressed again after it";
    };
    if (doubles)
      check(0.0);
    else
      check(0.0f);
  }
}

TEST(ClapProcess, ReportsTheGainReductionAndSilenceForNoInput) {
  const qvtest::StereoSignal loud = qvtest::makeSine(8192, 44100.0, 440.0, 0.9);
  std::vector<float> l = as<float>(loud.left), r = as<float>(loud.right);
  // Gives 8192 / 512 = 16 blocks, and the checks below use the last reading, when the sine has
  // already run for most of its length.
  const std::vector<double> readings = renderClap(l, r, false, 44100.0, kValveHeavy, 512, {}, true);
  ASSERT_FALSE(readings.empty());
  EXPECT_GT(readings.back(), 1.0) << "a loud sine is compressed by more than 1 dB";
  EXPECT_LE(readings.back(), 60.0);

  Host host;
  Instance fx(module(), host, kStereo);
  ASSERT_TRUE(fx.activate(44100.0, 1, 64));
  ASSERT_TRUE(fx.startProcessing());
  // The buffers start at 1.0, so the zeros expected below can only come from the plug-in writing
  // them.
  std::vector<float> outL(64, 1.0f), outR(64, 1.0f);
  float* outs[2] = {outL.data(), outR.data()};
  clap_audio_buffer_t out{};
  out.data32 = outs;
  out.channel_count = 2;
  // The process record is filled in by hand to leave the input out: the empty initialiser keeps
  // audio_inputs null and its count 0, which is a block without any input port.
  clap_process_t p{};
  p.frames_count = 64;
  p.audio_outputs = &out;
  p.audio_outputs_count = 1;
  // The record holds only pointers to these two lists, so they must live until the process call
  // has returned.
  InputEvents none;
  OutputEvents ignored;
  p.in_events = none.list();
  p.out_events = ignored.list();
  EXPECT_EQ(fx.plugin()->process(fx.plugin(), &p), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(outL, std::vector<float>(64, 0.0f));
  EXPECT_EQ(outR, std::vector<float>(64, 0.0f));
}

// ---- state ---------------------------------------------------------------------------

// An instance with a bank of its own: program 7 selected, a value changed, the bypass on.
void makeCustomBank(Instance& fx) {
  // The program is loaded before the flush because it sets the panel values; the other way round
  // it would overwrite the 7.5. The result differs from a new instance in the selected program, in
  // a value and in the bypass.
  ASSERT_TRUE(fx.loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "7"));
  fx.flush(InputEvents({{0, qv::kOutput, 7.5}, {0, kBypass, 1.0}}));
}

// Renders the signal in place and returns the left channel. It activates and deactivates the
// instance itself, so the instance must come in inactive and can then be flushed or rendered
// again. The length has to be a multiple of 256, as with 4096 frames, because each call processes
// a full block.
std::vector<float> renderLeft(Instance& fx, const qvtest::StereoSignal& s) {
  std::vector<float> l = as<float>(s.left), r = as<float>(s.right);
  EXPECT_TRUE(fx.activate(44100.0, 1, 256));
  EXPECT_TRUE(fx.startProcessing());
  for (size_t pos = 0; pos < l.size(); pos += 256) {
    float* io[2] = {l.data() + pos, r.data() + pos};
    fx.process(io, io, 2, 256, InputEvents());
  }
  fx.deactivate();
  return l;
}

TEST(ClapState, RoundTripGivesTheSameBankAndOutput) {
  // Each instance has a host of its own, so the rescans counted for hostB come from b alone.
  Host hostA, hostB;
  Instance a(module(), hostA, kStereo), b(module(), hostB, kStereo);
  ASSERT_TRUE(a.ok() && b.ok());
  makeCustomBank(a);
  std::vector<uint8_t> saved;
  ASSERT_TRUE(a.saveState(saved, 7));  // a host that takes a few bytes per write
  ASSERT_TRUE(b.loadState(saved, 5));  // and hands out a few per read
  std::vector<uint8_t> again;
  ASSERT_TRUE(b.saveState(again));
  EXPECT_EQ(again, saved) << "the same bank, program and bypass";
  for (clap_id id : {0u, 2u, 4u, 5u, 6u, kBypass}) {
    // The start values differ, so two calls that wrote nothing could not compare as equal.
    double va = -1, vb = -2;
    ASSERT_TRUE(a.paramValue(id, va) && b.paramValue(id, vb));
    EXPECT_EQ(va, vb) << id;
  }
  EXPECT_FALSE(hostB.paramRescans.empty()) << "the host is told the values changed";
  // Bypassed both: compare with the bypass off, too.
  const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(4096, 44100.0, 3);
  EXPECT_EQ(renderLeft(a, signal), renderLeft(b, signal));
  // With the bypass on, equal outputs only show two copies of the input. Switching it off makes
  // the loaded values count, and as both instances have rendered the same signal once by now,
  // their histories match too.
  a.flush(InputEvents({{0, kBypass, 0.0}}));
  b.flush(InputEvents({{0, kBypass, 0.0}}));
  const std::vector<float> outA = renderLeft(a, signal);
  EXPECT_EQ(outA, renderLeft(b, signal));
  // Rules out that both instances agree merely because neither changes the signal.
  EXPECT_NE(outA, as<float>(signal.left));
}

TEST(ClapState, RefusesDamagedStatesAndKeepsTheStore) {
  Host source;
  Instance a(module(), source, kStereo);
  ASSERT_TRUE(a.ok());
  // The source state differs from that of a new instance, so a damaged copy that was partly taken
  // over would show when the states before and after are compared.
  makeCustomBank(a);
  std::vector<uint8_t> good;
  ASSERT_TRUE(a.saveState(good));
  ASSERT_GT(good.size(), 16u);
  // Returns the good state with a single byte replaced, so each such case has one fault and the
  // rest would load.
  auto changed = [&](size_t at, uint8_t to) {
    std::vector<uint8_t> b = good;
    b[at] = to;
    return b;
  };
  std::vector<uint8_t> notANumberAtTheEnd = good;
  // Four bytes of 0xFF make a 32-bit float with all exponent bits set and a mantissa that is not
  // zero, which is a NaN.
  std::fill(notANumberAtTheEnd.end() - 4, notANumberAtTheEnd.end(), uint8_t(0xFF));
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t failAt;  // the read that passes this position fails
  };
  // The positions follow the layout of the state: the tag at 0, the version at 4, the flags at 8,
  // then the store from 12 with its selection at 20. Selection 40 lies past the last program, 32.
  // SIZE_MAX means that no read fails. In the read error case the bytes are good as far as they
  // come, so the header passes before the failure, and the load must not have applied anything by
  // then.
  const Case cases[] = {
      {"empty", {}, SIZE_MAX},
      {"the header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), SIZE_MAX},
      {"cut in the store", std::vector<uint8_t>(good.begin(), good.end() - 3), SIZE_MAX},
      {"one byte more", longer, SIZE_MAX},
      {"foreign tag", changed(0, 'X'), SIZE_MAX},
      {"another version", changed(4, 2), SIZE_MAX},
      {"an unknown flag", changed(8, 0x3), SIZE_MAX},
      {"a foreign store inside", changed(12, 'X'), SIZE_MAX},
      {"a selection outside the bank", changed(20, 40), SIZE_MAX},
      {"a value that is no number", notANumberAtTheEnd, SIZE_MAX},
      {"a read error half way", good, good.size() / 2},
      {"text, not a state", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}, SIZE_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host;
    // A new instance for each case keeps a state that was wrongly accepted from affecting the
    // cases after it.
    Instance b(module(), host, kStereo);
    ASSERT_TRUE(b.ok());
    std::vector<uint8_t> before;
    ASSERT_TRUE(b.saveState(before));
    // Three bytes per read split the four-byte fields, so the loader has to put them together over
    // several reads.
    EXPECT_FALSE(b.loadState(c.bytes, 3, c.failAt));
    std::vector<uint8_t> after;
    ASSERT_TRUE(b.saveState(after));
    EXPECT_EQ(after, before) << "the store is as it was";
    // A refused load changes no value, so the host must not be told to read the values again.
    EXPECT_TRUE(host.paramRescans.empty());
  }
}

// ---- factory programs --------------------------------------------------------------------

TEST(ClapPresets, DiscoveryListsTheFactoryProgramsAndEachLoads) {
  const clap_preset_discovery_factory_t* factory = module().presetDiscoveryFactory();
  ASSERT_NE(factory, nullptr);
  const std::vector<ProviderIndex> index = indexPresets(*factory);
  ASSERT_EQ(index.size(), 1u);
  const ProviderIndex& p = index[0];
  EXPECT_TRUE(p.created && p.initialised);
  EXPECT_TRUE(p.errors.empty());
  EXPECT_TRUE(p.fileTypes.empty());
  ASSERT_EQ(p.locations.size(), 1u);
  EXPECT_EQ(p.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
  // The presets live in the plug-in itself, so there is no path; this is why the loads below pass
  // a null location.
  EXPECT_FALSE(p.locations[0].hasLocation);
  EXPECT_EQ(p.locations[0].flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
  // Programs 1 to 32 are listed. Program 0, the live one, is not offered as a preset.
  ASSERT_EQ(p.presets.size(), 32u);

  Host host;
  Instance fx(module(), host, kStereo);
  ASSERT_TRUE(fx.ok());
  Host monoHost;
  Instance mono(module(), monoHost, kMono);
  ASSERT_TRUE(mono.ok());
  for (size_t k = 0; k < p.presets.size(); ++k) {
    const DiscoveredPreset& preset = p.presets[k];
    const int program = int(k) + 1;
    SCOPED_TRACE(preset.name);
    EXPECT_EQ(preset.name, qv::kFactoryPresets[program].name);
    ASSERT_TRUE(preset.hasKey);
    const std::vector<std::pair<std::string, std::string>> ids = {{"clap", kStereo}, {"clap", kMono}};
    EXPECT_EQ(preset.pluginIds, ids);
    EXPECT_EQ(preset.flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);

    // The host gathers reports and rescans over the whole loop, so each load is judged by what it
    // adds: exactly one report, and at least one rescan.
    const size_t reports = host.presetReports.size();
    const size_t rescans = host.paramRescans.size();
    ASSERT_TRUE(fx.loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, preset.loadKey.c_str()));
    ASSERT_EQ(host.presetReports.size(), reports + 1);
    EXPECT_TRUE(host.presetReports.back().loaded);
    EXPECT_EQ(host.presetReports.back().key, preset.loadKey);
    EXPECT_GT(host.paramRescans.size(), rescans);
    // The program's values are what the host now reads.
    for (clap_id id : {0u, 2u, 4u, 5u, 6u}) {
      // The values are compared as text because the factory table and the plug-in's value use
      // different scales, and each side is formatted from its own. The parameter id also serves as
      // the index into the program's values.
      double v = -1.0;
      ASSERT_TRUE(fx.paramValue(id, v));
      std::string shown, want;
      ASSERT_TRUE(fx.valueToText(id, v, shown));
      char text[32] = {};
      qv::formatValueText(int(id), qv::kFactoryPresets[program].values[id], text);
      EXPECT_EQ(shown, text) << qv::kParameterTable[id].name;
    }
    // The program is the selected one of the store, as after the preset bar's
    // arrows: the saved state says so (the store's selection follows its own
    // 12-byte header, after the edition's 12 bytes; least significant byte first).
    std::vector<uint8_t> saved;
    ASSERT_TRUE(fx.saveState(saved));
    ASSERT_GT(saved.size(), 24u);
    // The highest program is 32, so the number fits the lowest byte and the three above it must be
    // zero.
    EXPECT_EQ(saved[20], program);
    EXPECT_EQ(saved[21] | saved[22] | saved[23], 0);
    // The mono plug-in takes the same presets.
    ASSERT_TRUE(mono.loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, preset.loadKey.c_str()));
    // The mono instance is compared with the stereo one, whose values were checked against the
    // factory table just above, so an exact match is enough.
    for (clap_id id : {0u, 2u, 4u, 5u, 6u}) {
      double a = -1.0, b = -2.0;
      ASSERT_TRUE(fx.paramValue(id, a) && mono.paramValue(id, b));
      EXPECT_EQ(a, b) << qv::kParameterTable[id].name;
    }
  }
}

TEST(ClapPresets, RefusesWhatIsNoFactoryProgram) {
  Host host;
  Instance fx(module(), host, kStereo);
  ASSERT_TRUE(fx.ok());
  struct Case {
    uint32_t kind;
    const char* location;
    const char* key;
  };
  // A key must be the plain decimal number of a program from 1 to 32: no leading zero, sign or
  // trailing character. The long one doesn't fit 32 bits and must not wrap round to a valid
  // program. The last case names a file, a kind of location the plug-in doesn't load from.
  const Case cases[] = {
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "0"},  // the live program is no preset
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "33"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "07"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "-1"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "3x"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, ""},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "99999999999"},
      {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/preset.qvp", nullptr},
  };
  // One state from before the loop is enough, since a change made by any of the cases would still
  // show in the comparison at the end.
  std::vector<uint8_t> before;
  ASSERT_TRUE(fx.saveState(before));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "(null)");
    const size_t reports = host.presetReports.size();
    EXPECT_FALSE(fx.loadPreset(c.kind, c.location, c.key));
    // A refusal must reach the host as well, as exactly one report that is marked as not loaded.
    ASSERT_EQ(host.presetReports.size(), reports + 1);
    EXPECT_FALSE(host.presetReports.back().loaded);
  }
  std::vector<uint8_t> after;
  ASSERT_TRUE(fx.saveState(after));
  EXPECT_EQ(after, before);
}

}  // namespace
