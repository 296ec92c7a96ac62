/*
 * Runs an LV2 plug-in inside the test program through lilv. One shared world finds the installed
 * bundles and hands out the numbers for URIs; each instance looks its plug-in up there, connects
 * the control ports to its own buffers and sorts the audio ports by direction. Control values are
 * written to those buffers and read by the plug-in as process() runs it block by block. Activation
 * has to come before processing. State is saved and restored through callbacks that keep a single
 * property in memory, and the effect behind the plug-in can be reached directly for its
 * parameters.
 */
#include "tests/support/lv2_host.h"

#include <lv2/core/lv2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "plugin/effect_core.h"
#include "plugin/lv2/lv2_link.h"
#include "plugin/vezi_vaze.h"
#include "plugin/lv2/lv2_uris.h"

namespace qvtest {

// ---- world ---------------------------------------------------------------------

Lv2World& Lv2World::shared() {
  // Built on first use and shared by every instance, so a URI has the same number throughout the
  // program.
  static Lv2World world;
  return world;
}

Lv2World::Lv2World() {
  // Has to be set before the world loads, since lilv looks for bundles along this path. An
  // existing value is replaced.
  setenv("LV2_PATH", QV_LV2_DIR ":/usr/lib/lv2", 1);
  world_ = lilv_world_new();
  lilv_world_load_all(world_);
  // The C callbacks get the world back through this handle, so the object must stay at its
  // address.
  mapFeatureData_.handle = this;
  mapFeatureData_.map = [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<Lv2World*>(h)->map(uri); };
  unmapFeatureData_.handle = this;
  unmapFeatureData_.unmap = [](LV2_URID_Unmap_Handle h, LV2_URID urid) {
    return static_cast<Lv2World*>(h)->unmap(urid);
  };
  mapFeature_ = {LV2_URID__map, &mapFeatureData_};
  unmapFeature_ = {LV2_URID__unmap, &unmapFeatureData_};
  features_[0] = &mapFeature_;
  features_[1] = &unmapFeature_;
  // LV2 feature lists end with a null pointer.
  features_[2] = nullptr;
}

Lv2World::~Lv2World() {
  // Nodes belong to the world they were made in and have to be freed before it.
  for (auto& entry : nodes_) lilv_node_free(entry.second);
  lilv_world_free(world_);
}

const LilvNode* Lv2World::node(const std::string& uri) {
  auto it = nodes_.find(uri);
  // Each node is made once and kept until the world ends; callers only borrow it.
  if (it == nodes_.end()) it = nodes_.emplace(uri, lilv_new_uri(world_, uri.c_str())).first;
  return it->second;
}

const LilvPlugin* Lv2World::plugin(const std::string& uri) {
  return lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node(uri));
}

LV2_URID Lv2World::map(const std::string& uri) {
  auto it = std::find(uris_.begin(), uris_.end(), uri);
  // Numbers are positions plus one, because LV2 reserves 0 for no URI: the first URI mapped gets
  // 1, the third gets 3. Entries are never removed, so a number keeps its meaning.
  if (it != uris_.end()) return static_cast<LV2_URID>(it - uris_.begin() + 1);
  uris_.push_back(uri);
  return static_cast<LV2_URID>(uris_.size());
}

const char* Lv2World::unmap(LV2_URID urid) const {
  return (urid >= 1 && urid <= uris_.size()) ? uris_[urid - 1].c_str() : nullptr;
}

// ---- instance --------------------------------------------------------------------

Lv2Instance::Lv2Instance(const std::string& uri, double sampleRate, bool withMap) {
  Lv2World& w = Lv2World::shared();
  plugin_ = w.plugin(uri);
  if (!plugin_) return;
  static const LV2_Feature* const kNoFeatures[] = {nullptr};
  // Without the map, the plug-in gets an empty feature list, so a test can see how it reacts to a
  // host that offers nothing.
  instance_ = lilv_plugin_instantiate(plugin_, sampleRate, withMap ? w.features() : kNoFeatures);
  if (!instance_) return;

  const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
  // Sized once, before any port is connected: the plug-in keeps the addresses of these elements,
  // and a later resize could move them.
  controls_.assign(ports, 0.0f);
  std::vector<float> minimum(ports), maximum(ports), defaults(ports);
  lilv_plugin_get_port_ranges_float(plugin_, minimum.data(), maximum.data(), defaults.data());
  const LilvNode* audio = w.node(LV2_CORE__AudioPort);
  const LilvNode* input = w.node(LV2_CORE__InputPort);
  const LilvNode* control = w.node(LV2_CORE__ControlPort);
  for (uint32_t i = 0; i < ports; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
    portIndex_[lilv_node_as_string(lilv_port_get_symbol(plugin_, port))] = i;
    const bool isInput = lilv_port_is_a(plugin_, port, input);
    if (lilv_port_is_a(plugin_, port, audio)) {
      (isInput ? audioIn_ : audioOut_).push_back(static_cast<int>(i));
    } else if (lilv_port_is_a(plugin_, port, control)) {
      if (isInput) {
        controls_[i] = defaults[i];
        lilv_instance_connect_port(instance_, i, &controls_[i]);
      } else {
        // Control outputs share one buffer; with several of them, the last port found is the one
        // remembered.
        meterPort_ = i;
        lilv_instance_connect_port(instance_, i, &meter_);
      }
    }
  }
  channels_ = static_cast<int>(audioIn_.size());
}

