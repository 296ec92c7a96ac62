// The LV2 edition as a host sees it through lilv: description, ports, presets,
// the mapping of control values onto the effect's parameters, output against the
// VST2 module, the meter port and the program store kept as state.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "plugin/lv2/lv2_uris.h"
#include "presets/factory_presets.h"
#include "presets/preset_system_effect.h"
#include "tests/support/lv2_host.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

namespace {

using qvtest::Lv2Instance;
using qvtest::Lv2World;

// A null node becomes an empty string, so a missing value fails its comparison instead of
// crashing. The result is a copy and outlives the node, which lets callers free the node right
// after.
std::string text(const LilvNode* node) { return node ? lilv_node_as_string(node) : std::string(); }

// ---- Description -------------------------------------------------------------------

struct PluginCase {
  const char* uri;
  const char* name;
  int channels;
};
// Both editions share one base URI; the fragment marks the mono one. The channel count drives the
// port counts and the test names below.
const PluginCase kPlugins[] = {
    {"urn:quarnsound:velmoor", "Quarn Velmoor", 2},
    {"urn:quarnsound:velmoor#mono", "Quarn Velmoor Mono", 1},
};

class Lv2Plugin : public ::testing::TestWithParam<PluginCase> {};

TEST_P(Lv2Plugin, DescribesItselfAsTheCompressor) {
  const PluginCase& c = GetParam();
  Lv2World& w = Lv2World::shared();
  const LilvPlugin* plugin = w.plugin(c.uri);
  ASSERT_NE(plugin, nullptr) << c.uri << " not found under " << QV_LV2_DIR;
  ASSERT_TRUE(lilv_plugin_verify(plugin));

  // lilv hands the name and author nodes over to the caller, who must free them. The class URI
  // read in between belongs to lilv's class object and must not be freed.
  LilvNode* name = lilv_plugin_get_name(plugin);
  EXPECT_EQ(text(name), c.name);
  lilv_node_free(name);
  EXPECT_EQ(text(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))), LV2_CORE__CompressorPlugin);
  LilvNode* author = lilv_plugin_get_author_name(plugin);
  EXPECT_EQ(text(author), "Quarnsound");
  lilv_node_free(author);
  EXPECT_FALSE(lilv_plugin_has_latency(plugin));
  EXPECT_TRUE(lilv_plugin_has_feature(plugin, w.node(LV2_CORE__hardRTCapable)));
  EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, w.node(LV2_STATE__interface)));
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  EXPECT_EQ(lilv_nodes_size(required), 0u) << "a host without any feature can still run it";
  lilv_nodes_free(required);

  // The project's version as minor and micro version (the major one is in the URI).
  int major = 0, minor = 0, micro = 0;
  // All three numbers have to be parsed; otherwise minor or micro would stay 0 and the comparisons
  // below would run against a made-up version.
  ASSERT_EQ(std::sscanf(QV_PROJECT_VERSION, "%d.%d.%d", &major, &minor, &micro), 3);
  LilvNodes* minors = lilv_plugin_get_value(plugin, w.node(LV2_CORE__minorVersion));
  LilvNodes* micros = lilv_plugin_get_value(plugin, w.node(LV2_CORE__microVersion));
  ASSERT_TRUE(minors && micros);
  EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(minors)), minor);
  EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(micros)), micro);
  lilv_nodes_free(minors);
  lilv_nodes_free(micros);
  // The revision is two steps away: the plug-in points to a release node, and that node carries
  // the revision. The releases collection owns the node used as subject, so it is freed only after
  // the second query.
  LilvNodes* releases = lilv_plugin_get_value(plugin, w.node("http://usefulinc.com/ns/doap#release"));
  ASSERT_TRUE(releases);
  LilvNodes* revisions = lilv_world_find_nodes(w.world(), lilv_nodes_get_first(releases),
                                               w.node("http://usefulinc.com/ns/doap#revision"), nullptr);
  ASSERT_TRUE(revisions);
  EXPECT_EQ(text(lilv_nodes_get_first(revisions)), QV_PROJECT_VERSION);
  lilv_nodes_free(revisions);
  lilv_nodes_free(releases);

  // The class list ends with the null pointer, and a port counts only if it belongs to every class
  // listed.
  EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, w.node(LV2_CORE__AudioPort), w.node(LV2_CORE__InputPort),
                                               nullptr),
            static_cast<uint32_t>(c.channels));
  EXPECT_EQ(lilv_plugin_get_num_ports_of_class(plugin, w.node(LV2_CORE__AudioPort), w.node(LV2_CORE__OutputPort),
                                               nullptr),
            static_cast<uint32_t>(c.channels));
  // Audio ins and outs plus six control ports, the six rows of kPorts: 10 ports in stereo, 8 in
  // mono. A new control port changes both this number and that table.
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<uint32_t>(2 * c.channels + 6));

  // The panel as the plug-in's own X11 UI.
  LilvUIs* uis = lilv_plugin_get_uis(plugin);
  // This must be a fatal check, since the next line takes the first UI without asking whether
  // there is one.
  ASSERT_EQ(lilv_uis_size(uis), 1u);
  const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
  EXPECT_EQ(text(lilv_ui_get_uri(ui)), "urn:quarnsound:velmoor#ui");
  EXPECT_TRUE(lilv_ui_is_a(ui, w.node(LV2_UI__X11UI)));
  lilv_uis_free(uis);
}

