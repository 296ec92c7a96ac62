// A tiny CLAP effect for the test host's own tests (never shipped): a stereo
// gain (one parameter, "Gain", id 7, 0 ... 2, default 1: a pass-through until
// changed), its state, one factory preset through preset discovery and
// preset-load, and an embedded window (X11 child driven by the host's fd and
// timer on Linux, a Win32 child window on Windows). A test-only extension
// stands in for a panel drag: it makes the plug-in send a gesture to the host.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/clap/clap_extensions.h"
#include "tests/platform/clap/fake_clap_ids.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

using namespace qv::clap;

namespace {

// Implements a stereo gain behind CLAP's tables of C functions. The exported entry hands out a
// plug-in factory and a preset discovery factory; the first allocates a Fake, which the callbacks
// find again through plugin_data. Value events, state, presets and clicks in the window all write
// one atomic gain, which process reads for each stretch of a block. A click or a driven edit also
// leaves a pending gesture, which the next process or flush sends to the host. Host extensions are
// looked up in init, so it must run before the callbacks that use them. The window has no loop of
// its own and depends on the host's.
constexpr double kMinGain = 0.0;
constexpr double kMaxGain = 2.0;
constexpr double kDefaultGain = 1.0;
using qvtest::fake_clap::kPresetGain;
// The window's size at a scale of 1; guiGetSize multiplies it.
constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 100;
constexpr uint32_t kTimerPeriodMs = 30;
constexpr uint8_t kStateMagic[4] = {'Q', 'V', 'F', 'K'};
// stateLoad accepts exactly this version, so raising it makes states saved before unreadable
// unless the loader learns to take them.
constexpr uint32_t kStateVersion = 1;
constexpr size_t kStateSize = 16;  // magic, version, the gain as an IEEE double, all little-endian

// The closing null is the only mark of the list's end, as CLAP passes no count.
const char* const kFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_UTILITY,
                                 CLAP_PLUGIN_FEATURE_STEREO, nullptr};

const clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION, qvtest::fake_clap::kPluginId, "Fake Gain", "Quarnsound", "", "", "", "0.1.0",
    "A stereo gain for testing the test host", kFeatures};

struct Fake;
Fake* self(const clap_plugin_t* plugin) { return static_cast<Fake*>(plugin->plugin_data); }

// One plug-in instance. It is allocated by factoryCreate and freed by pluginDestroy, and the host
// holds a pointer to its plugin member in between, so the object must not be moved or copied.
struct Fake {
  clap_plugin_t plugin{};
  const clap_host_t* host = nullptr;
  // These stay null until pluginInit, and afterwards too for what the host does not offer, so they
  // are tested before use. On Linux guiSetParent leaves out the test of hostFds because guiCreate
  // has already made it.
  const clap_host_params_t* hostParams = nullptr;
  const clap_host_state_t* hostState = nullptr;
  const clap_host_log_t* hostLog = nullptr;
  const clap_host_timer_support_t* hostTimers = nullptr;
  const clap_host_posix_fd_support_t* hostFds = nullptr;
  const clap_host_preset_load_t* hostPresetLoad = nullptr;
  const clap_host_thread_check_t* threadCheck = nullptr;

  // Written on the main thread (state, preset, the drive) and the audio thread (events).
  std::atomic<double> gain{kDefaultGain};
  // A drag made on the main thread, sent to the host by the next process or flush.
  std::atomic<bool> gesturePending{false};
  // Written before gesturePending is set, so whoever takes the flag also sees the value that
  // belongs to it.
  std::atomic<double> gestureValue{0.0};
  bool active = false;

  // GUI, main thread only.
  bool guiCreated = false;
  double scale = 1.0;
  // CLAP_INVALID_ID means that no timer is registered, and closeWindow then has none to give back.
  clap_id timer = CLAP_INVALID_ID;
#if defined(_WIN32)
  HWND window = nullptr;
#else
  Display* display = nullptr;
  Window window = 0;
  int fd = -1;
#endif

  void log(clap_log_severity severity, const char* message) const {
    if (hostLog && hostLog->log) hostLog->log(host, severity, message);
  }
};

// ---- parameter text ----------------------------------------------------------

