/*
 * Adapts the effect to CLAP: tables of C functions turn the host's calls into calls on one
 * ClapEffect. Host parameter values reach the effect through applyEvent, from process or flush.
 * Panel edits go the other way: the gesture notifications put them in an event ring that the next
 * process or flush sends out. Known values, bypass, the processing flag and the ring's counters
 * are atomics because the audio and main threads share them. The host calls init first, activate
 * before processing, and guiCreate before guiSetParent, which opens the panel and starts its idle
 * calls.
 */
#include "plugin/clap/clap_effect.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "plugin/clap/clap_parameters.h"
#include "plugin/clap/clap_state.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qv::claped {

using namespace qv::clap;

namespace {

constexpr uint32_t kIdleMilliseconds = 30;  // about the rate VST2 hosts call the editor's idle
// Percentages, kept in ascending order: guiSetScale relies on it to pick the larger of two equally
// near sizes.
constexpr int kPanelSizes[] = {100, 125, 150, 175, 200};

#if defined(_WIN32)
constexpr const char* kWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kWindowApi = CLAP_WINDOW_API_X11;
#endif

template <typename T>
const T* hostExtension(const clap_host_t* host, const char* id) {
  return host && host->get_extension ? static_cast<const T*>(host->get_extension(host, id)) : nullptr;
}

// Also the bounds check for known[] and gestureOpen[]: an unpublished id, or a negative index cast
// to unsigned, finds no entry and is refused before it can index either array.
bool isPanelParameter(uint32_t id) {
  const PublishedParameter* p = findPublished(id);
  return p && p->role == Role::Panel;
}

#if defined(_WIN32)
// Thread timers carry no pointer of ours: the open panels are found by timer id
// (main thread only).
struct TimedPanel {
  UINT_PTR id;
  ClapEffect* effect;
};
// Plain pointers, not owned: startIdle adds an entry and stopIdle removes it, also on the way
// through the destructor, so no entry outlives its effect.
std::vector<TimedPanel>& timedPanels() {
  static std::vector<TimedPanel> panels;
  return panels;
}
void CALLBACK onWin32Timer(HWND, UINT, UINT_PTR id, DWORD) {
  // The effect is copied out before idle() runs, because idle() may end in stopIdle(), which
  // erases from this very vector and would invalidate a loop still walking it.
  ClapEffect* due = nullptr;
  for (const TimedPanel& t : timedPanels())
    if (t.id == id) due = t.effect;
  if (due) due->idle();
}
#endif

}  // namespace

// ---- the panel's event ring ----------------------------------------------------

bool PanelEventQueue::push(const Event& e) {
  const uint32_t w = writeCount.load(std::memory_order_relaxed);
  if (w - readCount.load(std::memory_order_acquire) >= kCapacity) return false;
  slots[w % kCapacity] = e;
  // Release, after the slot is filled: a reader that acquires the new count also sees the finished
  // event. Storing the count first would expose a half-written slot.
  writeCount.store(w + 1, std::memory_order_release);
  return true;
}

// ---- the plug-in record's functions ----------------------------------------------