// Each row runs as a test of its own; the generated name has to be unique and may hold only
// letters, digits and underscores, so the URI itself would not do.
INSTANTIATE_TEST_SUITE_P(Editions, Lv2Plugin, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<PluginCase>& info) {
                           return std::string(info.param.channels == 2 ? "stereo" : "mono");
                         });

struct PortCase {
  const char* symbol;
  bool output;
  float minimum, maximum, defaultValue;
  const char* unit;  // null: none
  bool integer;
  std::vector<std::pair<float, std::string>> scalePoints;  // empty: not an enumeration
};

// The expected controls of both editions. The ratio's points are unevenly spaced and partly
// fractional, so it is an enumeration without the integer property; process has both. The last row
// is the only output: the gain reduction the plug-in reports.
const std::vector<PortCase> kPorts = {
    {"process", false, 0.0f, 2.0f, 2.0f, nullptr, true, {{0.0f, "Off"}, {1.0f, "Clear"}, {2.0f, "Valve"}}},
    {"ratio", false, 1.2f, 10.0f, 3.0f, nullptr, false,
     {{1.2f, "1.2:1"}, {1.5f, "1.5:1"}, {2.0f, "2:1"}, {3.0f, "3:1"}, {4.0f, "4:1"}, {6.0f, "6:1"}, {10.0f, "10:1"}}},
    {"time", false, 0.0f, 10.0f, 5.0f, nullptr, false, {}},
    {"compression", false, 0.0f, 10.0f, 5.0f, nullptr, false, {}},
    {"output", false, 0.0f, 30.0f, 0.0f, LV2_UNITS__db, false, {}},
    {"gain_reduction", true, 0.0f, 60.0f, 0.0f, LV2_UNITS__db, false, {}},
};

TEST(Lv2Ports, ControlsCarryRealUnitsRangesDefaultsAndScalePoints) {
  Lv2World& w = Lv2World::shared();
  for (const PluginCase& p : kPlugins) {
    const LilvPlugin* plugin = w.plugin(p.uri);
    ASSERT_NE(plugin, nullptr);
    for (const PortCase& c : kPorts) {
      SCOPED_TRACE(std::string(p.uri) + " " + c.symbol);
      // The symbol node serves only the lookup and can go at once; the port it finds belongs to
      // the plug-in and is not freed here.
      LilvNode* symbol = lilv_new_string(w.world(), c.symbol);
      const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbol);
      lilv_node_free(symbol);
      ASSERT_NE(port, nullptr);
      EXPECT_TRUE(lilv_port_is_a(plugin, port, w.node(LV2_CORE__ControlPort)));
      EXPECT_TRUE(lilv_port_is_a(plugin, port, w.node(c.output ? LV2_CORE__OutputPort : LV2_CORE__InputPort)));
      LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
      // The three range nodes are new ones that the caller frees. All must exist before they are
      // read as floats.
      lilv_port_get_range(plugin, port, &def, &min, &max);
      ASSERT_TRUE(def && min && max);
      EXPECT_FLOAT_EQ(lilv_node_as_float(min), c.minimum);
      EXPECT_FLOAT_EQ(lilv_node_as_float(max), c.maximum);
      EXPECT_FLOAT_EQ(lilv_node_as_float(def), c.defaultValue);
      lilv_node_free(def);
      lilv_node_free(min);
      lilv_node_free(max);

      LilvNodes* units = lilv_port_get_value(plugin, port, w.node(LV2_UNITS__unit));
      // A port without a unit gives no collection, which becomes an empty string and so equals the
      // table's null unit.
      EXPECT_EQ(units ? text(lilv_nodes_get_first(units)) : std::string(), c.unit ? c.unit : "");
      lilv_nodes_free(units);
      EXPECT_EQ(lilv_port_has_property(plugin, port, w.node(LV2_CORE__integer)), c.integer);
      // The property is expected exactly on the ports whose row lists scale points, so time,
      // compression and output must not claim it.
      EXPECT_EQ(lilv_port_has_property(plugin, port, w.node(LV2_CORE__enumeration)), !c.scalePoints.empty());

      // Sets make the comparison independent of the order in which lilv returns the points, and a
      // missing, extra or mislabelled point still fails it.
      std::set<std::pair<float, std::string>> points;
      LilvScalePoints* scalePoints = lilv_port_get_scale_points(plugin, port);
      LILV_FOREACH(scale_points, i, scalePoints) {
        const LilvScalePoint* sp = lilv_scale_points_get(scalePoints, i);
        points.emplace(lilv_node_as_float(lilv_scale_point_get_value(sp)), text(lilv_scale_point_get_label(sp)));
      }
      lilv_scale_points_free(scalePoints);
      const std::set<std::pair<float, std::string>> expected(c.scalePoints.begin(), c.scalePoints.end());
      EXPECT_EQ(points, expected);
    }
  }
}

