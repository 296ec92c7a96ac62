// The program store as the LV2 instance's state: a session saved and reopened
// (through lilv, as text) gives back the whole bank, its names and the selected
// program; damaged or missing state leaves the factory bank in place.
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/lv2/lv2_link.h"
#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_uris.h"
#include "presets/preset_system_effect.h"
#include "tests/support/lv2_host.h"

namespace {

using qvtest::Lv2Instance;
using qvtest::Lv2World;

// The program store behind an instance, as the panel reaches it.
CPresetSystemEffect& storeOf(Lv2Instance& lv2) {
  // The effect's object field is a void pointer to the AudioEffect base, so it is cast back to
  // that type first and then down to the store. The reference is valid only while the instance
  // lives.
  return *static_cast<CPresetSystemEffect*>(static_cast<AudioEffect*>(lv2.effect()->object));
}

std::string programName(CPresetSystemEffect& store, int k) {
  char name[CProgram::kNameSize];
  store.getPrograms()[k].getName(name);
  return name;
}

// Control values reach the effect during a run, so the tests call this after moving a port and
// before reading parameters or saving. The block is 64 silent frames, processed in place with one
// buffer shared by the channels.
void runBlock(Lv2Instance& lv2) {
  std::vector<float> buffer(64, 0.0f);
  std::vector<const float*> in(lv2.channels(), buffer.data());
  std::vector<float*> out(lv2.channels(), buffer.data());
  lv2.process(in, out, 64, 64);
}

// Plays the host with the plug-in's UI open: what the panel automates lands in the
// control ports, as the UI writes them.
struct PortWriter {
  Lv2Instance* lv2;
  qv::lv2::UiSink sink;
  explicit PortWriter(Lv2Instance& instance) : lv2(&instance) {
    // The sink carries this object's address and the link keeps a pointer to the sink, so a
    // PortWriter must stay where it was built and end before its instance does.
    sink = {this,
            [](void* context, int parameter, float value) {
              auto* self = static_cast<PortWriter*>(context);
              // Turns the normalised value into the port's own units. A parameter without a port,
              // such as 9, matches nothing and is not written.
              for (const qv::lv2::ControlPort& port : qv::lv2::kControlPorts)
                if (port.parameter == parameter)
                  self->lv2->setControl(port.symbol, qv::lv2::portFromNormalised(port.parameter, value));
            },
            nullptr, nullptr, nullptr};
    link()->sink.store(&sink);
  }
  // Unhooks the sink before its storage goes, so later automation cannot call into a dead object.
  ~PortWriter() { link()->sink.store(nullptr); }
  qv::lv2::InstanceLink* link() { return qv::lv2::linkFromHandle(lilv_instance_get_handle(lv2->instance())); }
};

// Callback for saving: hands lilv a pointer into the instance's own control buffer. For an unknown
// symbol it returns null and leaves size and type unset.
const void* portValueOf(const char* symbol, void* userData, uint32_t* size, uint32_t* type) {
  float* buffer = static_cast<Lv2Instance*>(userData)->controlBuffer(symbol);
  if (!buffer) return nullptr;
  *size = sizeof(float);
  *type = Lv2World::shared().map(LV2_ATOM__Float);
  return buffer;
}

void setPortValueOf(const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type) {
  // The copy below has a fixed size, so a value that is not exactly one atom:Float is dropped and
  // the port keeps what it had.
  if (size != sizeof(float) || type != Lv2World::shared().map(LV2_ATOM__Float)) return;
  std::memcpy(static_cast<Lv2Instance*>(userData)->controlBuffer(symbol), value, sizeof(float));
}

TEST(Lv2State, ASavedSessionReopensWithTheSameBank) {
  Lv2World& w = Lv2World::shared();
  Lv2Instance a(qv::lv2::kStereoUri, 48000.0);
  ASSERT_TRUE(a.valid());
  a.activate();
  runBlock(a);
  const std::vector<uint8_t> factory = a.savedProgramStore();
  // 12 bytes of header, then the bank. The damage cases below poke the header at offsets 0 (tag),
  // 4 (version) and 8 (selected program).
  ASSERT_EQ(factory.size(), 12u + 2381u);

  // The user works in the panel: picks program 7, renames it, turns a knob,
  // and names program 20 too; the host moves Output.
  {
    PortWriter ui(a);
    CPresetSystemEffect& store = storeOf(a);
    // Renaming acts on the current program, so each selection must come before its rename. Program
    // 7 is selected last and therefore receives the parameter changes below.
    store.selectProgram(20);
    store.renameCurrentProgram("Twenty");
    store.selectProgram(7);
    store.renameCurrentProgram("Seven, renamed");
    store.setParameterAndAutomate(5, 0.9f);
    store.setParameterAndAutomate(9, 0.3f);  // a spare parameter: no port, but in the bank
  }
  // This goes through the port alone, so the block that follows is what brings it into the effect
  // before the save.
  a.setControl("output", 7.5f);
  runBlock(a);
  const std::vector<uint8_t> saved = a.savedProgramStore();
  // If nothing had changed, a restore that did nothing would pass the comparison at the end.
  ASSERT_NE(saved, factory);

  // Saved with the session as text, and read back into a new instance.
  LilvState* state = lilv_state_new_from_instance(a.plugin(), a.instance(), w.uridMap(), nullptr, nullptr, nullptr,
                                                  nullptr, portValueOf, &a, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                  nullptr);
  ASSERT_NE(state, nullptr);
  LV2_URID_Unmap unmap{&w, [](LV2_URID_Unmap_Handle h, LV2_URID u) { return static_cast<Lv2World*>(h)->unmap(u); }};
  char* session = lilv_state_to_string(w.world(), w.uridMap(), &unmap, state, "urn:test:session", nullptr);
  lilv_state_free(state);
  ASSERT_NE(session, nullptr);
  LilvState* reopened = lilv_state_new_from_string(w.world(), w.uridMap(), session);
  lilv_free(session);
  ASSERT_NE(reopened, nullptr);

  Lv2Instance b(qv::lv2::kStereoUri, 48000.0);
  ASSERT_TRUE(b.valid());
  // Restores before activation: the program store goes to the plug-in's state interface, the
  // control values through setPortValueOf. The first run then has to leave the restored bank as it
  // was.
  lilv_state_restore(reopened, b.instance(), setPortValueOf, &b, 0, nullptr);
  lilv_state_free(reopened);
  b.activate();
  runBlock(b);

  EXPECT_EQ(b.savedProgramStore(), saved);
  CPresetSystemEffect& store = storeOf(b);
  EXPECT_EQ(store.getCurrentProgram(), 7);
  EXPECT_EQ(programName(store, 7), "Seven, renamed");
  // Slot 0 is expected to carry the selected program's name as well.
  EXPECT_EQ(programName(store, 0), "Seven, renamed");
  EXPECT_EQ(programName(store, 20), "Twenty");
  EXPECT_EQ(store.getPrograms()[7].getValue(5), 0.9f);
  EXPECT_EQ(store.getPrograms()[7].getValue(9), 0.3f);
  EXPECT_EQ(b.parameter(5), 0.9f);
  // 7.5 / 30 = 0.25, the normalised form of the port value.
  EXPECT_EQ(b.parameter(6), 0.25f);  // Output 7.5 dB
  EXPECT_EQ(b.parameter(9), 0.3f);
}

// ---- Damaged or missing state ----

struct DamageCase {
  const char* name;
  // Edits a valid store or its type in place. When missing is set, the result is ignored and
  // restore gets a null pointer with size 0.
  void (*damage)(std::vector<uint8_t>& bytes, LV2_URID& type);
  bool missing;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Cases after the first spoil one aspect of a valid store. "bank_overwritten" keeps the 12 header
// bytes, so the bank contents themselves must be rejected, and "all_zero" keeps the right length.
const DamageCase kDamage[] = {
    {"missing", [](std::vector<uint8_t>&, LV2_URID&) {}, true},
    {"truncated", [](std::vector<uint8_t>& b, LV2_URID&) { b.pop_back(); }, false},
    {"one_byte_too_many", [](std::vector<uint8_t>& b, LV2_URID&) { b.push_back(0); }, false},
    {"empty", [](std::vector<uint8_t>& b, LV2_URID&) { b.clear(); }, false},
    {"foreign_tag", [](std::vector<uint8_t>& b, LV2_URID&) { b[0] = 'X'; }, false},
    {"newer_version", [](std::vector<uint8_t>& b, LV2_URID&) { b[4] = 2; }, false},
    {"selection_out_of_range", [](std::vector<uint8_t>& b, LV2_URID&) { b[8] = 33; }, false},
    {"all_zero", [](std::vector<uint8_t>& b, LV2_URID&) { std::fill(b.begin(), b.end(), 0); }, false},
    {"bank_overwritten", [](std::vector<uint8_t>& b, LV2_URID&) { std::fill(b.begin() + 12, b.end(), 0xFF); }, false},
    {"wrong_type", [](std::vector<uint8_t>&, LV2_URID& t) { t = Lv2World::shared().map(LV2_ATOM__String); }, false},
};

class Lv2DamagedState : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Lv2DamagedState, KeepsTheFactoryBank) {
  const DamageCase& c = GetParam();
  // Bytes from a real session whose bank differs from the factory one.
  Lv2Instance source(qv::lv2::kStereoUri, 44100.0);
  ASSERT_TRUE(source.valid());
  // The source differs from the factory bank in both selection and a name, so a restore that
  // wrongly took these bytes would show in the checks below.
  storeOf(source).selectProgram(3);
  storeOf(source).renameCurrentProgram("Changed");
  std::vector<uint8_t> bytes = source.savedProgramStore();
  LV2_URID type = Lv2World::shared().map(LV2_ATOM__Chunk);
  c.damage(bytes, type);

