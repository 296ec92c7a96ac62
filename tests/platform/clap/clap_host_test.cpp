// The CLAP test host against the test effect: loading and describing the
// module, instances and what they ask of the host, processing with parameter
// events at in-block offsets, flushes, gestures sent by the plug-in, state
// through short-read streams, parameter texts, preset discovery and loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/platform/clap/fake_clap_ids.h"
#include "tests/support/clap_host.h"
#include "tests/support/pe_image.h"

namespace {

using namespace qvtest::clap;
namespace fake = qvtest::fake_clap;

// Loads the test effect as a host would and checks, one behaviour to a test, what its callbacks
// answer and what they ask of the host in return. The fixture holds one loaded module and one host
// record, and a test makes its instances from the two as locals, so these are gone before the host
// and then the module are destroyed. Parameter changes go in as event lists through process or
// flush, and the result is read back as a parameter value, as samples or as events the plug-in
// pushed. Tests that need an untouched gain make a further Host and Instance of their own.
class ClapHost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module.load(QV_FAKE_CLAP_PATH)) << module.error; }
  // Starts from -1.0, which lies outside the gain's range of 0 to 2, so a query that fails also
  // shows up as a wrong value in the caller's comparison.
  double gainOf(const Instance& instance) {
    double v = -1.0;
    EXPECT_TRUE(instance.paramValue(fake::kGainId, v));
    return v;
  }
  Module module;
  Host host;
};

// ---- module and instances ----------------------------------------------------

TEST_F(ClapHost, ListsTheDescriptorAndAnswersOnlyKnownFactories) {
  const auto all = module.descriptors();
  ASSERT_EQ(all.size(), 1u);
  ASSERT_NE(all[0], nullptr);
  EXPECT_STREQ(all[0]->id, fake::kPluginId);
  EXPECT_STREQ(all[0]->name, "Fake Gain");
  EXPECT_TRUE(clap_version_is_compatible(all[0]->clap_version));
  EXPECT_EQ(features(*all[0]), (std::vector<std::string>{"audio-effect", "utility", "stereo"}));
  EXPECT_NE(module.presetDiscoveryFactory(), nullptr);
  // The entry answers both preset discovery ids with one static record, so the pointers themselves
  // can be compared.
  EXPECT_EQ(module.presetDiscoveryFactory(true), module.presetDiscoveryFactory());
  EXPECT_EQ(module.entry()->get_factory("clap.plugin-invalidation-factory/draft0"), nullptr);
  const clap_plugin_factory_t* f = module.pluginFactory();
  // Index 1 is one past the only descriptor and must give null, not a read beyond it.
  EXPECT_EQ(f->get_plugin_descriptor(f, 1), nullptr);
}