// ---- Control values onto the effect's parameters -------------------------------------

struct MappingCase {
  const char* symbol;
  float value;
  int parameter;
  float normalised;     // what the VST2 parameter with the same display holds
  const char* display;  // and shows
};

class ControlMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ControlMapping, ReachesTheParameterWithTheSameDisplay) {
  const MappingCase& c = GetParam();
  Lv2Instance lv2(qv::lv2::kStereoUri, 44100.0);
  ASSERT_TRUE(lv2.valid());
  lv2.activate();
  std::vector<float> buffer(64, 0.0f);
  // An LV2 plug-in reads its control ports when it runs, so the value is set first and one block
  // of 64 silent frames carries it to the parameter.
  lv2.setControl(c.symbol, c.value);
  lv2.process({buffer.data(), buffer.data()}, {buffer.data(), buffer.data()}, 64, 64);
  // The comparison is exact on purpose: an output of 4.5 over its range of 30 must give the very
  // float 0.15f.
  EXPECT_EQ(lv2.parameter(c.parameter), c.normalised);
  EXPECT_EQ(lv2.parameterDisplay(c.parameter), c.display);
}

// Stepped controls go to the nearest point, then to that point's place on the 0 to 1 scale. Ratio
// 1.4 is 0.1 from 1.5 and 0.2 from 1.2, so it takes the second of seven points, 1/6; 8.5 is nearer
// 10 than 6 and gives 1. Continuous controls are limited to their range first: time 12 acts as 10,
// and a NaN lands on the minimum.
INSTANTIATE_TEST_SUITE_P(
    Values, ControlMapping,
    ::testing::Values(MappingCase{"process", 0.0f, 0, 0.0f, "Off"}, MappingCase{"process", 1.0f, 0, 0.5f, "Clear"},
                      MappingCase{"process", 1.4f, 0, 0.5f, "Clear"},   // nearest point
                      MappingCase{"process", 1.6f, 0, 1.0f, "Valve"},
                      MappingCase{"process", 7.0f, 0, 1.0f, "Valve"},   // beyond the range
                      MappingCase{"ratio", 6.0f, 2, 5.0f / 6.0f, "6:1"},
                      MappingCase{"ratio", 1.2f, 2, 0.0f, "1.2:1"},
                      MappingCase{"ratio", 1.3f, 2, 0.0f, "1.2:1"},     // nearer 1.2 than 1.5
                      MappingCase{"ratio", 1.4f, 2, 1.0f / 6.0f, "1.5:1"},
                      MappingCase{"ratio", 7.0f, 2, 5.0f / 6.0f, "6:1"},
                      MappingCase{"ratio", 8.5f, 2, 1.0f, "10:1"},
                      MappingCase{"ratio", 0.0f, 2, 0.0f, "1.2:1"},     // below the range
                      MappingCase{"time", 3.5f, 4, 0.35f, "3.50"}, MappingCase{"time", 10.0f, 4, 1.0f, "10.00"},
                      MappingCase{"time", -2.0f, 4, 0.0f, "0.00"}, MappingCase{"time", 12.0f, 4, 1.0f, "10.00"},
                      MappingCase{"time", NAN, 4, 0.0f, "0.00"},
                      MappingCase{"compression", 2.5f, 5, 0.25f, "2.50"},
                      MappingCase{"compression", 7.75f, 5, 0.775f, "7.75"},
                      MappingCase{"output", 4.5f, 6, 0.15f, "4.50"}, MappingCase{"output", 30.0f, 6, 1.0f, "30.00"}),
    [](const ::testing::TestParamInfo<MappingCase>& info) {
      // The symbol alone repeats, so the index makes the name unique: the first ratio case is
      // ratio_5.
      std::string name = std::string(info.param.symbol) + "_" + std::to_string(info.index);
      return name;
    });

// ---- Factory programs as presets ---------------------------------------------------------

// lilv hands a preset's port values over one by one.
void setPortValueOf(const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type) {
  // Only plain floats are taken. The type is a number from the world's URI map, so it has to be
  // compared through that same map. A value skipped here leaves the control as it was, which the
  // comparisons in the test below can reveal.
  if (size != sizeof(float) || type != Lv2World::shared().map(LV2_ATOM__Float)) return;
  float v;
  // The value arrives as untyped bytes, so it is copied rather than read through a cast pointer.
  std::memcpy(&v, value, sizeof v);
  static_cast<Lv2Instance*>(userData)->setControl(symbol, v);
}