bool formatGain(double value, char* out, uint32_t capacity) {
  if (!out || capacity == 0) return false;
  // snprintf returns the length the whole text needs, without the terminator. For 1.0 that is 4,
  // so a buffer of 3 fails the test below and one of 5 passes.
  const int n = std::snprintf(out, capacity, "%.2f", value);
  return n > 0 && uint32_t(n) < capacity;
}

bool parseGain(const char* text, double* out) {
  if (!text || !out) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod leaves end at the start when it finds no number, as for an empty text or "loud".
  if (end == text) return false;
  while (*end == ' ') ++end;
  // The finite test is needed besides the range: strtod accepts "nan", and as comparisons with NaN
  // are false, the two range tests would let it through.
  if (*end != '\0' || !std::isfinite(v) || v < kMinGain || v > kMaxGain) return false;
  *out = v;
  return true;
}

// ---- events ------------------------------------------------------------------

// The gain of a value event for our parameter; false for every other event.
bool gainOf(const clap_event_header_t* e, double* value) {
  // Type numbers have a meaning only within their event space, so the space is compared as well.
  // The size test keeps the cast below from reading past a shorter event.
  if (!e || e->space_id != CLAP_CORE_EVENT_SPACE_ID || e->type != CLAP_EVENT_PARAM_VALUE ||
      e->size < sizeof(clap_event_param_value_t))
    return false;
  // A value out of range is clamped, not refused, so 2.5 becomes 2.0. A NaN becomes 0.0, because
  // fmax returns the operand that is a number.
  const auto* pv = reinterpret_cast<const clap_event_param_value_t*>(e);
  if (pv->param_id != qvtest::fake_clap::kGainId) return false;
  *value = std::fmin(kMaxGain, std::fmax(kMinGain, pv->value));
  return true;
}

// Sends a pending edit as begin, value and end, the order by which a host recognises one gesture.
// Called at the end of both process and flush, whichever comes first.
void pushGesture(Fake* f, const clap_output_events_t* out) {
  // The exchange reads and clears the flag in one step, so a gesture is sent once even if an edit
  // comes in at the same time. The output list is tested first: without one the gesture stays
  // pending for a later call.
  if (!out || !f->gesturePending.exchange(false)) return;
  clap_event_param_gesture_t g{};
  g.header = {sizeof g, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_IS_LIVE};
  g.param_id = qvtest::fake_clap::kGainId;
  out->try_push(out, &g.header);
  clap_event_param_value_t v{};
  v.header = {sizeof v, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_IS_LIVE};
  v.param_id = qvtest::fake_clap::kGainId;
  v.note_id = -1;
  // -1 is CLAP's wildcard: the change applies to the whole plug-in and not to one note, port,
  // channel or key.
  v.port_index = v.channel = v.key = -1;
  v.value = f->gestureValue.load(std::memory_order_relaxed);
  out->try_push(out, &v.header);
  // The begin event's record is reused for the end. That works because try_push takes a copy of
  // the event.
  g.header.type = CLAP_EVENT_PARAM_GESTURE_END;
  out->try_push(out, &g.header);
}

// Covers the frames from `from` up to but not including `to`. A sample depends only on the input
// at its own place, so in and out may be the same buffers. The product is formed in double for
// both sample types and narrowed once.
template <typename T>
void applyGain(T* const* in, T* const* out, uint32_t channels, uint32_t from, uint32_t to, double gain) {
  for (uint32_t c = 0; c < channels; ++c)
    for (uint32_t i = from; i < to; ++i) out[c][i] = T(in[c][i] * gain);
}

// ---- extensions ----------------------------------------------------------------

uint32_t QVC_ABI portCount(const clap_plugin_t*, bool) { return 1; }
// Describes the one port of each direction. Input 0 and output 1 name each other as in-place pair,
// which allows the host to process in one buffer.
bool QVC_ABI portGet(const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
  if (index != 0 || !info) return false;
  std::memset(info, 0, sizeof *info);
  info->id = isInput ? 0 : 1;
  std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Main In" : "Main Out");
  // 64-bit samples are offered on condition that both ports use the same size, since pluginProcess
  // has no path that mixes float and double.
  info->flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE;
  info->channel_count = 2;
  info->port_type = CLAP_PORT_STEREO;
  info->in_place_pair = isInput ? 1 : 0;
  return true;
}
const clap_plugin_audio_ports_t kAudioPorts = {portCount, portGet};

