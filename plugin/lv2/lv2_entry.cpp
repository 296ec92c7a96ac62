// The LV2 edition's plug-in: each instance owns the same VeziVaze the VST2 entry
// creates, hands it a host callback of its own, drives it with the control ports
// and saves the whole program store as its state.
#include "plugin/lv2/lv2_entry.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/lv2/features.h"
#include "plugin/lv2/lv2_link.h"
#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_uris.h"
#include "presets/program_store_state.h"

namespace {

// Set by the module's exported entry before the host can instantiate anything.
std::atomic<EditorFactory> editorFactory{nullptr};

using qv::lv2::InstanceLink;
using qv::lv2::kControlPorts;
using qv::lv2::kNumControlPorts;
using qv::lv2::PortLayout;

struct Instance {
  InstanceLink link;  // first: the handle the UI receives points here
  PortLayout layout{2};
  VeziVaze* effect = nullptr;
  double sampleRate = 44100.0;

  LV2_URID programStoreKey = 0;
  LV2_URID chunkType = 0;

  // Connected by the host (audio thread, or before the first run).
  const float* audioIn[2] = {nullptr, nullptr};
  float* audioOut[2] = {nullptr, nullptr};
  const float* controls[kNumControlPorts] = {};
  float* meter = nullptr;

  // Audio thread: the control values last given to the effect.
  float lastControl[kNumControlPorts] = {};
  bool firstRun = true;
};
// The UI reads the handle as an InstanceLink.
static_assert(std::is_standard_layout_v<Instance> && offsetof(Instance, link) == 0, "the link opens the instance");

// The effect's host callback. The effect asks about its pins at the start of every
// block (audio thread); the panel's gestures arrive on the GUI thread and go on to
// the UI, which turns them into control-port writes.
VstIntPtr VSTCALLBACK hostCallback(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* /*ptr*/,
                                   float opt) {
  Instance* instance = record ? static_cast<Instance*>(record->user) : nullptr;
  const qv::lv2::UiSink* sink = instance ? instance->link.sink.load(std::memory_order_acquire) : nullptr;
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterPinConnected:
      return 0;  // every pin of the configuration is connected
    case audioMasterGetSampleRate:
      return instance ? static_cast<VstIntPtr>(instance->sampleRate) : 0;
    case audioMasterAutomate:
      if (sink && sink->automate) sink->automate(sink->context, index, opt);
      return 0;
    case audioMasterBeginEdit:
      if (sink && sink->beginEdit) sink->beginEdit(sink->context, index);
      return sink ? 1 : 0;
    case audioMasterEndEdit:
      if (sink && sink->endEdit) sink->endEdit(sink->context, index);
      return sink ? 1 : 0;
    case audioMasterSizeWindow:
      // The panel takes the new size only when the host made the room.
      return (sink && sink->sizeWindow && sink->sizeWindow(sink->context, index, static_cast<int>(value))) ? 1 : 0;
    default:
      return 0;
  }
}

// ---- instantiation class (the host's main thread, never during run) ---------------

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
  if (!(std::isfinite(rate) && rate > 0.0)) return nullptr;
  auto* instance = new (std::nothrow) Instance;
  if (!instance) return nullptr;
  instance->layout.channels = std::strcmp(descriptor->URI, qv::lv2::kMonoUri) == 0 ? 1 : 2;
  instance->link.channels = instance->layout.channels;
  instance->sampleRate = rate;

  // Without a URID map the instance works, but keeps no state.
  const LV2_URID_Map* map = qv::lv2::findUridMap(features);
  instance->programStoreKey = qv::lv2::mapUri(map, qv::lv2::kProgramStoreUri);
  instance->chunkType = qv::lv2::mapUri(map, LV2_ATOM__Chunk);

  instance->link.life = new (std::nothrow) qv::lv2::InstanceLife;
  instance->effect = instance->link.life ? new (std::nothrow) VeziVaze(hostCallback, editorFactory.load()) : nullptr;
  if (!instance->effect) {
    if (instance->link.life) qv::lv2::releaseLife(instance->link.life);
    delete instance;
    return nullptr;
  }
  AEffect* record = instance->effect->getAeffect();
  record->user = instance;
  instance->link.effect = record;

  VstSpeakerArrangement in{}, out{};
  in.numChannels = out.numChannels = instance->layout.channels;
  instance->effect->setSpeakerArrangement(&in, &out);
  instance->effect->setSampleRate(static_cast<float>(rate));
  return instance;
}