TEST(Lv2Presets, TheFactoryProgramsRecallTheirExactValues) {
  Lv2World& w = Lv2World::shared();
  const LilvPlugin* plugin = w.plugin(qv::lv2::kStereoUri);
  ASSERT_NE(plugin, nullptr);
  LilvNodes* presets = lilv_plugin_get_related(plugin, w.node(LV2_PRESETS__Preset));
  ASSERT_NE(presets, nullptr);
  // A multiset keeps duplicates, so a program exported twice fails the final comparison instead of
  // being folded into one.
  std::multiset<std::string> labels;
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    // The preset's own data has to be loaded into the world before its label or its state can be
    // read from there.
    lilv_world_load_resource(w.world(), preset);
    LilvNodes* label = lilv_world_find_nodes(w.world(), preset, w.node(LILV_NS_RDFS "label"), nullptr);
    ASSERT_NE(label, nullptr);
    const std::string name = text(lilv_nodes_get_first(label));
    lilv_nodes_free(label);
    labels.insert(name);

    // Zero means no match, and the search starts at 1, so a preset that carries only the name of
    // program 0 is reported as unknown.
    int program = 0;
    for (int k = 1; k < qv::kNumPrograms; ++k)
      if (name == qv::kFactoryPresets[k].name) program = k;
    ASSERT_GT(program, 0) << name;
    SCOPED_TRACE(name);

    Lv2Instance lv2(qv::lv2::kStereoUri, 48000.0);
    ASSERT_TRUE(lv2.valid());
    LilvState* state = lilv_state_new_from_world(w.world(), w.uridMap(), preset);
    ASSERT_NE(state, nullptr);
    // Restoring calls setPortValueOf for each stored port value with lv2 as user data. It happens
    // before activate(), so the instance starts with the preset's settings.
    lilv_state_restore(state, lv2.instance(), setPortValueOf, &lv2, 0, nullptr);
    lilv_state_free(state);
    lv2.activate();

    // The VST2 module given the program's values (as its preset bar applies them).
    qvtest::TestHost host;
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
    AEffect* vst = host.instantiate();
    ASSERT_NE(vst, nullptr);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const qv::FactoryPreset& row = qv::kFactoryPresets[program];
    // These five indices are the parameters behind the process, ratio, time, compression and
    // output ports, as the mapping cases show. The program's values are given unrounded, so the
    // module has to arrive at the same steps by itself.
    for (VstInt32 index : {0, 2, 4, 5, 6}) vst->setParameter(vst, index, row.values[index]);
    host.dispatch(effMainsChanged, 0, 0);
    host.dispatch(effMainsChanged, 0, 1);

    const int frames = 24000;
    const qvtest::StereoSignal signal = qvtest::makeProgrammeSignal(frames, 48000.0, 3);
    std::vector<float> l(signal.left.begin(), signal.left.end()), r(signal.right.begin(), signal.right.end());
    std::vector<float> lv2L(frames), lv2R(frames), vstL(frames), vstR(frames);
    // Both sides run blocks of 480 frames, and 24000 frames are exactly 50 of them, so the loop
    // below needs no shorter last block. Equal block sizes keep the two renders comparable sample
    // by sample.
    lv2.process({l.data(), r.data()}, {lv2L.data(), lv2R.data()}, frames, 480);
    for (int start = 0; start < frames; start += 480) {
      float* ins[2] = {l.data() + start, r.data() + start};
      float* outs[2] = {vstL.data() + start, vstR.data() + start};
      host.effect()->processReplacing(host.effect(), ins, outs, 480);
    }
    for (int index : {0, 2, 4, 5, 6}) EXPECT_EQ(lv2.parameterDisplay(index), host.dispatchString(effGetParamDisplay, index));
    // Time acts unstepped: exactly the program's value. The others act on their steps.
    EXPECT_EQ(lv2.parameter(4), row.values[qv::kTime]);
    // Whole channels are compared for equality without tolerance, so a single differing sample
    // fails the preset.
    EXPECT_EQ(lv2L, vstL);
    EXPECT_EQ(lv2R, vstR);
  }
  lilv_nodes_free(presets);
  std::multiset<std::string> factory;
  // Program 0 is left out here as in the search above. Since each label was already found in the
  // table, this comparison catches programs that have no preset and presets that appear twice.
  for (int k = 1; k < qv::kNumPrograms; ++k) factory.insert(qv::kFactoryPresets[k].name);
  EXPECT_EQ(labels, factory) << "each factory program once, by its name";
}

}  // namespace