namespace {

bool QVC_ABI pInit(const clap_plugin_t* p) { return ClapEffect::of(p)->init(); }
// The host ends the instance's life here, so the instance must come from new, and the record p,
// which is part of it, is gone on return.
void QVC_ABI pDestroy(const clap_plugin_t* p) { delete ClapEffect::of(p); }
bool QVC_ABI pActivate(const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames) {
  return ClapEffect::of(p)->activate(rate, minFrames, maxFrames);
}
void QVC_ABI pDeactivate(const clap_plugin_t* p) { ClapEffect::of(p)->deactivate(); }
bool QVC_ABI pStart(const clap_plugin_t* p) { return ClapEffect::of(p)->startProcessing(); }
void QVC_ABI pStop(const clap_plugin_t* p) { ClapEffect::of(p)->stopProcessing(); }
void QVC_ABI pReset(const clap_plugin_t* p) { ClapEffect::of(p)->reset(); }
clap_process_status QVC_ABI pProcess(const clap_plugin_t* p, const clap_process_t* process) {
  return ClapEffect::of(p)->process(process);
}
void QVC_ABI pOnMainThread(const clap_plugin_t*) {}

// audio ports
uint32_t QVC_ABI portCount(const clap_plugin_t*, bool) { return 1; }
bool QVC_ABI portGet(const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
  if (index != 0 || !info) return false;
  const bool mono = ClapEffect::of(p)->isMono();
  std::memset(info, 0, sizeof *info);
  // Port ids are 0 for the input and 1 for the output. The in_place_pair below names the opposite
  // port's id, which lets the host pass one buffer for both.
  info->id = isInput ? 0 : 1;
  const char* name = isInput ? (mono ? "Mono In" : "Stereo In") : (mono ? "Mono Out" : "Stereo Out");
  // Copying one byte less than the field holds leaves the last zero from the memset as terminator,
  // however long the name is.
  std::strncpy(info->name, name, sizeof info->name - 1);
  // Both sample sizes; the host chooses, the same for input and output.
  info->flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;
  info->channel_count = mono ? 1 : 2;
  info->port_type = mono ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
  info->in_place_pair = isInput ? 1 : 0;
  return true;
}
const clap_plugin_audio_ports_t kAudioPorts = {portCount, portGet};

// parameters
uint32_t QVC_ABI paramCount(const clap_plugin_t*) { return kNumPublished; }
bool QVC_ABI paramInfo(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
  // The index is a position in kPublished, while the other parameter calls take the id reported
  // here; the two need not be equal.
  if (index >= uint32_t(kNumPublished) || !info) return false;
  const PublishedParameter& p = kPublished[index];
  const PlainRange range = rangeOf(p);
  std::memset(info, 0, sizeof *info);
  info->id = p.id;
  switch (p.role) {
    case Role::Bypass: info->flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS; break;
    case Role::GainReduction: info->flags = CLAP_PARAM_IS_READONLY; break;
    default:
      info->flags = CLAP_PARAM_IS_AUTOMATABLE;
      if (range.stepped) info->flags |= CLAP_PARAM_IS_STEPPED;
      if (range.choices) info->flags |= CLAP_PARAM_IS_ENUM;
  }
  std::strncpy(info->name, nameOf(p), sizeof info->name - 1);
  info->min_value = range.minimum;
  info->max_value = range.maximum;
  info->default_value = range.defaultValue;
  return true;
}
bool QVC_ABI paramValue(const clap_plugin_t* p, clap_id id, double* out) {
  return out && ClapEffect::of(p)->getValue(id, *out);
}
bool QVC_ABI paramToText(const clap_plugin_t*, clap_id id, double value, char* out, uint32_t capacity) {
  return valueToText(id, value, out, capacity);
}
bool QVC_ABI paramFromText(const clap_plugin_t*, clap_id id, const char* text, double* out) {
  double v = 0.0;
  // On failure the caller's value stays untouched, since the parsed number goes to a local first.
  if (!out || !textToValue(id, text, v)) return false;
  *out = v;
  return true;
}
void QVC_ABI paramFlush(const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
  ClapEffect::of(p)->flush(in, out);
}
const clap_plugin_params_t kParams = {paramCount, paramInfo, paramValue, paramToText, paramFromText, paramFlush};

// state
bool QVC_ABI stateSave(const clap_plugin_t* p, const clap_ostream_t* stream) {
  return ClapEffect::of(p)->saveState(stream);
}
bool QVC_ABI stateLoad(const clap_plugin_t* p, const clap_istream_t* stream) {
  return ClapEffect::of(p)->loadState(stream);
}
const clap_plugin_state_t kState = {stateSave, stateLoad};

// No lookahead, and nothing rings on after the input stops: no latency, no tail.
uint32_t QVC_ABI latencyGet(const clap_plugin_t*) { return 0; }
const clap_plugin_latency_t kLatency = {latencyGet};
uint32_t QVC_ABI tailGet(const clap_plugin_t*) { return 0; }
const clap_plugin_tail_t kTail = {tailGet};

// preset-load
bool QVC_ABI presetLoad(const clap_plugin_t* p, uint32_t kind, const char* location, const char* key) {
  return ClapEffect::of(p)->loadPreset(kind, location, key);
}
const clap_plugin_preset_load_t kPresetLoad = {presetLoad};

// GUI
bool QVC_ABI guiSupported(const clap_plugin_t*, const char* api, bool floating) {
  return api && !floating && std::strcmp(api, kWindowApi) == 0;
}
bool QVC_ABI guiPreferred(const clap_plugin_t*, const char** api, bool* floating) {
  if (api) *api = kWindowApi;
  if (floating) *floating = false;
  return true;
}
bool QVC_ABI guiCreate(const clap_plugin_t* p, const char* api, bool floating) {
  return ClapEffect::of(p)->guiCreate(api, floating);
}
void QVC_ABI guiDestroy(const clap_plugin_t* p) { ClapEffect::of(p)->guiDestroy(); }
bool QVC_ABI guiSetScale(const clap_plugin_t* p, double scale) { return ClapEffect::of(p)->guiSetScale(scale); }
bool QVC_ABI guiGetSize(const clap_plugin_t* p, uint32_t* w, uint32_t* h) {
  return w && h && ClapEffect::of(p)->guiGetSize(*w, *h);
}
// The panel comes in five fixed sizes, chosen by scale or from its own menu.
bool QVC_ABI guiCanResize(const clap_plugin_t*) { return false; }
// Some hosts ask even when the GUI cannot be resized: neither way, its own proportions.
bool QVC_ABI guiHints(const clap_plugin_t* p, clap_gui_resize_hints_t* hints) {
  uint32_t w = 0, h = 0;
  if (!hints || !ClapEffect::of(p)->guiGetSize(w, h)) return false;
  *hints = {false, false, true, w, h};
  return true;
}
// Whatever size the host offers is overwritten with the panel's own.
bool QVC_ABI guiAdjust(const clap_plugin_t* p, uint32_t* w, uint32_t* h) { return guiGetSize(p, w, h); }
bool QVC_ABI guiSetSize(const clap_plugin_t* p, uint32_t w, uint32_t h) {
  uint32_t ow = 0, oh = 0;
  // Resizes nothing: it agrees to the size the panel already has and refuses others.
  return ClapEffect::of(p)->guiGetSize(ow, oh) && ow == w && oh == h;
}
bool QVC_ABI guiSetParent(const clap_plugin_t* p, const clap_window_t* window) {
  return ClapEffect::of(p)->guiSetParent(window);
}
bool QVC_ABI guiSetTransient(const clap_plugin_t*, const clap_window_t*) { return false; }
void QVC_ABI guiSuggestTitle(const clap_plugin_t*, const char*) {}
bool QVC_ABI guiShow(const clap_plugin_t* p) { return ClapEffect::of(p)->guiShow(); }
// The panel stays in the host's window, which the host hides with it.
bool QVC_ABI guiHide(const clap_plugin_t* p) { return ClapEffect::of(p)->guiShow(); }
const clap_plugin_gui_t kGui = {guiSupported, guiPreferred, guiCreate,  guiDestroy,      guiSetScale,
                                guiGetSize,   guiCanResize, guiHints,   guiAdjust,       guiSetSize,
                                guiSetParent, guiSetTransient, guiSuggestTitle, guiShow, guiHide};

void QVC_ABI onTimer(const clap_plugin_t* p, clap_id id) { ClapEffect::of(p)->onTimer(id); }
const clap_plugin_timer_support_t kTimerSupport = {onTimer};
#if !defined(_WIN32)
void QVC_ABI onFd(const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) { ClapEffect::of(p)->onFd(fd); }
const clap_plugin_posix_fd_support_t kFdSupport = {onFd};
#endif

// The records are static, so the pointers handed out stay valid after an instance is destroyed.
// The current and the compatibility id of preset-load lead to the same record.
const void* QVC_ABI pExtension(const clap_plugin_t*, const char* id) {
  if (!id) return nullptr;
  struct Entry {
    const char* id;
    const void* record;
  };
  static const Entry kExtensions[] = {
      {CLAP_EXT_AUDIO_PORTS, &kAudioPorts},
      {CLAP_EXT_PARAMS, &kParams},
      {CLAP_EXT_STATE, &kState},
      {CLAP_EXT_LATENCY, &kLatency},
      {CLAP_EXT_TAIL, &kTail},
      {CLAP_EXT_GUI, &kGui},
      {CLAP_EXT_TIMER_SUPPORT, &kTimerSupport},
      {CLAP_EXT_PRESET_LOAD, &kPresetLoad},
      {CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad},
#if !defined(_WIN32)
      {CLAP_EXT_POSIX_FD_SUPPORT, &kFdSupport},
#endif
  };
  for (const Entry& e : kExtensions)
    if (std::strcmp(e.id, id) == 0) return e.record;
  return nullptr;
}

}  // namespace