TEST(ClapModule, RefusesWhatIsNoClapModule) {
  // A file that exists but cannot be mapped as a library takes another path through the loader
  // than a missing file does.
  const std::string text = ::testing::TempDir() + "qv-not-a-module.clap";
  FILE* f = std::fopen(text.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a module\n", f);
  std::fclose(f);
#if defined(_WIN32)
  const char* library = "kernel32.dll";
#else
  // A real library loads without trouble, so this case gets as far as the symbol lookup and fails
  // there with a message that is fixed, unlike the loader's own texts.
  const char* library = "libm.so.6";
#endif
  struct Case {
    std::string path;
    const char* error;  // null: any message of the loader
  };
  const Case cases[] = {
      {"/nonexistent/Nothing.clap", nullptr},
      {text, nullptr},
      {library, "clap_entry missing"},
  };
  for (const Case& c : cases) {
    // A new Module for each case, so that no error or entry left by the case before can satisfy
    // the checks.
    Module m;
    EXPECT_FALSE(m.load(c.path)) << c.path;
    if (c.error) {
      EXPECT_EQ(m.error, c.error) << c.path;
    }
    EXPECT_FALSE(m.error.empty()) << c.path;
    EXPECT_EQ(m.entry(), nullptr);
    EXPECT_EQ(m.pluginFactory(), nullptr);
  }
  std::remove(text.c_str());
}

TEST_F(ClapHost, CreatesOnlyForItsIdAndACompatibleHost) {
  const clap_plugin_factory_t* f = module.pluginFactory();
  EXPECT_EQ(f->create_plugin(f, host.record(), "com.quarnsound.test.other"), nullptr);
  // A copy of the valid host record with nothing but the version changed, so a null result can
  // come only from the version check. Major version 0 is what clap_version_is_compatible refuses.
  clap_host_t old = *host.record();
  old.clap_version = {0, 9, 0};
  EXPECT_EQ(f->create_plugin(f, &old, fake::kPluginId), nullptr);

  Instance instance(module, host);
  ASSERT_TRUE(instance.ok());
  // The factory just stores the host pointer. Extensions are looked up and the first log line is
  // written in the plug-in's init, which CLAP makes the earliest point for calling the host.
  EXPECT_EQ(host.callsBeforeInit, 0) << "create_plugin called the host";
  EXPECT_NE(std::find(host.extensionQueries.begin(), host.extensionQueries.end(), CLAP_EXT_PARAMS),
            host.extensionQueries.end());
  ASSERT_FALSE(host.logs.empty());
  EXPECT_EQ(host.logs[0].severity, CLAP_LOG_INFO);
  EXPECT_EQ(host.logs[0].message, "init");
  // Note ports are a real CLAP extension that a gain has no use for, and the next id is unknown
  // altogether. Both are missing from the plug-in's table and must give null.
  EXPECT_EQ(instance.extension<void>(CLAP_EXT_NOTE_PORTS), nullptr);
  EXPECT_EQ(instance.extension<void>("clap.unknown"), nullptr);
}

TEST_F(ClapHost, ReportsStereoInPlacePorts) {
  Instance instance(module, host);
  const auto* ports = instance.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
  ASSERT_NE(ports, nullptr);
  for (bool input : {true, false}) {
    ASSERT_EQ(ports->count(instance.plugin(), input), 1u);
    clap_audio_port_info_t info{};
    ASSERT_TRUE(ports->get(instance.plugin(), 0, input, &info));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
    EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS);
    clap_audio_port_info_t other{};
    // The port of the opposite direction is fetched to compare ids: the input has id 0 and names 1
    // as its pair, the output has id 1 and names 0. A host may then pass one buffer for both.
    ASSERT_TRUE(ports->get(instance.plugin(), 0, !input, &other));
    EXPECT_EQ(info.in_place_pair, other.id);
    EXPECT_FALSE(ports->get(instance.plugin(), 1, input, &info));
  }
}

#if defined(_WIN32)
// What the module helper makes of a CLAP module: a DLL for this machine whose
// only export is the data symbol, undecorated on 32-bit Windows too, that
// imports nothing but the system's DLLs.
TEST(ClapModuleImage, ExportsOnlyClapEntry) {
  std::ifstream file(QV_FAKE_CLAP_PATH, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  qvtest::PeImage image;
  std::string error;
  ASSERT_TRUE(qvtest::parsePeImage(bytes, image, error)) << error;
  EXPECT_TRUE(image.isDll);
  // The pointer size of the test program decides which machine is expected, as a process can load
  // only a DLL of its own bitness.
  EXPECT_EQ(image.machine, sizeof(void*) == 8 ? qvtest::kMachineAmd64 : qvtest::kMachineI386);
  ASSERT_EQ(image.exports.size(), 1u);
  EXPECT_EQ(image.exports[0].name, "clap_entry");
  // Taken by value because the name is lower-cased in place. Import tables may spell the same DLL
  // as KERNEL32.dll or kernel32.dll.
  for (std::string dll : image.imports) {
    std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_TRUE(dll == "kernel32.dll" || dll == "msvcrt.dll" || dll == "user32.dll") << dll;
  }
}
#endif

// ---- processing --------------------------------------------------------------

// The gain at each frame: that of the last change at or before it.
std::vector<double> gains(uint32_t frames, double gain, const std::vector<ParamChange>& changes) {
  // One pass over frames and changes together. The index into the changes moves forward only, so
  // they must be sorted by time. With 7 frames, a starting gain of 1.0 and a change to 1.5 at
  // frame 3, frames 0 to 2 give 1.0 and frames 3 to 6 give 1.5. Of two changes at one frame the
  // later in the list wins, and a change for another id is passed over without effect.
  std::vector<double> out(frames);
  size_t next = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    for (; next < changes.size() && changes[next].time <= i; ++next)
      if (changes[next].id == qvtest::fake_clap::kGainId) gain = changes[next].value;
    out[i] = gain;
  }
  return out;
}

