// The LV2 edition's plug-in: each instance owns an effect core, drives it with
// the control ports, passes the panel's gestures on to an open UI and saves the
// whole program store as its state.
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
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/lv2/features.h"
#include "plugin/lv2/lv2_link.h"
#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_uris.h"
#include "resources/bitmap_resources.h"

namespace {

// Set by the module's exported entry before the host can instantiate anything.
std::atomic<const qv::PanelFactory*> panelFactory{nullptr};

using qv::lv2::InstanceLink;
using qv::lv2::kControlPorts;
using qv::lv2::kNumControlPorts;
using qv::lv2::PortLayout;

// The panel's gestures, on to the UI while one is open (GUI thread).
class UiNotifications final : public qv::EffectNotifications {
 public:
  explicit UiNotifications(const InstanceLink& link) : link(link) {}
  void gestureBegin(int parameter) override {
    if (const qv::lv2::UiSink* s = sink(); s && s->beginEdit) s->beginEdit(s->context, parameter);
  }
  void gestureValue(int parameter, float value) override {
    if (const qv::lv2::UiSink* s = sink(); s && s->automate) s->automate(s->context, parameter, value);
  }
  void gestureEnd(int parameter) override {
    if (const qv::lv2::UiSink* s = sink(); s && s->endEdit) s->endEdit(s->context, parameter);
  }
  // The host reads the control ports itself.
  void displayChanged() override {}
  // The panel takes the new size only when the host made the room.
  bool panelSizeRequest(int width, int height) override {
    const qv::lv2::UiSink* s = sink();
    return s && s->sizeWindow && s->sizeWindow(s->context, width, height);
  }

 private:
  const qv::lv2::UiSink* sink() const { return link.sink.load(std::memory_order_acquire); }
  const InstanceLink& link;
};

struct Instance {
  InstanceLink link;  // first: the handle the UI receives points here
  PortLayout layout{2};
  qv::EffectCore* effect = nullptr;
  UiNotifications* notifications = nullptr;
  qv::lv2::EffectAccess access{};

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

// What the UI module calls on the effect (GUI thread, under the life lock).
qv::EffectCore& coreOf(void* context) { return *static_cast<qv::EffectCore*>(context); }
bool accessOpenPanel(void* context, void* parent) { return coreOf(context).panel().open(parent); }
void accessIdlePanel(void* context) { coreOf(context).panel().idle(); }
void accessClosePanel(void* context) { coreOf(context).panel().close(); }
bool accessPanelSize(void* context, int* width, int* height) {
  int w = 0, h = 0;
  if (!width || !height || !coreOf(context).panel().preferredSize(w, h)) return false;
  *width = w;
  *height = h;
  return true;
}
float accessGetParameter(void* context, int parameter) { return coreOf(context).getParameter(parameter); }
void accessSetParameter(void* context, int parameter, float value) { coreOf(context).setParameter(parameter, value); }
// Read once from the panel's background, half-way down its right edge.
bool accessPlateColour(void* context, uint8_t* rgb) {
  if (!rgb || !coreOf(context).panel().available()) return false;
  struct Colour {
    bool found = false;
    uint8_t rgb[3] = {};
  };
  static const Colour plate = [] {
    Colour c;
    qv::resources::Pixels background;
    if (qv::resources::loadBitmapResource(qv::resources::kPanelBackground, background) && background.width > 0 &&
        background.height > 0) {
      // The plate's own surface beside the right edge (the last two columns are
      // its darker bevel), averaged over the brushed grain.
      const int x0 = std::max(0, background.width - 16), x1 = std::max(x0 + 1, background.width - 4);
      const int y0 = std::max(0, background.height / 2 - 8), y1 = std::min(background.height, y0 + 16);
      unsigned long sum[3] = {};
      unsigned long count = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count)
          for (int k = 0; k < 3; ++k) sum[k] += background.rgb[(size_t(y) * size_t(background.width) + size_t(x)) * 3 + k];
      for (int k = 0; k < 3; ++k) c.rgb[k] = uint8_t((sum[k] + count / 2) / count);
      c.found = true;
    }
    return c;
  }();
  if (plate.found) std::memcpy(rgb, plate.rgb, 3);
  return plate.found;
}

void destroy(Instance* instance) {
  delete instance->effect;
  delete instance->notifications;
  if (instance->link.life) qv::lv2::releaseLife(instance->link.life);
  delete instance;
}

// ---- instantiation class (the host's main thread, never during run) ---------------

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char* /*bundlePath*/,
                       const LV2_Feature* const* features) {
  if (!(std::isfinite(rate) && rate > 0.0)) return nullptr;
  auto* instance = new (std::nothrow) Instance;
  if (!instance) return nullptr;
  instance->layout.channels = std::strcmp(descriptor->URI, qv::lv2::kMonoUri) == 0 ? 1 : 2;
  instance->link.channels = instance->layout.channels;

  // Without a URID map the instance works, but keeps no state.
  const LV2_URID_Map* map = qv::lv2::findUridMap(features);
  instance->programStoreKey = qv::lv2::mapUri(map, qv::lv2::kProgramStoreUri);
  instance->chunkType = qv::lv2::mapUri(map, LV2_ATOM__Chunk);

  instance->link.life = new (std::nothrow) qv::lv2::InstanceLife;
  instance->notifications = new (std::nothrow) UiNotifications(instance->link);
  instance->effect =
      instance->link.life && instance->notifications ? new (std::nothrow) qv::EffectCore(panelFactory.load()) : nullptr;
  if (!instance->effect) {
    destroy(instance);
    return nullptr;
  }
  instance->effect->setNotifications(instance->notifications);
  instance->access = {instance->effect,   accessOpenPanel,    accessIdlePanel,    accessClosePanel,
                      accessPanelSize,    accessGetParameter, accessSetParameter, accessPlateColour};
  instance->link.effect = &instance->access;

  instance->effect->setChannels(instance->layout.channels);
  instance->effect->setSampleRate(rate);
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
  instance->effect->activate();
  instance->firstRun = true;
}