// ---- the instance ------------------------------------------------------------------

ClapEffect::ClapEffect(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor, bool mono,
                       const PanelFactory* panel)
    : host(host), mono(mono), effect(panel) {
  // The record carries this object's address as its plugin data, so the instance must stay where
  // it was built.
  plugin = {descriptor, this,     pInit,   pDestroy, pActivate,  pDeactivate,
            pStart,     pStop,    pReset,  pProcess, pExtension, pOnMainThread};
  effect.setChannels(mono ? 1 : 2);
  effect.setNotifications(this);
  knowEffectValues();
}

// Keeps a value in plain units beside the float the effect got for it. The getValue method returns
// the plain one while the effect still holds that float, which spares the host the rounding of a
// trip through normalised float.
void ClapEffect::know(uint32_t id, double plain, float stored) {
  known[id].plain.store(plain, std::memory_order_relaxed);
  known[id].stored.store(stored, std::memory_order_relaxed);
}

void ClapEffect::knowEffectValues() {
  for (ParameterIndex index : kPublishedParameters.at) {
    const float v = effect.getParameter(index);
    know(uint32_t(index), plainFromNormalised(uint32_t(index), v), v);
  }
}

ClapEffect::~ClapEffect() {
  // A host may destroy the plug-in with its panel still open.
  guiDestroy();
  // The effect calls back into this object, so it is detached before the members go; guiDestroy
  // comes first because a closing panel may still notify.
  effect.setNotifications(nullptr);
}