// Processes one block and checks every output sample against the gain computed by gains(). A
// failed ASSERT here leaves this helper only, so the calling test still goes on to its own checks.
template <typename T>
void runBlock(Instance& instance, uint32_t frames, const std::vector<ParamChange>& changes, bool inPlace) {
  // The outputs start at 99, which the signal cannot reach with a gain of at most 2, so a frame
  // the effect left unwritten is noticed.
  std::vector<T> l(frames), r(frames), ol(frames, T(99)), orr(frames, T(99));
  // The input is kept apart from the channel buffers, since processing in place overwrites those
  // before the comparison.
  std::vector<T> in(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    in[i] = T(std::sin(0.05 * i) * 0.8);
    l[i] = in[i];
    // The right channel is the left one negated, so swapped channels or one channel written twice
    // would fail.
    r[i] = -in[i];
  }
  double before = -1.0;
  // The gain in force before the block is needed for the frames ahead of the first change.
  ASSERT_TRUE(instance.paramValue(fake::kGainId, before));
  T* ins[2] = {l.data(), r.data()};
  T* outs[2] = {ol.data(), orr.data()};
  InputEvents events(changes);
  // Events the effect must skip: a note, and a value event of another event space.
  clap_event_note_t note{};
  note.header = {sizeof note, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0};
  events.addRaw(note.header);
  clap_event_param_value_t foreign{};
  // Type and parameter id match a real gain change, so only the event space tells it apart. If the
  // effect took it, the gain would become 2.0.
  foreign.header = {sizeof foreign, 0, 77, CLAP_EVENT_PARAM_VALUE, 0};
  foreign.param_id = fake::kGainId;
  foreign.value = 2.0;
  events.addRaw(foreign.header);
  const auto status =
      inPlace ? instance.process(ins, ins, 2, frames, events) : instance.process(ins, outs, 2, frames, events);
  ASSERT_EQ(status, CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(instance.lastConstantMask, 0u) << "the output's constant mask left as the host filled it";
  const std::vector<double> g = gains(frames, before, changes);
  const T* gotL = inPlace ? l.data() : ol.data();
  const T* gotR = inPlace ? r.data() : orr.data();
  for (uint32_t i = 0; i < frames; ++i) {
    // Exact equality is right here: the expected value is multiplied in double and then narrowed
    // to T, just as the effect does it, so both round alike.
    ASSERT_EQ(gotL[i], T(double(in[i]) * g[i])) << "frame " << i;
    ASSERT_EQ(gotR[i], T(-double(in[i]) * g[i])) << "frame " << i;
  }
}

struct BlockCase {
  uint32_t frames;
  std::vector<ParamChange> changes;
};

TEST_F(ClapHost, AppliesValueEventsAtTheirFrames) {
  // The cases sit on the edges of the block splitting: a single frame, a change at the first and
  // at the last frame, two changes at frame 10 of which 0.75 must win, and an unknown id at frame
  // 2048 that must leave the gain at 1.25.
  const BlockCase cases[] = {
      {1, {}},
      {1, {{0, fake::kGainId, 0.25}}},
      {7, {{3, fake::kGainId, 1.5}}},
      {64, {{0, fake::kGainId, 0.5}, {10, fake::kGainId, 2.0}, {10, fake::kGainId, 0.75}, {63, fake::kGainId, 0.0}}},
      {4096, {{1, fake::kGainId, 1.25}, {2048, 99, 0.0}, {4095, fake::kGainId, 0.1}}},
  };
  for (bool doubles : {false, true})
    for (bool inPlace : {false, true})
      for (const BlockCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames, " << (doubles ? "double" : "float")
                                          << (inPlace ? ", in place" : ""));
        // A new host and instance for each combination, so the gain starts at its default of 1.0,
        // which the expected final value below counts on.
        Host h;
        Instance instance(module, h);
        ASSERT_TRUE(instance.activate(48000.0, 1, 4096));
        ASSERT_TRUE(instance.startProcessing());
        if (doubles)
          runBlock<double>(instance, c.frames, c.changes, inPlace);
        else
          runBlock<float>(instance, c.frames, c.changes, inPlace);
        double last = 1.0;
        // The gain left after the block is that of the last change for its id, or the default when
        // there was none.
        for (const ParamChange& p : c.changes)
          if (p.id == fake::kGainId && p.time < c.frames) last = p.value;
        EXPECT_EQ(gainOf(instance), last);
      }
}