// Audio thread: never allocates, locks or calls the system.
void run(LV2_Handle handle, uint32_t frames) {
  auto* instance = static_cast<Instance*>(handle);
  qv::EffectCore* effect = instance->effect;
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
    effect->process(inputs, outputs, static_cast<int>(frames), false);
  if (instance->meter) *instance->meter = qv::lv2::gainReductionDb(effect->getMeterGain());
}

// Instantiation class.
void deactivate(LV2_Handle handle) { static_cast<Instance*>(handle)->effect->deactivate(); }

// Instantiation class; waits for the UI's lock (GUI thread) if one is open. A UI
// may still be open here (a host that destroys the plug-in first): its panel
// closes now, and from then on the UI finds the instance gone and leaves it alone.
void cleanup(LV2_Handle handle) {
  auto* instance = static_cast<Instance*>(handle);
  qv::lv2::InstanceLife* life = instance->link.life;
  {
    std::lock_guard<std::mutex> hold(life->lock);
    if (instance->link.sink.load(std::memory_order_acquire)) {
      instance->effect->panel().close();
      instance->link.sink.store(nullptr, std::memory_order_release);
    }
    life->alive = false;
  }
  // The effect's panel goes with it.
  instance->effect->setNotifications(nullptr);
  destroy(instance);
}

// ---- state: the whole program store ------------------------------------------------
// save may run while run() does (it reads the programs, whose values are atomics);
// restore is in the instantiation class.

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                           uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
  auto* instance = static_cast<Instance*>(handle);
  if (!instance->programStoreKey || !instance->chunkType) return LV2_STATE_ERR_NO_FEATURE;
  const std::vector<uint8_t> bytes = instance->effect->saveProgramStore();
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
  if (!instance->effect->loadProgramStore(static_cast<const uint8_t*>(data), size))
    return LV2_STATE_ERR_UNKNOWN;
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

const LV2_Descriptor* pluginDescriptor(uint32_t index, const PanelFactory* panel) {
  panelFactory.store(panel);
  return index < sizeof kDescriptors / sizeof kDescriptors[0] ? &kDescriptors[index] : nullptr;
}

}  // namespace qv::lv2