// The host's extensions are asked for here and not in the constructor, since CLAP forbids host
// callbacks while the plug-in is being created. A host may lack some of them, so the pointers can
// be null and are tested where they are used.
bool ClapEffect::init() {
  hostParams = hostExtension<clap_host_params_t>(host, CLAP_EXT_PARAMS);
  hostState = hostExtension<clap_host_state_t>(host, CLAP_EXT_STATE);
  hostGui = hostExtension<clap_host_gui_t>(host, CLAP_EXT_GUI);
  hostTimers = hostExtension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
  hostFds = hostExtension<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
  hostPresetLoad = hostExtension<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD);
  if (!hostPresetLoad) hostPresetLoad = hostExtension<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD_COMPAT);
  return true;
}

bool ClapEffect::activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
  // A second activate without deactivate is refused. The upper limit matters because the block
  // size is passed on as int.
  if (active || minFrames < 1 || maxFrames < minFrames || maxFrames > uint32_t(INT32_MAX)) return false;
  if (!effect.setSampleRate(rate)) return false;
  effect.setMaxBlock(int(maxFrames));
  effect.activate();
  // Makes the first block report its reduction unless the rounded reading is exactly -1.00, so the
  // host gets a fresh value after activation.
  lastReduction = -1.0;
  active = true;
  return true;
}

void ClapEffect::deactivate() {
  if (!active) return;
  effect.deactivate();
  active = false;
}

bool ClapEffect::startProcessing() {
  // Tells queuePanelEvent whether a coming block will carry panel events or a flush must be
  // requested. It guards no other data, so relaxed order is enough.
  processing.store(true, std::memory_order_relaxed);
  return true;
}

void ClapEffect::stopProcessing() { processing.store(false, std::memory_order_relaxed); }

void ClapEffect::reset() {
  // Filters and meter afresh, the parameters kept and taken at once.
  effect.restartAtCurrentParameters();
}

// ---- events and processing (audio thread; flush also the main thread) ----------------

void ClapEffect::applyEvent(const clap_event_header_t* e) {
  if (!e || e->space_id != CLAP_CORE_EVENT_SPACE_ID || e->type != CLAP_EVENT_PARAM_VALUE ||
      e->size < sizeof(clap_event_param_value_t))
    return;
  const auto* pv = reinterpret_cast<const clap_event_param_value_t*>(e);
  if (pv->param_id == kBypassId) {
    bypass.store(pv->value >= 0.5, std::memory_order_relaxed);
    return;
  }
  if (!isPanelParameter(pv->param_id)) return;  // the gain reduction is read-only
  // The core records the change for the panel too: it follows in its idle.
  const float v = float(normalisedFromPlain(pv->param_id, pv->value));
  effect.setParameter(int(pv->param_id), v);
  // The host's exact number is remembered, except NaN: that would pass getValue's range limits
  // unchanged, as both comparisons are false for it, so the value the effect's float stands for is
  // kept instead.
  know(pv->param_id, std::isnan(pv->value) ? plainFromNormalised(pv->param_id, v) : pv->value, v);
}

void ClapEffect::sendPanelEvents(const clap_output_events_t* out) {
  panelEvents.drain([out](const PanelEventQueue::Event& e) {
    if (!out || !out->try_push) return;
    if (e.type == CLAP_EVENT_PARAM_VALUE) {
      clap_event_param_value_t v{};
      // Time 0, as for the gain-reduction event in process: CLAP wants output events in time
      // order, and equal times keep it. The live flag marks the change as a user's action.
      v.header = {sizeof v, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_IS_LIVE};
      v.param_id = e.id;
      // In CLAP, -1 in the note fields is a wildcard: the value is for the parameter as a whole,
      // not for one voice.
      v.note_id = -1;
      v.port_index = v.channel = v.key = -1;
      v.value = e.value;
      out->try_push(out, &v.header);
    } else {
      // Gesture begin and end share this struct; the queued type tells them apart.
      clap_event_param_gesture_t g{};
      g.header = {sizeof g, 0, CLAP_CORE_EVENT_SPACE_ID, e.type, CLAP_EVENT_IS_LIVE};
      g.param_id = e.id;
      out->try_push(out, &g.header);
    }
  });
}