TEST_F(ClapHost, AnswersRequestCallbackFromItsLoop) {
  Instance instance(module, host);
  ASSERT_TRUE(instance.activate(48000.0, 1, 64));
  ASSERT_TRUE(instance.startProcessing());
  float buffer[2][8] = {};
  float* channels[2] = {buffer[0], buffer[1]};
  // A block without value events must not ask for a callback. The next one carries a change and
  // must ask exactly once.
  instance.process(channels, channels, 2, 8, InputEvents());
  EXPECT_EQ(host.callbackRequests, 0) << "nothing changed";
  instance.process(channels, channels, 2, 8, InputEvents({{2, fake::kGainId, 0.5}}));
  EXPECT_EQ(host.callbackRequests, 1);
  instance.runLoop(10);
  EXPECT_EQ(instance.mainThreadCallbacks, 1);
  EXPECT_EQ(host.logs.back().message, "on main thread");
  instance.runLoop(10);
  EXPECT_EQ(instance.mainThreadCallbacks, 1) << "answered once per request";
}

TEST_F(ClapHost, FlushAppliesChangesInactiveAndActive) {
  Instance instance(module, host);
  // The instance has not been activated yet, so this flush covers the inactive state. The second
  // one comes after activation and carries an unknown id, which must be ignored.
  instance.flush(InputEvents({{0, fake::kGainId, 0.3}}));
  EXPECT_EQ(gainOf(instance), 0.3);
  ASSERT_TRUE(instance.activate(44100.0, 32, 512));
  instance.flush(InputEvents({{0, fake::kGainId, 1.7}, {0, 12345, 0.0}}));
  EXPECT_EQ(gainOf(instance), 1.7);
}

TEST_F(ClapHost, CollectsTheGestureOfAnEdit) {
  Instance instance(module, host);
  const auto* drive = instance.extension<fake::drive_t>(fake::kDriveId);
  ASSERT_NE(drive, nullptr);
  struct Case {
    bool processing;
  };
  // The flush case runs first because the process case leaves the instance active and processing.
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.processing ? "through process" : "through flush");
    const int flushes = host.flushRequests;
    // The values differ between the rounds, so a value left over from the first would be caught in
    // the second.
    const double value = c.processing ? 0.8 : 1.9;
    drive->edit(instance.plugin(), value);
    EXPECT_EQ(host.flushRequests, flushes + 1);
    OutputEvents out;
    if (c.processing) {
      ASSERT_TRUE(instance.activate(48000.0, 1, 64));
      ASSERT_TRUE(instance.startProcessing());
      float buffer[2][16] = {};
      float* channels[2] = {buffer[0], buffer[1]};
      instance.process(channels, channels, 2, 16, InputEvents(), &out);
    } else {
      instance.flush(InputEvents(), &out);
    }
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.events[1].value, value);
    EXPECT_EQ(out.events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const OutputEvent& e : out.events) EXPECT_EQ(e.id, fake::kGainId);
    EXPECT_FALSE(out.outOfOrder);
    // Sent once only.
    OutputEvents again;
    // Sending the gesture clears its pending flag, so a further flush has nothing to push.
    instance.flush(InputEvents(), &again);
    EXPECT_TRUE(again.events.empty());
  }
}

// ---- state -------------------------------------------------------------------