uint32_t QVC_ABI paramCount(const clap_plugin_t*) { return 1; }
// The only callback here that takes the parameter's index, 0. The others take its id, 7.
bool QVC_ABI paramInfo(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
  if (index != 0 || !info) return false;
  std::memset(info, 0, sizeof *info);
  info->id = qvtest::fake_clap::kGainId;
  info->flags = CLAP_PARAM_IS_AUTOMATABLE;
  std::snprintf(info->name, sizeof info->name, "Gain");
  info->min_value = kMinGain;
  info->max_value = kMaxGain;
  info->default_value = kDefaultGain;
  return true;
}
bool QVC_ABI paramValue(const clap_plugin_t* p, clap_id id, double* out) {
  if (id != qvtest::fake_clap::kGainId || !out) return false;
  *out = self(p)->gain.load(std::memory_order_relaxed);
  return true;
}
bool QVC_ABI paramToText(const clap_plugin_t*, clap_id id, double value, char* out, uint32_t capacity) {
  return id == qvtest::fake_clap::kGainId && formatGain(value, out, capacity);
}
bool QVC_ABI paramFromText(const clap_plugin_t*, clap_id id, const char* text, double* out) {
  return id == qvtest::fake_clap::kGainId && parseGain(text, out);
}
// Applies value events outside a block. Their times are not looked at: they are stored in list
// order, so the last one for the gain stays. Either list may be null.
void QVC_ABI paramFlush(const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
  Fake* f = self(p);
  const uint32_t n = in ? in->size(in) : 0;
  for (uint32_t i = 0; i < n; ++i) {
    double v = 0.0;
    if (gainOf(in->get(in, i), &v)) f->gain.store(v, std::memory_order_relaxed);
  }
  pushGesture(f, out);
}
const clap_plugin_params_t kParams = {paramCount, paramInfo, paramValue, paramToText, paramFromText, paramFlush};