// Carries changes both ways when no audio block does. Event times are not looked at: values are
// applied in list order, so the last one for a parameter stands.
void ClapEffect::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
  const uint32_t n = in && in->size ? in->size(in) : 0;
  for (uint32_t i = 0; i < n; ++i) applyEvent(in->get(in, i));
  sendPanelEvents(out);
}

// Handles frames from up to, but not including, to; process calls it once per stretch between
// value changes. The caller has checked that out[0] exists.
template <typename Sample>
void ClapEffect::render(Sample* const* in, uint32_t inChannels, Sample* const* out, uint32_t outChannels,
                        uint32_t from, uint32_t to) {
  if (to <= from) return;
  const size_t frames = to - from;
  if (!in || inChannels == 0 || !in[0]) {
    // No input: the output is silence.
    for (uint32_t c = 0; c < outChannels; ++c)
      if (out[c]) std::memset(out[c] + from, 0, sizeof(Sample) * frames);
    return;
  }
  // The effect gets two pointers whatever the host supplies; a missing second channel reuses the
  // first. With one input and two outputs, both ins point to in[0], while outs are out[0] and
  // out[1].
  Sample* ins[2] = {in[0] + from, (inChannels > 1 && in[1] ? in[1] : in[0]) + from};
  Sample* outs[2] = {out[0] + from, (outChannels > 1 && out[1] ? out[1] : out[0]) + from};
  effect.process(ins, outs, int(frames), bypass.load(std::memory_order_relaxed));
  // A mono effect's second output channel, if the host gave one, carries the same.
  for (uint32_t c = 2; c < outChannels; ++c)
    if (out[c]) std::memset(out[c] + from, 0, sizeof(Sample) * frames);
}

// Sends the panel's events, renders the block in stretches between the host's value events, then
// reports the gain reduction.
clap_process_status ClapEffect::process(const clap_process_t* p) {
  if (!p) return CLAP_PROCESS_ERROR;
  sendPanelEvents(p->out_events);
  const clap_input_events_t* events = p->in_events;
  const uint32_t count = events && events->size ? events->size(events) : 0;
  const uint32_t frames = p->frames_count;
  clap_audio_buffer_t* out = p->audio_outputs_count >= 1 ? p->audio_outputs : nullptr;
  const clap_audio_buffer_t* in = p->audio_inputs_count >= 1 ? p->audio_inputs : nullptr;
  // If the host fills both pointers, the 32-bit buffers are used.
  const bool doubles = out && out->data64 && !out->data32;
  if (!out || out->channel_count < 1 || (doubles ? !out->data64[0] : (!out->data32 || !out->data32[0]))) {
    for (uint32_t i = 0; i < count; ++i) applyEvent(events->get(events, i));
    return CLAP_PROCESS_CONTINUE;  // nowhere to write: nothing to do but take the changes
  }
  if (in && (doubles ? !in->data64 : !in->data32)) return CLAP_PROCESS_ERROR;  // mixed sample sizes
  // Without an input port the count is 0, which makes render write silence.
  const uint32_t inChannels = in ? in->channel_count : 0;

  // The block is split at every value event's frame: each takes effect from its own sample on.
  uint32_t next = 0, from = 0;
  // Example with 64 frames and events at 0, 16, 16 and 80: the first is applied, then 0 to 16 is
  // rendered; both events at 16 are applied, then 16 to 64 is rendered, as 80 is cut to the
  // block's end. The last one is applied after the loop. A block of 0 frames skips the loop, and
  // its events are still applied.
  while (from < frames) {
    uint32_t to = frames;
    for (; next < count; ++next) {
      const clap_event_header_t* e = events->get(events, next);
      // The test is for later than from, not equal, so events due now are applied before rendering
      // and to ends up past from. That keeps the loop moving forward; an event timed before from
      // is applied late, not lost.
      if (e && e->time > from) {
        to = e->time < frames ? e->time : frames;
        break;
      }
      applyEvent(e);
    }
    if (doubles)
      render<double>(in ? in->data64 : nullptr, inChannels, out->data64, out->channel_count, from, to);
    else
      render<float>(in ? in->data32 : nullptr, inChannels, out->data32, out->channel_count, from, to);
    from = to;
  }
  for (; next < count; ++next) applyEvent(events->get(events, next));  // times past the block's end
  // No channel is promised to be constant, so the host must read the full buffers.
  out->constant_mask = 0;

  // The gain-reduction reading, when it moved.
  const double reduction = std::round(gainReductionDb(effect.getMeterGain()) * 100.0) / 100.0;
  // The reading is rounded to hundredths of a dB, so 3.141 and 3.144 both give 3.14 and send one
  // event, not two.
  if (reduction != lastReduction && p->out_events && p->out_events->try_push) {
    clap_event_param_value_t v{};
    // Marked not to be recorded: it is a meter reading, not an automation move.
    v.header = {sizeof v, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_DONT_RECORD};
    v.param_id = kGainReductionId;
    v.note_id = -1;
    v.port_index = v.channel = v.key = -1;
    v.value = reduction;
    // Remembered once the host's queue took the event; after a refusal the next block tries again.
    if (p->out_events->try_push(p->out_events, &v.header)) lastReduction = reduction;
  }
  return CLAP_PROCESS_CONTINUE;
}