  // Never restored or run, fresh is the reference for an untouched factory bank.
  Lv2Instance fresh(qv::lv2::kStereoUri, 44100.0);
  Lv2Instance target(qv::lv2::kStereoUri, 44100.0);
  ASSERT_TRUE(fresh.valid() && target.valid());
  const LV2_State_Status status =
      c.missing ? target.restoreProgramStore(nullptr, 0, type) : target.restoreProgramStore(bytes.data(), bytes.size(), type);
  // Any error status will do; the test does not fix which one belongs to which damage.
  EXPECT_NE(status, LV2_STATE_SUCCESS);
  target.activate();
  runBlock(target);
  EXPECT_EQ(target.savedProgramStore(), fresh.savedProgramStore());
  EXPECT_EQ(storeOf(target).getCurrentProgram(), 0);
  EXPECT_EQ(programName(storeOf(target), 3), programName(storeOf(fresh), 3));
}

INSTANTIATE_TEST_SUITE_P(Cases, Lv2DamagedState, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Lv2State, WithoutAUridMapItRunsAndKeepsNoState) {
  Lv2Instance lv2(qv::lv2::kStereoUri, 44100.0, /*withMap=*/false);
  ASSERT_TRUE(lv2.valid());
  lv2.activate();
  lv2.setControl("ratio", 6.0f);
  runBlock(lv2);
  // Ratio 6 is the fifth of six steps, hence 5/6: controls still work without the map.
  EXPECT_EQ(lv2.parameter(2), 5.0f / 6.0f);
  // Starts as success, so the error expected below must have been set by the call.
  LV2_State_Status status = LV2_STATE_SUCCESS;
  EXPECT_TRUE(lv2.savedProgramStore(&status).empty());
  EXPECT_EQ(status, LV2_STATE_ERR_NO_FEATURE);
}

}  // namespace