bool QVC_ABI stateSave(const clap_plugin_t* p, const clap_ostream_t* stream) {
  uint8_t bytes[kStateSize];
  std::memcpy(bytes, kStateMagic, 4);
  uint64_t bits = 0;
  const double g = self(p)->gain.load(std::memory_order_relaxed);
  // The double's bits are copied into an integer so that the shifts below can write them lowest
  // byte first, whatever the machine's own byte order is.
  std::memcpy(&bits, &g, 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(kStateVersion >> (8 * i));
  for (int i = 0; i < 8; ++i) bytes[8 + i] = uint8_t(bits >> (8 * i));
  size_t done = 0;
  // A stream may take fewer bytes than offered, so writing goes on from where it stopped. A result
  // of 0 counts as failure too, or the loop would never end.
  while (done < kStateSize) {
    const int64_t n = stream->write(stream, bytes + done, kStateSize - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Reads and checks the whole state before touching the gain, so a refused state leaves the current
// value as it was.
bool QVC_ABI stateLoad(const clap_plugin_t* p, const clap_istream_t* stream) {
  uint8_t bytes[kStateSize + 1];
  size_t got = 0;
  // One byte more than the state: a longer stream is not ours.
  while (got < sizeof bytes) {
    const int64_t n = stream->read(stream, bytes + got, sizeof bytes - got);
    // A negative result is a read error, while 0 is the regular end of the stream. A short result
    // only means another round.
    if (n < 0) return false;
    if (n == 0) break;
    got += size_t(n);
  }
  // A state cut to 15 bytes fails here, and so does one of 17, which fills the extra byte of the
  // buffer.
  if (got != kStateSize || std::memcmp(bytes, kStateMagic, 4) != 0) return false;
  uint32_t version = 0;
  for (int i = 0; i < 4; ++i) version |= uint32_t(bytes[4 + i]) << (8 * i);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(bytes[8 + i]) << (8 * i);
  double g = 0.0;
  std::memcpy(&g, &bits, 8);
  // The range is checked again because the bytes may hold any bit pattern. A NaN would pass the
  // two comparisons, hence the finite test.
  if (version != kStateVersion || !std::isfinite(g) || g < kMinGain || g > kMaxGain) return false;
  self(p)->gain.store(g, std::memory_order_relaxed);
  return true;
}
const clap_plugin_state_t kState = {stateSave, stateLoad};

uint32_t QVC_ABI latencyGet(const clap_plugin_t*) { return 0; }
const clap_plugin_latency_t kLatency = {latencyGet};
uint32_t QVC_ABI tailGet(const clap_plugin_t*) { return 0; }
const clap_plugin_tail_t kTail = {tailGet};

bool QVC_ABI presetLoad(const clap_plugin_t* p, uint32_t kind, const char* location, const char* key) {
  Fake* f = self(p);
  // The preset lives inside the plug-in, so a location is as wrong as an unknown key. The host is
  // told through on_error besides getting false.
  if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !key ||
      std::strcmp(key, qvtest::fake_clap::kPresetKey) != 0) {
    if (f->hostPresetLoad && f->hostPresetLoad->on_error)
      f->hostPresetLoad->on_error(f->host, kind, location, key, 0, "no such preset");
    return false;
  }
  // The gain is stored before the host is notified, so a host that reads the values from within
  // rescan already finds 0.5.
  f->gain.store(kPresetGain, std::memory_order_relaxed);
  if (f->hostParams && f->hostParams->rescan) f->hostParams->rescan(f->host, CLAP_PARAM_RESCAN_VALUES);
  if (f->hostPresetLoad && f->hostPresetLoad->loaded) f->hostPresetLoad->loaded(f->host, kind, location, key);
  return true;
}
const clap_plugin_preset_load_t kPresetLoad = {presetLoad};

// The stand-in for a panel drag: a gesture for the host and the new value.
void QVC_ABI driveEdit(const clap_plugin_t* p, double value) {
  Fake* f = self(p);
  f->gain.store(value, std::memory_order_relaxed);
  f->gestureValue.store(value, std::memory_order_relaxed);
  // The flag is set last: process may take it on the audio thread at once and must then find this
  // edit's value. The flush request after it lets the gesture reach a host that is not processing.
  f->gesturePending.store(true);
  if (f->hostParams && f->hostParams->request_flush) f->hostParams->request_flush(f->host);
}
const qvtest::fake_clap::drive_t kDrive = {driveEdit};

// ---- GUI -----------------------------------------------------------------------

#if defined(_WIN32)
constexpr const char* kApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kApi = CLAP_WINDOW_API_X11;
#endif

// Embedding through the platform's own window system is all that is offered; guiCreate uses the
// same test.
bool QVC_ABI guiSupported(const clap_plugin_t*, const char* api, bool floating) {
  return api && !floating && std::strcmp(api, kApi) == 0;
}
bool QVC_ABI guiPreferred(const clap_plugin_t*, const char** api, bool* floating) {
  if (api) *api = kApi;
  if (floating) *floating = false;
  return true;
}
// Only marks the GUI as created. The native window needs its parent and is made in guiSetParent. A
// second create without a destroy in between is refused.
bool QVC_ABI guiCreate(const clap_plugin_t* p, const char* api, bool floating) {
  Fake* f = self(p);
  if (f->guiCreated || !guiSupported(p, api, floating)) return false;
#if !defined(_WIN32)
  // Without the host's loop for our connection there is no way to run the window.
  if (!f->hostFds || !f->hostTimers) return false;
#endif
  f->guiCreated = true;
  return true;
}

// Gives back the timer, the descriptor and the window. Each handle is reset to its empty value, so
// the call does nothing when there is no window and may be repeated, as when guiDestroy is
// followed by pluginDestroy.
void closeWindow(Fake* f) {
  if (f->timer != CLAP_INVALID_ID && f->hostTimers) f->hostTimers->unregister_timer(f->host, f->timer);
  f->timer = CLAP_INVALID_ID;
#if defined(_WIN32)
  if (f->window) DestroyWindow(f->window);
  f->window = nullptr;
#else
  // The descriptor must leave the host's loop before XCloseDisplay closes it. Otherwise the host
  // would poll a closed descriptor, or one that has been given to something else since.
  if (f->fd >= 0 && f->hostFds) f->hostFds->unregister_fd(f->host, f->fd);
  f->fd = -1;
  // Needs the connection still open, so it comes before XCloseDisplay.
  if (f->window) XDestroyWindow(f->display, f->window);
  f->window = 0;
  if (f->display) XCloseDisplay(f->display);
  f->display = nullptr;
#endif
}

void QVC_ABI guiDestroy(const clap_plugin_t* p) {
  Fake* f = self(p);
  closeWindow(f);
  f->guiCreated = false;
}
bool QVC_ABI guiSetScale(const clap_plugin_t* p, double scale) {
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused as
  // well.
  if (!(scale >= 1.0 && scale <= 4.0)) return false;
  self(p)->scale = scale;
  return true;
}
// Gives the size at the current scale, rounded to whole pixels: a scale of 1.5 makes 200 by 100
// into 300 by 150. There is no size before guiCreate.
bool QVC_ABI guiGetSize(const clap_plugin_t* p, uint32_t* w, uint32_t* h) {
  Fake* f = self(p);
  if (!f->guiCreated || !w || !h) return false;
  *w = uint32_t(std::lround(kWidth * f->scale));
  *h = uint32_t(std::lround(kHeight * f->scale));
  return true;
}
bool QVC_ABI guiCanResize(const clap_plugin_t*) { return false; }
bool QVC_ABI guiHints(const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; }
bool QVC_ABI guiAdjust(const clap_plugin_t* p, uint32_t* w, uint32_t* h) { return guiGetSize(p, w, h); }
// The size is fixed, so setting it succeeds only for the size the window has anyway.
bool QVC_ABI guiSetSize(const clap_plugin_t* p, uint32_t w, uint32_t h) {
  uint32_t ow = 0, oh = 0;
  return guiGetSize(p, &ow, &oh) && ow == w && oh == h;
}

// A click in the window is an edit, as a click on a panel's switch would be.
constexpr double kClickGain = 0.25;

#if defined(_WIN32)
LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    // The pointer is still null for messages sent while CreateWindowExA runs, as guiSetParent
    // stores it only afterwards.
    if (auto* f = reinterpret_cast<Fake*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))) driveEdit(&f->plugin, kClickGain);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
#else
// Everything the connection has queued or waiting; level-triggered fd callbacks and the timer both come here.
void drainEvents(Fake* f) {
  // XPending also counts events that Xlib has already taken off the socket, for which the
  // descriptor would not signal again. The loop therefore runs until none are left.
  while (f->display && XPending(f->display)) {
    XEvent e;
    XNextEvent(f->display, &e);
    if (e.type == ButtonPress && e.xbutton.button == Button1) driveEdit(&f->plugin, kClickGain);
  }
}
#endif

// Makes the child window inside the host's and hooks it into the host's loop. The size is taken
// once, here, so a scale must be set before this call to have an effect on the window.
bool QVC_ABI guiSetParent(const clap_plugin_t* p, const clap_window_t* parent) {
  Fake* f = self(p);
  if (!f->guiCreated || !parent || !parent->api || std::strcmp(parent->api, kApi) != 0) return false;
  uint32_t w = 0, h = 0;
  guiGetSize(p, &w, &h);
#if defined(_WIN32)
  if (f->window || !parent->win32) return false;
  static const char* const kClass = "QvFakeClapChild";
  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);  // fails harmlessly when already registered
  // Created without WS_VISIBLE, so it stays hidden until guiShow.
  f->window = CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, int(w), int(h), static_cast<HWND>(parent->win32),
                              nullptr, wc.hInstance, nullptr);
  if (!f->window) return false;
  SetWindowLongPtrA(f->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(f));