// ---- parameters, state, presets (main thread) ------------------------------------------

bool ClapEffect::getValue(uint32_t id, double& value) const {
  const PublishedParameter* p = findPublished(id);
  if (!p) return false;
  switch (p->role) {
    case Role::Bypass: value = bypass.load(std::memory_order_relaxed) ? 1.0 : 0.0; break;
    case Role::GainReduction: value = gainReductionDb(effect.getMeterGain()); break;
    default: {
      const float now = effect.getParameter(int(id));
      const KnownValue& h = known[id];
      const double plain = h.plain.load(std::memory_order_relaxed);
      // The host's own value where it still stands (limited to the range, a
      // choice on its number); what the effect holds otherwise.
      const PlainRange range = rangeOf(*p);
      value = h.stored.load(std::memory_order_relaxed) == now && !range.stepped
                  ? (plain < range.minimum ? range.minimum : plain > range.maximum ? range.maximum : plain)
                  : plainFromNormalised(id, now);
    }
  }
  return true;
}

bool ClapEffect::saveState(const clap_ostream_t* stream) const {
  if (!stream || !stream->write) return false;
  const std::vector<uint8_t> bytes = encodeState(effect, bypass.load(std::memory_order_relaxed));
  size_t done = 0;
  while (done < bytes.size()) {
    const int64_t n = stream->write(stream, bytes.data() + done, bytes.size() - done);
    // The host may take the bytes in pieces. Zero or less ends the save as failed instead of
    // looping forever, and a count above what was offered would push done past the end.
    if (n <= 0 || uint64_t(n) > bytes.size() - done) return false;
    done += size_t(n);
  }
  return true;
}

bool ClapEffect::loadState(const clap_istream_t* stream) {
  if (!stream || !stream->read) return false;
  // The whole stream, read in pieces as the host hands them; a read error, or
  // more than any state of ours holds, is refused before anything changes.
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (;;) {
    const int64_t n = stream->read(stream, chunk, sizeof chunk);
    // A count above the chunk's size would make the insert below read beyond the buffer.
    if (n < 0 || n > int64_t(sizeof chunk)) return false;
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Tested after each piece, so an endless stream costs at most one chunk of memory beyond the
    // limit.
    if (bytes.size() > kMaxStateBytes) return false;
  }
  bool restoredBypass = false;
  if (!decodeState(bytes.data(), bytes.size(), effect, restoredBypass)) return false;
  // Bypass changes after the decode succeeded, so a refused state leaves it as it was. The known
  // values follow before the rescan, in which the host asks for them.
  bypass.store(restoredBypass, std::memory_order_relaxed);
  knowEffectValues();
  // The preset bar lists the program names: an open panel is built anew from the store.
  if (effect.panel().isOpen()) {
    // Stopped before the rebuild, since the new panel may have another event descriptor; startIdle
    // asks for it afresh. If the reopen fails, no timer is left running.
    stopIdle();
    if (effect.panel().reopen()) startIdle();
  }
  if (hostParams && hostParams->rescan) hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
  return true;
}

