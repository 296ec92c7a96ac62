// The CLAP edition's instance: one clap_plugin_t around the effect core, its
// extensions (audio ports, parameters, state, latency, tail, GUI with the host's
// timer and descriptor loop, preset-load), and the effect's notifications turned
// into the host's calls and output events.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/clap/clap_extensions.h"
#include "plugin/effect_core.h"

namespace qv::claped {

namespace clap = qv::clap;

// Values and gestures from the panel (GUI/main thread) on their way to the host's
// output events (process on the audio thread, or flush): a fixed ring, one
// writer and one reader, no locks. A full ring drops the newest event.
class PanelEventQueue {
 public:
  struct Event {
    uint16_t type;  // CLAP_EVENT_PARAM_GESTURE_BEGIN / _END or CLAP_EVENT_PARAM_VALUE
    uint32_t id;
    double value;   // plain, value events only
  };
  static constexpr uint32_t kCapacity = 256;
  bool push(const Event& e);
  template <typename Take>
  void drain(Take&& take) {
    uint32_t r = readCount.load(std::memory_order_relaxed);
    // Acquire pairs with push's release: the slots up to `w` are written.
    const uint32_t w = writeCount.load(std::memory_order_acquire);
    for (; r != w; ++r) take(slots[r % kCapacity]);
    readCount.store(r, std::memory_order_release);
  }

 private:
  Event slots[kCapacity] = {};
  std::atomic<uint32_t> writeCount{0}, readCount{0};
};

class ClapEffect final : public EffectNotifications {
 public:
  // `mono`: one channel per side; `panel` as EffectCore takes it.
  ClapEffect(const clap::clap_host_t* host, const clap::clap_plugin_descriptor_t* descriptor, bool mono,
             const PanelFactory* panel);
  ~ClapEffect();
  ClapEffect(const ClapEffect&) = delete;
  ClapEffect& operator=(const ClapEffect&) = delete;

  const clap::clap_plugin_t* record() const { return &plugin; }
  static ClapEffect* of(const clap::clap_plugin_t* p) { return static_cast<ClapEffect*>(p->plugin_data); }

  EffectCore& getEffect() { return effect; }

  // ---- calls from the plug-in record ----
  bool init();
  bool activate(double rate, uint32_t minFrames, uint32_t maxFrames);
  void deactivate();
  bool startProcessing();
  void stopProcessing();
  void reset();
  clap::clap_process_status process(const clap::clap_process_t* process);
  void flush(const clap::clap_input_events_t* in, const clap::clap_output_events_t* out);

  bool getValue(uint32_t id, double& value) const;
  bool saveState(const clap::clap_ostream_t* stream) const;
  bool loadState(const clap::clap_istream_t* stream);
  bool loadPreset(uint32_t kind, const char* location, const char* key);

  // GUI (main thread).
  bool guiCreate(const char* api, bool floating);
  void guiDestroy();
  bool guiSetScale(double scale);
  bool guiGetSize(uint32_t& width, uint32_t& height);
  bool guiSetParent(const clap::clap_window_t* window);
  bool guiShow();
  void onTimer(clap::clap_id timer);
  void onFd(int fd);
  void idle();

  // ---- the effect's notifications (GUI thread) ----
  void gestureBegin(int parameter) override;
  void gestureValue(int parameter, float value) override;
  void gestureEnd(int parameter) override;
  void displayChanged() override;
  bool panelSizeRequest(int width, int height) override;

  bool isMono() const { return mono; }

 private:
  void applyEvent(const clap::clap_event_header_t* event);
  void sendPanelEvents(const clap::clap_output_events_t* out);
  void queuePanelEvent(uint16_t type, uint32_t id, double value);
  void startIdle();
  void stopIdle();
  template <typename Sample>
  void render(Sample* const* in, uint32_t inChannels, Sample* const* out, uint32_t outChannels, uint32_t from,
              uint32_t to);

  clap::clap_plugin_t plugin{};
  const clap::clap_host_t* host;
  const bool mono;
  EffectCore effect;

  // The host's extensions, from init on (any may be missing).
  const clap::clap_host_params_t* hostParams = nullptr;
  const clap::clap_host_state_t* hostState = nullptr;
  const clap::clap_host_gui_t* hostGui = nullptr;
  const clap::clap_host_timer_support_t* hostTimers = nullptr;
  const clap::clap_host_posix_fd_support_t* hostFds = nullptr;
  const clap::clap_host_preset_load_t* hostPresetLoad = nullptr;

  // Per panel parameter, the value the host knows (it set it, or was sent it)
  // as a plain value and as the effect's value it means: get_value answers the
  // host's own plain value while the effect still holds it. Written on the audio
  // thread (events) and the GUI thread (the panel), read on the main thread.
  struct KnownValue {
    std::atomic<double> plain{0.0};
    std::atomic<float> stored{-1.0f};
  };
  void know(uint32_t id, double plain, float stored);
  void knowEffectValues();
  KnownValue known[kNumParameters];
  bool gestureOpen[kNumParameters] = {};  // GUI thread
  std::atomic<bool> bypass{false};
  std::atomic<bool> processing{false};
  bool active = false;
  PanelEventQueue panelEvents;
  double lastReduction = -1.0;  // audio thread: the gain reduction last sent

  // GUI, main thread.
  bool guiCreated = false;
  clap::clap_id timer = clap::CLAP_INVALID_ID;
  int watchedFd = -1;
  uintptr_t win32Timer = 0;
};

}  // namespace qv::claped