#else
  if (f->display || !parent->x11) return false;
  // The plug-in opens a connection of its own and does not share the host's. The parent's id is
  // still usable on it, because X window ids are valid across the server.
  f->display = XOpenDisplay(nullptr);
  if (!f->display) return false;
  f->window = XCreateSimpleWindow(f->display, Window(parent->x11), 0, 0, w, h, 0, 0, 0);
  XSelectInput(f->display, f->window, ExposureMask | StructureNotifyMask | ButtonPressMask);
  // Requests wait in Xlib's buffer until they are flushed, and no loop of the plug-in's own would
  // send them.
  XFlush(f->display);
  f->fd = ConnectionNumber(f->display);
  // If the host refuses the descriptor, -1 keeps closeWindow from unregistering it. The window
  // still gets its events, later, from the timer.
  if (!f->hostFds->register_fd(f->host, f->fd, CLAP_POSIX_FD_READ)) f->fd = -1;
#endif
  if (f->hostTimers && !f->hostTimers->register_timer(f->host, kTimerPeriodMs, &f->timer))
    f->timer = CLAP_INVALID_ID;
  return true;
}
bool QVC_ABI guiSetTransient(const clap_plugin_t*, const clap_window_t*) { return false; }
void QVC_ABI guiSuggestTitle(const clap_plugin_t*, const char*) {}
bool QVC_ABI guiShow(const clap_plugin_t* p) {
  Fake* f = self(p);
  // Without a window there is nothing to show: guiSetParent must have succeeded first.
  if (!f->window) return false;
#if defined(_WIN32)
  ShowWindow(f->window, SW_SHOW);
#else
  XMapWindow(f->display, f->window);
  // Sends the map request now instead of at the next timer tick or event.
  XFlush(f->display);
#endif
  return true;
}
bool QVC_ABI guiHide(const clap_plugin_t* p) {
  Fake* f = self(p);
  if (!f->window) return false;
#if defined(_WIN32)
  ShowWindow(f->window, SW_HIDE);
#else
  XUnmapWindow(f->display, f->window);
  XFlush(f->display);
#endif
  return true;
}
// Filled by position, so the order must stay that of the fields in clap_plugin_gui_t.
const clap_plugin_gui_t kGui = {guiSupported, guiPreferred, guiCreate,  guiDestroy,      guiSetScale,
                                guiGetSize,   guiCanResize, guiHints,   guiAdjust,       guiSetSize,
                                guiSetParent, guiSetTransient, guiSuggestTitle, guiShow, guiHide};

