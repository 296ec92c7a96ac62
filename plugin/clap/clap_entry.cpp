/*
 * Answers a host's requests for factories with constant tables and small C callbacks.
 * moduleFactory picks a factory by id: the plug-in factory lists the descriptors and builds a
 * ClapEffect for a matching id, while the discovery factory makes a Provider that declares one
 * location inside the plug-in and then reports the programs found there. moduleInit puts the panel
 * factory into an atomic that createPlugin reads for each new instance, so an instance created
 * before the first init gets no panel.
 */
#include "plugin/clap/clap_entry.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/identity.h"
#include "plugin/clap/clap_effect.h"
#include "presets/factory_presets.h"

namespace qv::claped {

using namespace qv::clap;

namespace {

// A host finds the end of a feature list by its null pointer, so the null has to stay last.
const char* const kStereoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_COMPRESSOR,
                                       CLAP_PLUGIN_FEATURE_STEREO, nullptr};
const char* const kMonoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_COMPRESSOR,
                                     CLAP_PLUGIN_FEATURE_MONO, nullptr};

// The order counts: createPlugin takes row 1 to be the mono plug-in, so a row put in front of it
// would change which id gets one channel.
const clap_plugin_descriptor_t kDescriptors[] = {
    {CLAP_VERSION, kStereoId, kIdentity.name, kIdentity.vendor, "", "", "", kIdentity.version,
     "Opto-style compressor, stereo linked", kStereoFeatures},
    {CLAP_VERSION, kMonoId, "Quarn Velmoor Mono", kIdentity.vendor, "", "", "", kIdentity.version,
     "Opto-style compressor, one channel", kMonoFeatures},
};
constexpr uint32_t kNumDescriptors = sizeof kDescriptors / sizeof kDescriptors[0];

// Guards initCount and the decision to store the panel. createPlugin reads modulePanel without
// this lock, which is why the pointer is atomic as well.
std::mutex entryLock;
int initCount = 0;
std::atomic<const PanelFactory*> modulePanel{nullptr};

// ---- the plug-in factory ---------------------------------------------------------

uint32_t QVC_ABI pluginCount(const clap_plugin_factory_t*) { return kNumDescriptors; }

const clap_plugin_descriptor_t* QVC_ABI pluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
  return index < kNumDescriptors ? &kDescriptors[index] : nullptr;
}

// Host, id and CLAP version are checked before anything is built, and an id that matches no
// descriptor ends in null. The record returned is a member of the new ClapEffect, so the pointer
// is good for as long as that object lives.
const clap_plugin_t* QVC_ABI createPlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
  if (!host || !id || !clap_version_is_compatible(host->clap_version)) return nullptr;
  for (uint32_t i = 0; i < kNumDescriptors; ++i) {
    if (std::strcmp(id, kDescriptors[i].id) != 0) continue;
    // With nothrow, running out of memory for the object gives null, which the host can read as a
    // failed create. The descriptor is passed by address into the constant table and so outlives
    // the instance.
    ClapEffect* effect = new (std::nothrow)
        ClapEffect(host, &kDescriptors[i], i == 1, modulePanel.load(std::memory_order_acquire));
    return effect ? effect->record() : nullptr;
  }
  return nullptr;
}

const clap_plugin_factory_t kPluginFactory = {pluginCount, pluginDescriptor, createPlugin};

// ---- preset discovery: the factory programs, inside the plug-in ----------------------

const clap_preset_discovery_provider_descriptor_t kProviderDescriptor = {
    CLAP_VERSION, kPresetProviderId, "Quarn Velmoor factory programs", kIdentity.vendor};

// The record the host holds and the indexer behind it, in one allocation. provider_data points
// back to the whole, so the callbacks can find the indexer and providerDestroy can free the record
// with it. The indexer is borrowed from the host and is not freed here.
struct Provider {
  clap_preset_discovery_provider_t record{};
  const clap_preset_discovery_indexer_t* indexer = nullptr;
};