TEST_F(ClapHost, StateRoundTripsThroughShortReadsAndWrites) {
  Instance a(module, host);
  a.flush(InputEvents({{0, fake::kGainId, 0.625}}));
  // With at most 3 bytes moved per call, the 16 bytes take five calls of 3 and one of 1, so both
  // sides must loop until done. SIZE_MAX covers the transfer in one piece.
  for (size_t chunk : {size_t(1), size_t(3), SIZE_MAX}) {
    SCOPED_TRACE(chunk);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(a.saveState(bytes, chunk));
    // Four bytes of magic, four of version and eight for the gain.
    EXPECT_EQ(bytes.size(), 16u);
    // The state goes into another instance that starts at the default, so 0.625 can have come only
    // from the bytes.
    Host h;
    Instance b(module, h);
    ASSERT_TRUE(b.loadState(bytes, chunk));
    EXPECT_EQ(gainOf(b), 0.625);
  }
}

TEST_F(ClapHost, RefusesDamagedStateAndKeepsItsValue) {
  Instance a(module, host);
  a.flush(InputEvents({{0, fake::kGainId, 1.5}}));
  std::vector<uint8_t> good;
  ASSERT_TRUE(a.saveState(good));
  // Returns a copy of the good state with a single byte replaced, so that each case is damaged in
  // one respect only.
  auto with = [&](size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  // Writes the gain's bits over bytes 8 to 15, lowest byte first, as the plug-in stores them.
  // Magic and version stay valid, so the refusal must come from the check of the value.
  auto gain = [&](double g) {
    auto b = good;
    uint64_t bits;
    std::memcpy(&bits, &g, 8);
    for (int i = 0; i < 8; ++i) b[8 + i] = uint8_t(bits >> (8 * i));
    return b;
  };
  auto longer = good;
  longer.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t failAt;
  };
  const Case cases[] = {
      {"empty", {}, SIZE_MAX},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 15), SIZE_MAX},
      {"longer", longer, SIZE_MAX},
      {"foreign magic", with(0, 'X'), SIZE_MAX},
      {"other version", with(4, 2), SIZE_MAX},
      {"gain out of range", gain(2.5), SIZE_MAX},
      {"gain not a number", gain(std::nan("")), SIZE_MAX},
      {"read error", good, 8},
  };
  for (const Case& c : cases) {
    Host h;
    Instance b(module, h);
    // 0.2 is neither the default 1.0 nor the saved 1.5, so a load that reset the gain or applied
    // it before refusing would show.
    b.flush(InputEvents({{0, fake::kGainId, 0.2}}));
    EXPECT_FALSE(b.loadState(c.bytes, 4, c.failAt)) << c.what;
    EXPECT_EQ(gainOf(b), 0.2) << c.what;
  }
  // A stream that fails while saving answers false.
  const auto* state = a.extension<clap_plugin_state_t>(CLAP_EXT_STATE);
  MemoryOutStream failing(4, 8);
  EXPECT_FALSE(state->save(a.plugin(), failing.stream()));
}

// ---- parameter texts ---------------------------------------------------------