bool ClapEffect::loadPreset(uint32_t kind, const char* location, const char* key) {
  // Keys are the factory programs' numbers in the bank, "1" ... "32".
  int program = 0;
  bool ok = kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && key && *key;
  for (const char* c = key; ok && *c; ++c) {
    // The limit keeps the int from overflowing: at most 999 is multiplied, giving 9999 at most,
    // and a further digit fails. "12" goes 1, then 12; "12x" fails at the x.
    ok = *c >= '0' && *c <= '9' && program < 1000;
    program = program * 10 + (*c - '0');
  }
  // A leading zero is refused, so a program has one spelling: "7" works, "07" does not. Program 0
  // cannot be loaded this way.
  ok = ok && key[0] != '0' && program >= 1 && program < effect.getProgramCount();
  if (!ok) {
    if (hostPresetLoad && hostPresetLoad->on_error)
      hostPresetLoad->on_error(host, kind, location, key, 0, "no such factory program");
    return false;
  }
  // As the preset bar does: the program becomes the live one, the host is told each value.
  effect.selectProgram(program);
  // No know() is needed first: where the program changed a parameter, getValue finds a float other
  // than the stored one and works from what the effect holds.
  if (hostParams && hostParams->rescan) hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
  if (hostPresetLoad && hostPresetLoad->loaded) hostPresetLoad->loaded(host, kind, location, key);
  return true;
}

// ---- the GUI (main thread) --------------------------------------------------------------

bool ClapEffect::guiCreate(const char* api, bool floating) {
  if (guiCreated || floating || !api || std::strcmp(api, kWindowApi) != 0) return false;
  if (!effect.panel().available()) return false;
#if !defined(_WIN32)
  // No thread of our own: without the host's timers nothing would run the panel.
  if (!hostTimers || !hostTimers->register_timer || !hostTimers->unregister_timer) return false;
#endif
  guiCreated = true;
  return true;
}

void ClapEffect::guiDestroy() {
  if (!guiCreated) return;
  // Before close: the watched descriptor belongs to the panel, and the host must stop watching it
  // while it is still valid.
  stopIdle();
  effect.panel().close();
  guiCreated = false;
}

bool ClapEffect::guiSetScale(double scale) {
  if (!guiCreated || !std::isfinite(scale) || scale <= 0.0) return false;
  // The nearest of the panel's sizes (the larger of two equally near).
  int best = kPanelSizes[0];
  // A scale of 1.1 gives 110, nearer to 100 than to 125. At 1.125 both are 12.5 away and the "<="
  // moves on to 125. A scale of 3 ends at 200.
  for (int size : kPanelSizes)
    if (std::fabs(size - scale * 100.0) <= std::fabs(best - scale * 100.0)) best = size;
  effect.panel().setScale(best);
  return true;
}

bool ClapEffect::guiGetSize(uint32_t& width, uint32_t& height) {
  int w = 0, h = 0;
  if (!guiCreated || !effect.panel().preferredSize(w, h) || w <= 0 || h <= 0) return false;
  width = uint32_t(w);
  height = uint32_t(h);
  return true;
}

bool ClapEffect::guiSetParent(const clap_window_t* window) {
  if (!guiCreated || !window || !window->api || std::strcmp(window->api, kWindowApi) != 0) return false;
  if (effect.panel().isOpen()) return false;
#if defined(_WIN32)
  void* parent = window->win32;
#else
  // An X11 window is a number, not an address; it travels in the pointer type that the panel's
  // open takes on both platforms.
  void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11));
#endif
  if (!parent || !effect.panel().open(parent)) return false;
  // After open has succeeded, as the descriptor to watch exists from then on; a failed open starts
  // no timer.
  startIdle();
  return true;
}

bool ClapEffect::guiShow() { return guiCreated && effect.panel().isOpen(); }

void ClapEffect::startIdle() {
#if defined(_WIN32)
  // Without a window, SetTimer ignores the id passed and returns a new one; that id is how
  // onWin32Timer finds this effect.
  win32Timer = SetTimer(nullptr, 0, UINT(kIdleMilliseconds), onWin32Timer);
  if (win32Timer) timedPanels().push_back({win32Timer, this});
#else
  if (hostTimers && hostTimers->register_timer && !hostTimers->register_timer(host, kIdleMilliseconds, &timer))
    timer = CLAP_INVALID_ID;
  const int fd = effect.panel().eventDescriptor();
  // An extra to the timer: the panel reacts as soon as its descriptor is readable instead of at
  // the next tick. It is noted as watched once the host accepted it, so stopIdle undoes what was
  // really registered.
  if (fd >= 0 && hostFds && hostFds->register_fd && hostFds->register_fd(host, fd, CLAP_POSIX_FD_READ))
    watchedFd = fd;
#endif
}