// The regular tick. On Linux it drains the connection; on Windows it has nothing more to do, as
// messages reach windowProc through the host's own message loop.
void QVC_ABI onTimer(const clap_plugin_t* p, clap_id id) {
  Fake* f = self(p);
  if (id != f->timer) return f->log(CLAP_LOG_HOST_MISBEHAVING, "a timer that is not ours");
#if !defined(_WIN32)
  // Xlib may have read events off the socket while sending: the descriptor then stays quiet.
  drainEvents(f);
#endif
}
const clap_plugin_timer_support_t kTimerSupport = {onTimer};

#if !defined(_WIN32)
// Level-triggered: everything waiting on the connection is read here.
void QVC_ABI onFd(const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) {
  Fake* f = self(p);
  // A descriptor that is not the window's is ignored, which also covers a call after closeWindow
  // has set fd to -1.
  if (fd == f->fd) drainEvents(f);
}
const clap_plugin_posix_fd_support_t kFdSupport = {onFd};
#endif

// ---- the plug-in record ----------------------------------------------------------

template <typename T>
const T* hostExtension(const clap_host_t* host, const char* id) {
  return host->get_extension ? static_cast<const T*>(host->get_extension(host, id)) : nullptr;
}

// Looks up the host's extensions here and not in factoryCreate, since CLAP lets a plug-in query
// them from init on. Init succeeds even when the host offers none.
bool QVC_ABI pluginInit(const clap_plugin_t* p) {
  Fake* f = self(p);
  const clap_host_t* h = f->host;
  f->hostParams = hostExtension<clap_host_params_t>(h, CLAP_EXT_PARAMS);
  f->hostState = hostExtension<clap_host_state_t>(h, CLAP_EXT_STATE);
  f->hostLog = hostExtension<clap_host_log_t>(h, CLAP_EXT_LOG);
  f->hostTimers = hostExtension<clap_host_timer_support_t>(h, CLAP_EXT_TIMER_SUPPORT);
  f->hostFds = hostExtension<clap_host_posix_fd_support_t>(h, CLAP_EXT_POSIX_FD_SUPPORT);
  f->hostPresetLoad = hostExtension<clap_host_preset_load_t>(h, CLAP_EXT_PRESET_LOAD);
  f->threadCheck = hostExtension<clap_host_thread_check_t>(h, CLAP_EXT_THREAD_CHECK);
  f->log(CLAP_LOG_INFO, "init");
  return true;
}

// The record p points to is part of the Fake, so neither may be used after this. The window goes
// first because closing it still needs the host pointers.
void QVC_ABI pluginDestroy(const clap_plugin_t* p) {
  Fake* f = self(p);
  closeWindow(f);  // a host may destroy the plug-in with its window still open
  delete f;
}

bool QVC_ABI pluginActivate(const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames) {
  // The negated comparison refuses a NaN rate along with zero and negative ones.
  if (!(rate > 0.0) || minFrames < 1 || maxFrames < minFrames) return false;
  self(p)->active = true;
  return true;
}
void QVC_ABI pluginDeactivate(const clap_plugin_t* p) { self(p)->active = false; }
bool QVC_ABI pluginStart(const clap_plugin_t*) { return true; }
void QVC_ABI pluginStop(const clap_plugin_t*) {}
void QVC_ABI pluginReset(const clap_plugin_t*) {}