// Audio thread (or before the first run).
void connectPort(LV2_Handle handle, uint32_t port, void* data) {
  auto* instance = static_cast<Instance*>(handle);
  const PortLayout& layout = instance->layout;
  const int p = static_cast<int>(port);
  for (int c = 0; c < layout.channels; ++c) {
    if (p == layout.audioIn(c)) instance->audioIn[c] = static_cast<const float*>(data);
    if (p == layout.audioOut(c)) instance->audioOut[c] = static_cast<float*>(data);
  }
  const int k = layout.controlAt(p);
  if (k >= 0) instance->controls[k] = static_cast<const float*>(data);
  if (p == layout.meter()) instance->meter = static_cast<float*>(data);
}

// Instantiation class.
void activate(LV2_Handle handle) {
  auto* instance = static_cast<Instance*>(handle);
  instance->effect->resume();
  instance->firstRun = true;
}

// Audio thread: never allocates, locks or calls the system.
void run(LV2_Handle handle, uint32_t frames) {
  auto* instance = static_cast<Instance*>(handle);
  VeziVaze* effect = instance->effect;
  for (int k = 0; k < kNumControlPorts; ++k) {
    if (!instance->controls[k]) continue;
    const float value = *instance->controls[k];
    if (instance->firstRun || !(value == instance->lastControl[k])) {
      instance->lastControl[k] = value;
      effect->setParameter(kControlPorts[k].parameter, qv::lv2::normalisedFromPort(kControlPorts[k].parameter, value));
    }
  }
  if (instance->firstRun) {
    effect->restartAtCurrentParameters();
    instance->firstRun = false;
  }

  const int channels = instance->layout.channels;
  float* inputs[2] = {const_cast<float*>(instance->audioIn[0]), const_cast<float*>(instance->audioIn[channels - 1])};
  float* outputs[2] = {instance->audioOut[0], instance->audioOut[channels - 1]};
  if (frames > 0 && inputs[0] && inputs[1] && outputs[0] && outputs[1])
    effect->processReplacing(inputs, outputs, static_cast<VstInt32>(frames));
  if (instance->meter) *instance->meter = qv::lv2::gainReductionDb(effect->getMeterGain());
}

// Instantiation class.
void deactivate(LV2_Handle handle) { static_cast<Instance*>(handle)->effect->suspend(); }

// Instantiation class; waits for the UI's lock (GUI thread) if one is open. A UI
// may still be open here (a host that destroys the plug-in first): its panel
// closes now, and from then on the UI finds the instance gone and leaves it alone.
void cleanup(LV2_Handle handle) {
  auto* instance = static_cast<Instance*>(handle);
  AEffect* record = instance->effect->getAeffect();
  qv::lv2::InstanceLife* life = instance->link.life;
  {
    std::lock_guard<std::mutex> hold(life->lock);
    if (instance->link.sink.load(std::memory_order_acquire)) {
      record->dispatcher(record, effEditClose, 0, 0, nullptr, 0.0f);
      instance->link.sink.store(nullptr, std::memory_order_release);
    }
    life->alive = false;
  }
  // The effect's editor goes with it.
  record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  qv::lv2::releaseLife(life);
  delete instance;
}

// ---- state: the whole program store ------------------------------------------------
// save may run while run() does (it reads the programs, whose values are atomics);
// restore is in the instantiation class.

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                           uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  auto* instance = static_cast<Instance*>(handle);
  if (!instance->programStoreKey || !instance->chunkType) return LV2_STATE_ERR_NO_FEATURE;
  const std::vector<uint8_t> bytes = qv::state::encodeProgramStore(*instance->effect);
  return store(state, instance->programStoreKey, bytes.data(), bytes.size(), instance->chunkType,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                              uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  auto* instance = static_cast<Instance*>(handle);
  if (!instance->programStoreKey || !instance->chunkType) return LV2_STATE_ERR_NO_FEATURE;
  size_t size = 0;
  uint32_t type = 0;
  uint32_t valueFlags = 0;
  const void* data = retrieve(state, instance->programStoreKey, &size, &type, &valueFlags);
  // Nothing saved, something else saved, or damaged bytes: the store stays as it is.
  if (!data) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != instance->chunkType) return LV2_STATE_ERR_BAD_TYPE;
  if (!qv::state::decodeProgramStore(static_cast<const uint8_t*>(data), size, *instance->effect))
    return LV2_STATE_ERR_UNKNOWN;
  // An open panel's program menu takes the restored names.
  instance->effect->notifyProgramsReplaced();
  return LV2_STATE_SUCCESS;
}

const LV2_State_Interface kStateInterface = {saveState, restoreState};

const void* extensionData(const char* uri) {
  return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptors[] = {
    {qv::lv2::kStereoUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
    {qv::lv2::kMonoUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData},
};

}  // namespace

namespace qv::lv2 {

const LV2_Descriptor* pluginDescriptor(uint32_t index, EditorFactory makeEditor) {
  editorFactory.store(makeEditor);
  return index < sizeof kDescriptors / sizeof kDescriptors[0] ? &kDescriptors[index] : nullptr;
}

}  // namespace qv::lv2