// May be called repeatedly, as the handles are reset once released: idle stops a panel that closed
// itself, and guiDestroy comes here again later.
void ClapEffect::stopIdle() {
#if defined(_WIN32)
  std::vector<TimedPanel>& panels = timedPanels();
  // Backwards, so that erasing an entry does not shift one not yet looked at.
  for (size_t i = panels.size(); i-- > 0;)
    if (panels[i].effect == this) panels.erase(panels.begin() + static_cast<std::ptrdiff_t>(i));
  // KillTimer leaves timer messages already posted in the queue. With the entry gone, onWin32Timer
  // finds no effect for a late one and does nothing.
  if (win32Timer) KillTimer(nullptr, win32Timer);
  win32Timer = 0;
#else
  if (watchedFd >= 0 && hostFds && hostFds->unregister_fd) hostFds->unregister_fd(host, watchedFd);
  watchedFd = -1;
  if (timer != CLAP_INVALID_ID && hostTimers && hostTimers->unregister_timer) hostTimers->unregister_timer(host, timer);
  timer = CLAP_INVALID_ID;
#endif
}

void ClapEffect::idle() {
  PanelHandle& panel = effect.panel();
  if (!panel.isOpen()) return;
  panel.idle();
  // The panel closed itself (the host destroyed its parent window): its window
  // and X connection are gone, so the descriptor and timer are no longer ours.
  if (!panel.isOpen()) stopIdle();
}

void ClapEffect::onTimer(clap_id id) {
  if (id == timer) idle();
}

void ClapEffect::onFd(int fd) {
  if (fd == watchedFd) idle();
}

// ---- the effect's notifications (GUI thread) ----------------------------------------------

void ClapEffect::queuePanelEvent(uint16_t type, uint32_t id, double value) {
  if (!isPanelParameter(id)) return;
  // Queued before the flush is requested, so a host that flushes at once already finds the event.
  panelEvents.push({type, id, value});
  // While processing, the next block sends it; otherwise the host flushes.
  if (!processing.load(std::memory_order_relaxed) && hostParams && hostParams->request_flush)
    hostParams->request_flush(host);
}

void ClapEffect::gestureBegin(int parameter) {
  if (!isPanelParameter(uint32_t(parameter))) return;
  // While this is set, gestureValue sends plain value events and adds no gesture of its own.
  gestureOpen[parameter] = true;
  queuePanelEvent(CLAP_EVENT_PARAM_GESTURE_BEGIN, uint32_t(parameter), 0.0);
}

void ClapEffect::gestureValue(int parameter, float value) {
  const uint32_t id = uint32_t(parameter);
  if (!isPanelParameter(id)) return;
  const double plain = plainFromNormalised(id, value);
  // Read before know() overwrites the stored float, or no value would ever look changed.
  const bool changed = known[id].stored.load(std::memory_order_relaxed) != value;
  know(id, plain, value);
  if (gestureOpen[id]) {
    queuePanelEvent(CLAP_EVENT_PARAM_VALUE, id, plain);
    return;
  }
  // The panel also reports values outside a gesture (a control pressed before
  // its drag starts): an unchanged one is dropped, a changed one gets a gesture
  // of its own, so hosts see every edit inside one.
  if (!changed) return;
  queuePanelEvent(CLAP_EVENT_PARAM_GESTURE_BEGIN, id, 0.0);
  queuePanelEvent(CLAP_EVENT_PARAM_VALUE, id, plain);
  queuePanelEvent(CLAP_EVENT_PARAM_GESTURE_END, id, 0.0);
  if (hostState && hostState->mark_dirty) hostState->mark_dirty(host);
}

void ClapEffect::gestureEnd(int parameter) {
  if (!isPanelParameter(uint32_t(parameter))) return;
  gestureOpen[parameter] = false;
  queuePanelEvent(CLAP_EVENT_PARAM_GESTURE_END, uint32_t(parameter), 0.0);
  // For a drag the project is marked as changed here, once at its end, not at each value on the
  // way.
  if (hostState && hostState->mark_dirty) hostState->mark_dirty(host);
}

void ClapEffect::displayChanged() {
  // Has the host read the values again through getValue, for changes that did not come as single
  // edits.
  if (hostParams && hostParams->rescan) hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
  if (hostState && hostState->mark_dirty) hostState->mark_dirty(host);
}

bool ClapEffect::panelSizeRequest(int width, int height) {
  // The signs are checked before the casts: -1 would become 4294967295. The result is false also
  // when the host offers no resize request.
  return width > 0 && height > 0 && hostGui && hostGui->request_resize &&
         hostGui->request_resize(host, uint32_t(width), uint32_t(height));
}

}  // namespace qv::claped