Lv2Instance::~Lv2Instance() {
  if (!instance_) return;
  // LV2 wants an active instance deactivated before it is freed.
  if (active_) lilv_instance_deactivate(instance_);
  lilv_instance_free(instance_);
}

// Gives the very float the plug-in is connected to, or null for an unknown symbol. setControl()
// then does nothing, and control() answers 0 in the same case.
float* Lv2Instance::controlBuffer(const std::string& symbol) {
  auto it = portIndex_.find(symbol);
  return it == portIndex_.end() ? nullptr : &controls_[it->second];
}

void Lv2Instance::setControl(const std::string& symbol, float value) {
  if (float* buffer = controlBuffer(symbol)) *buffer = value;
}

float Lv2Instance::control(const std::string& symbol) const {
  auto it = portIndex_.find(symbol);
  return it == portIndex_.end() ? 0.0f : controls_[it->second];
}

void Lv2Instance::activate() {
  lilv_instance_activate(instance_);
  active_ = true;
}

void Lv2Instance::deactivate() {
  lilv_instance_deactivate(instance_);
  active_ = false;
}

void Lv2Instance::process(const std::vector<const float*>& in, const std::vector<float*>& out, int frames, int block) {
  process(in.data(), out.data(), frames, block);
}

// Splits the run into blocks, the last one shorter: 1000 frames in blocks of 256 run as 256, 256,
// 256 and 232. block must be at least 1, as it is the loop's step, and in and out need one pointer
// for each audio port.
void Lv2Instance::process(const float* const* in, float* const* out, int frames, int block) {
  for (int start = 0; start < frames; start += block) {
    const int n = std::min(block, frames - start);
    // The audio ports are connected anew for each block, because the plug-in reads from the start
    // of the buffer it was given. Control ports keep their connection.
    for (size_t c = 0; c < audioIn_.size(); ++c)
      lilv_instance_connect_port(instance_, audioIn_[c], const_cast<float*>(in[c] + start));
    for (size_t c = 0; c < audioOut_.size(); ++c) lilv_instance_connect_port(instance_, audioOut_[c], out[c] + start);
    lilv_instance_run(instance_, static_cast<uint32_t>(n));
  }
}

AEffect* Lv2Instance::effect() const {
  // The plug-in module hands its UI functions on its effect core: the context is
  // that core (the module and this host are built from the same sources).
  const qv::lv2::InstanceLink* link = qv::lv2::linkFromHandle(lilv_instance_get_handle(instance_));
  if (!link) return nullptr;
  return static_cast<qv::EffectCore*>(link->effect->context)->getEffect().getAeffect();
}

// Reads the effect's own value, not the control port's buffer; effect() must not be null here.
float Lv2Instance::parameter(int index) const {
  AEffect* e = effect();
  return e->getParameter(e, index);
}

std::string Lv2Instance::parameterDisplay(int index) const {
  AEffect* e = effect();
  // Zeroed, so the result is an empty string if the effect writes nothing.
  char text[64] = {};
  e->dispatcher(e, effGetParamDisplay, index, 0, text, 0.0f);
  return text;
}

const LV2_State_Interface* Lv2Instance::stateInterface() const {
  return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
}

namespace {
struct SavedProperty {
  LV2_URID key = 0;
  LV2_URID type = 0;
  uint32_t flags = 0;
  std::vector<uint8_t> bytes;
};

// Borrows the caller's data, which has to stay valid until restore() returns.
struct RetrieveSource {
  LV2_URID key;
  const void* data;
  size_t size;
  LV2_URID type;
};
}  // namespace

// The plug-in's save() calls store back with its property. Each call overwrites the one before, so
// the last property stored is the one checked below.
std::vector<uint8_t> Lv2Instance::savedProgramStore(LV2_State_Status* status) {
  SavedProperty saved;
  const LV2_State_Store_Function store = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size,
                                            uint32_t type, uint32_t flags) -> LV2_State_Status {
    auto* s = static_cast<SavedProperty*>(h);
    s->key = key;
    s->type = type;
    s->flags = flags;
    // Copied, because the value is only sure to be valid during the callback.
    s->bytes.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
    return LV2_STATE_SUCCESS;
  };
  const LV2_State_Status result = stateInterface()->save(lilv_instance_get_handle(instance_), store, &saved,
                                                         LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
  if (status) *status = result;
  // If nothing was stored, key is still 0, which map() never gives out, so the result is empty.
  if (saved.key != Lv2World::shared().map(qv::lv2::kProgramStoreUri)) return {};
  return saved.bytes;
}

// Size and type are passed on as given, so a test can offer a shortened block or a wrong type and
// look at the status that comes back.
LV2_State_Status Lv2Instance::restoreProgramStore(const void* data, size_t size, LV2_URID type) {
  RetrieveSource source{Lv2World::shared().map(qv::lv2::kProgramStoreUri), data, size, type};
  const LV2_State_Retrieve_Function retrieve = [](LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                                                  uint32_t* flags) -> const void* {
    auto* s = static_cast<RetrieveSource*>(h);
    // Null data makes the property look absent, the same answer as for a key that was not saved.
    if (key != s->key || !s->data) return nullptr;
    *size = s->size;
    *type = s->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return s->data;
  };
  return stateInterface()->restore(lilv_instance_get_handle(instance_), retrieve, &source,
                                   LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

}  // namespace qvtest