TEST_F(ClapHost, ParameterTextsParseBack) {
  Instance instance(module, host);
  ASSERT_EQ(instance.paramCount(), 1u);
  clap_param_info_t info{};
  ASSERT_TRUE(instance.paramInfo(0, info));
  EXPECT_EQ(info.id, fake::kGainId);
  EXPECT_STREQ(info.name, "Gain");
  EXPECT_EQ(info.min_value, 0.0);
  EXPECT_EQ(info.max_value, 2.0);
  EXPECT_EQ(info.default_value, 1.0);
  EXPECT_FALSE(instance.paramInfo(1, info));
  // Steps of 0.25 are exact in binary and need no more than two decimals, so the text loses
  // nothing and the parsed value can be compared for equality.
  for (double v = 0.0; v <= 2.0; v += 0.25) {
    std::string text;
    ASSERT_TRUE(instance.valueToText(fake::kGainId, v, text));
    double back = -1;
    ASSERT_TRUE(instance.textToValue(fake::kGainId, text, back)) << text;
    EXPECT_EQ(back, v) << text;
  }
  struct Case {
    clap_id id;
    const char* text;
  };
  // Covers an empty text, one without a number, a number with characters after it, one above the
  // maximum, a NaN that strtod accepts, and a good text for an unknown id.
  const Case refused[] = {{fake::kGainId, ""}, {fake::kGainId, "loud"}, {fake::kGainId, "1.0x"},
                          {fake::kGainId, "3"}, {fake::kGainId, "nan"}, {99, "1.00"}};
  for (const Case& c : refused) {
    double v = -1;
    EXPECT_FALSE(instance.textToValue(c.id, c.text, v)) << c.text;
  }
  std::string text;
  EXPECT_FALSE(instance.valueToText(99, 1.0, text));
  // A buffer too small for the text answers false rather than a cut text.
  const auto* params = instance.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  // The text "1.00" needs five bytes with its terminator.
  char tiny[3] = {'x', 'x', 'x'};
  EXPECT_FALSE(params->value_to_text(instance.plugin(), fake::kGainId, 1.0, tiny, sizeof tiny));
}

// ---- presets -----------------------------------------------------------------

TEST_F(ClapHost, DiscoversAndLoadsTheFactoryPreset) {
  const auto* factory = module.presetDiscoveryFactory();
  ASSERT_NE(factory, nullptr);
  const std::vector<ProviderIndex> index = indexPresets(*factory);
  ASSERT_EQ(index.size(), 1u);
  const ProviderIndex& p = index[0];
  EXPECT_EQ(p.providerId, fake::kProviderId);
  EXPECT_TRUE(p.created && p.initialised);
  EXPECT_TRUE(p.errors.empty());
  EXPECT_FALSE(p.metadataFailed);
  ASSERT_EQ(p.locations.size(), 1u);
  EXPECT_EQ(p.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
  EXPECT_FALSE(p.locations[0].hasLocation);
  EXPECT_EQ(p.locations[0].flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
  ASSERT_EQ(p.presets.size(), 1u);
  const DiscoveredPreset& preset = p.presets[0];
  EXPECT_EQ(preset.name, fake::kPresetName);
  ASSERT_TRUE(preset.hasKey);
  EXPECT_EQ(preset.pluginIds, (std::vector<std::pair<std::string, std::string>>{{"clap", fake::kPluginId}}));

  Instance instance(module, host);
  // A preset inside the plug-in has no file path, so the location is null and the key alone
  // selects it.
  ASSERT_TRUE(instance.loadPreset(p.locations[0].kind, nullptr, preset.loadKey.c_str()));
  EXPECT_EQ(gainOf(instance), fake::kPresetGain);
  EXPECT_EQ(host.paramRescans, std::vector<clap_param_rescan_flags>{CLAP_PARAM_RESCAN_VALUES});
  ASSERT_EQ(host.presetReports.size(), 1u);
  EXPECT_TRUE(host.presetReports[0].loaded);
  EXPECT_EQ(host.presetReports[0].key, preset.loadKey);

  // Moves the gain away from the preset's 0.5, so a refused load that still applied the preset
  // would be seen.
  instance.flush(InputEvents({{0, fake::kGainId, 1.0}}));
  EXPECT_FALSE(instance.loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "factory/1"));
  EXPECT_FALSE(instance.loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", preset.loadKey.c_str()));
  EXPECT_EQ(gainOf(instance), 1.0);
  // One report from the load that worked and one from each refusal.
  ASSERT_EQ(host.presetReports.size(), 3u);
  EXPECT_FALSE(host.presetReports[1].loaded);
  EXPECT_FALSE(host.presetReports[2].loaded);
}

TEST_F(ClapHost, ProviderIsOnlyMadeForItsId) {
  const auto* factory = module.presetDiscoveryFactory();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->count(factory), 1u);
  EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
  // An indexer without callbacks is enough here, since the id is refused before the indexer is
  // used.
  const clap_preset_discovery_indexer_t indexer{};
  EXPECT_EQ(factory->create(factory, &indexer, "com.quarnsound.test.other"), nullptr);
}

}  // namespace