// The location has a null path because the programs are in the module and not in files.
// providerMetadata expects the same pair back: kind PLUGIN and a null location.
bool QVC_ABI providerInit(const clap_preset_discovery_provider_t* p) {
  const auto* self = static_cast<const Provider*>(p->provider_data);
  if (!self->indexer || !self->indexer->declare_location) return false;
  const clap_preset_discovery_location_t location{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory programs",
                                                  CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
  return self->indexer->declare_location(self->indexer, &location);
}

void QVC_ABI providerDestroy(const clap_preset_discovery_provider_t* p) {
  delete static_cast<Provider*>(p->provider_data);
}

bool QVC_ABI providerMetadata(const clap_preset_discovery_provider_t*, uint32_t kind, const char* location,
                              const clap_preset_discovery_metadata_receiver_t* receiver) {
  if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver || !receiver->begin_preset) return false;
  // Program 0 is the live one; the bank's 32 programs are the presets, keyed by number.
  for (int program = 1; program < kNumPrograms; ++program) {
    // Keys run from "1" to "32", at most two digits and the null, so eight bytes leave room.
    char key[8];
    std::snprintf(key, sizeof key, "%d", program);
    // False from the receiver means it wants no more presets. The loop stops there, and the call
    // as a whole still counts as a success.
    if (!receiver->begin_preset(receiver, kFactoryPresets[program].name, key)) break;
    // Each preset is listed under both plug-in ids, so a host can offer it for the stereo and the
    // mono plug-in alike.
    for (const clap_plugin_descriptor_t& d : kDescriptors) {
      const clap_universal_plugin_id_t id{"clap", d.id};
      if (receiver->add_plugin_id) receiver->add_plugin_id(receiver, &id);
    }
    if (receiver->set_flags) receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    if (receiver->add_creator) receiver->add_creator(receiver, kIdentity.vendor);
  }
  return true;
}

const void* QVC_ABI providerExtension(const clap_preset_discovery_provider_t*, const char*) { return nullptr; }

uint32_t QVC_ABI discoveryCount(const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* QVC_ABI discoveryDescriptor(const clap_preset_discovery_factory_t*,
                                                                             uint32_t index) {
  return index == 0 ? &kProviderDescriptor : nullptr;
}

// The caller owns the result and ends it through the record's destroy, which deletes the whole
// Provider.
const clap_preset_discovery_provider_t* QVC_ABI discoveryCreate(const clap_preset_discovery_factory_t*,
                                                              const clap_preset_discovery_indexer_t* indexer,
                                                              const char* id) {
  if (!indexer || !id || std::strcmp(id, kProviderDescriptor.id) != 0) return nullptr;
  Provider* p = new (std::nothrow) Provider;
  if (!p) return nullptr;
  p->indexer = indexer;
  p->record = {&kProviderDescriptor, p, providerInit, providerDestroy, providerMetadata, providerExtension};
  return &p->record;
}

const clap_preset_discovery_factory_t kDiscoveryFactory = {discoveryCount, discoveryDescriptor, discoveryCreate};

}  // namespace

// A null path fails before the count moves, so that call needs no matching deinit. While the count
// is above zero, a further init raises it and leaves the first panel in place, even when it passes
// another one.
bool moduleInit(const char* path, const PanelFactory* panel) {
  std::lock_guard<std::mutex> lock(entryLock);
  if (!path) return false;
  // A second init (a wrapper in the same process) finds everything in place.
  if (initCount++ == 0) modulePanel.store(panel, std::memory_order_release);
  return true;
}

// After two inits and one deinit the count is 1 and the module still counts as set up. At zero a
// further deinit changes nothing. The panel pointer stays as it is until the next init that starts
// from zero.
void moduleDeinit() {
  std::lock_guard<std::mutex> lock(entryLock);
  if (initCount > 0) --initCount;
}

const void* moduleFactory(const char* id) {
  if (!id) return nullptr;
  if (std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0) return &kPluginFactory;
  // The current id and the older compatibility id lead to the same table, so hosts that ask for
  // either find the presets.
  if (std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
      std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
    return &kDiscoveryFactory;
  return nullptr;
}

}  // namespace qv::claped