// Applies the gain in stretches between events. With 64 frames and changes at 10 and 63, the
// stretches are 0 to 9, 10 to 62 and frame 63 alone. A block without events is one stretch.
clap_process_status QVC_ABI pluginProcess(const clap_plugin_t* p, const clap_process_t* process) {
  Fake* f = self(p);
  if (!process || process->audio_inputs_count != 1 || process->audio_outputs_count != 1) return CLAP_PROCESS_ERROR;
  const clap_audio_buffer_t& in = process->audio_inputs[0];
  clap_audio_buffer_t& out = process->audio_outputs[0];
  // With unequal channel counts only those present on both sides are processed.
  const uint32_t channels = in.channel_count < out.channel_count ? in.channel_count : out.channel_count;
  // Double is used only if both sides have it; otherwise both must have float buffers.
  const bool doubles = in.data64 && out.data64;
  if (!doubles && !(in.data32 && out.data32)) return CLAP_PROCESS_ERROR;
  const clap_input_events_t* events = process->in_events;
  const uint32_t count = events ? events->size(events) : 0;
  uint32_t next = 0;
  uint32_t from = 0;
  bool changed = false;
  // Each block is split at the value events' frames.
  while (from < process->frames_count) {
    uint32_t to = process->frames_count;
    for (; next < count; ++next) {
      const clap_event_header_t* e = events->get(events, next);
      // Events due by the start of the stretch are applied, several at one frame in list order.
      // The first later one ends the stretch and stays for the next round. As its time is greater
      // than `from`, the block always moves forward, and a time beyond the block is cut to its
      // end.
      if (e->time > from) {
        to = e->time < to ? e->time : to;
        break;
      }
      double v = 0.0;
      if (gainOf(e, &v)) f->gain.store(v, std::memory_order_relaxed), changed = true;
    }
    // Read once for the stretch, so an edit from the main thread takes effect at the next stretch
    // and not between two samples or channels.
    const double g = f->gain.load(std::memory_order_relaxed);
    if (doubles)
      applyGain(in.data64, out.data64, channels, from, to, g);
    else
      applyGain(in.data32, out.data32, channels, from, to, g);
    from = to;
  }
  // No channel is claimed to be constant, whatever the host left in the mask.
  out.constant_mask = 0;
  pushGesture(f, process->out_events);
  // What a panel shows is brought up to date on the main thread.
  if (changed && f->host->request_callback) f->host->request_callback(f->host);
  return CLAP_PROCESS_CONTINUE;
}

const void* QVC_ABI pluginExtension(const clap_plugin_t*, const char* id) {
  if (!id) return nullptr;
  struct Entry {
    const char* id;
    const void* record;
  };
  // Static, so the records stay valid for as long as the module is loaded. The two preset-load ids
  // share one record, so hosts asking by either find it.
  static const Entry kExtensions[] = {
      {CLAP_EXT_AUDIO_PORTS, &kAudioPorts},   {CLAP_EXT_PARAMS, &kParams},
      {CLAP_EXT_STATE, &kState},              {CLAP_EXT_LATENCY, &kLatency},
      {CLAP_EXT_TAIL, &kTail},                {CLAP_EXT_GUI, &kGui},
      {CLAP_EXT_TIMER_SUPPORT, &kTimerSupport}, {CLAP_EXT_PRESET_LOAD, &kPresetLoad},
      {CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad}, {qvtest::fake_clap::kDriveId, &kDrive},
#if !defined(_WIN32)
      {CLAP_EXT_POSIX_FD_SUPPORT, &kFdSupport},
#endif
  };
  for (const Entry& e : kExtensions)
    if (std::strcmp(e.id, id) == 0) return e.record;
  return nullptr;
}

void QVC_ABI pluginOnMainThread(const clap_plugin_t* p) { self(p)->log(CLAP_LOG_DEBUG, "on main thread"); }

// ---- factories -------------------------------------------------------------------

uint32_t QVC_ABI factoryCount(const clap_plugin_factory_t*) { return 1; }
const clap_plugin_descriptor_t* QVC_ABI factoryDescriptor(const clap_plugin_factory_t*, uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
// Refuses a missing host, an incompatible one and an unknown id before allocating. It does not
// call the host; that begins in init.
const clap_plugin_t* QVC_ABI factoryCreate(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
  if (!host || !id || !clap_version_is_compatible(host->clap_version) || std::strcmp(id, kDescriptor.id) != 0)
    return nullptr;
  // The nothrow form gives null instead of an exception, which must not pass through the C
  // interface to the host.
  Fake* f = new (std::nothrow) Fake;
  if (!f) return nullptr;
  f->host = host;
  // Filled by position; the second field is plugin_data, from which self() gets back to the Fake.
  f->plugin = {&kDescriptor,     f,           pluginInit,  pluginDestroy,   pluginActivate,     pluginDeactivate,
               pluginStart,      pluginStop,  pluginReset, pluginProcess,   pluginExtension,    pluginOnMainThread};
  return &f->plugin;
}
const clap_plugin_factory_t kPluginFactory = {factoryCount, factoryDescriptor, factoryCreate};

const clap_preset_discovery_provider_descriptor_t kProviderDescriptor = {
    CLAP_VERSION, qvtest::fake_clap::kProviderId, "Fake Gain presets", "Quarnsound"};

// Built like Fake: the host holds a pointer to record, and provider_data leads back to the object,
// which providerDestroy frees.
struct Provider {
  clap_preset_discovery_provider_t record{};
  const clap_preset_discovery_indexer_t* indexer = nullptr;
};

// Declares the plug-in itself as the single place with presets, which has no path. The indexer's
// answer becomes the result of init.
bool QVC_ABI providerInit(const clap_preset_discovery_provider_t* p) {
  const auto* self = static_cast<const Provider*>(p->provider_data);
  clap_preset_discovery_location_t location{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory",
                                            CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
  return self->indexer->declare_location(self->indexer, &location);
}
void QVC_ABI providerDestroy(const clap_preset_discovery_provider_t* p) {
  delete static_cast<Provider*>(p->provider_data);
}
bool QVC_ABI providerMetadata(const clap_preset_discovery_provider_t*, uint32_t kind, const char* location,
                              const clap_preset_discovery_metadata_receiver_t* receiver) {
  if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver) return false;
  // A false answer means that the receiver wants nothing further. That is not a failure to read
  // the preset, so the result is still true.
  if (!receiver->begin_preset(receiver, qvtest::fake_clap::kPresetName, qvtest::fake_clap::kPresetKey)) return true;
  const clap_universal_plugin_id_t id{"clap", kDescriptor.id};
  receiver->add_plugin_id(receiver, &id);
  receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
  return true;
}
const void* QVC_ABI providerExtension(const clap_preset_discovery_provider_t*, const char*) { return nullptr; }

uint32_t QVC_ABI discoveryCount(const clap_preset_discovery_factory_t*) { return 1; }
const clap_preset_discovery_provider_descriptor_t* QVC_ABI discoveryDescriptor(const clap_preset_discovery_factory_t*,
                                                                             uint32_t index) {
  return index == 0 ? &kProviderDescriptor : nullptr;
}
// Keeps the indexer without calling it; the location is declared in providerInit.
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

// ---- entry -----------------------------------------------------------------------

std::mutex entryLock;
int entryCount = 0;

bool QVC_ABI entryInit(const char* path) {
  std::lock_guard<std::mutex> lock(entryLock);
  if (!path) return false;
  ++entryCount;
  return true;
}
void QVC_ABI entryDeinit() {
  std::lock_guard<std::mutex> lock(entryLock);
  // A deinit without a matching init leaves the count at 0.
  if (entryCount > 0) --entryCount;
}
// Both preset discovery ids lead to one factory, so a host that knows only the compat id is served
// too.
const void* QVC_ABI entryFactory(const char* id) {
  if (!id) return nullptr;
  if (std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0) return &kPluginFactory;
  if (std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
      std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
    return &kDiscoveryFactory;
  return nullptr;
}

}  // namespace

// The one symbol a host looks up. Written directly after extern "C", the constant has external
// linkage, which a const at namespace scope would otherwise lack, and the visibility attribute
// keeps it exported when symbols are hidden by default.
extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {CLAP_VERSION, entryInit,
                                                                                        entryDeinit, entryFactory};
