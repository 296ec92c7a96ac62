/*
 * Plays the host's side of the CLAP plug-in interface, so that tests can drive a plug-in and see
 * how it behaves. A Module opens the library and its entry point, a Host supplies the callbacks,
 * and an Instance creates a plug-in from both and takes it through activation, processing, state
 * and its window. The C callbacks find their C++ object through the context pointer in each struct
 * and largely record what they are told. Module and Host must outlive the Instance, whose
 * destructor still calls the plug-in. Preset indexing needs only the discovery factory of a loaded
 * module.
 */
#include "tests/support/clap_host.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <poll.h>
#endif

namespace qvtest::clap {

// ---- module ------------------------------------------------------------------

Module::~Module() { unload(); }

// Drops a module loaded earlier, then opens the library, finds clap_entry, checks it and
// initialises it. A failure puts its reason in error and leaves nothing loaded.
bool Module::load(const std::string& path) {
  unload();
#if defined(_WIN32)
  handle_ = LoadLibraryA(path.c_str());
  if (!handle_) return error = "LoadLibrary failed", false;
  entry_ = reinterpret_cast<const clap_plugin_entry_t*>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), "clap_entry")));
#else
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
  // the plug-in's symbols from serving other libraries.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return error = dlerror(), false;
  entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
#endif
  if (!entry_) return error = "clap_entry missing", unload(), false;
  // entry_ is cleared before unload() because unload() calls deinit whenever entry_ is set, and
  // here init has not run. The failed init below is handled the same way.
  if (!clap_version_is_compatible(entry_->clap_version) || !entry_->init || !entry_->deinit || !entry_->get_factory)
    return error = "clap_entry unusable", entry_ = nullptr, unload(), false;
  if (!entry_->init(path.c_str())) return error = "init answered false", entry_ = nullptr, unload(), false;
  return true;
}

// deinit has to run while the library is still mapped, as its code lives there. Both members end
// up null, so a second call does nothing.
void Module::unload() {
  if (entry_) entry_->deinit();
  entry_ = nullptr;
  if (!handle_) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
  handle_ = nullptr;
}

// After load() returns, entry_ is set only if init succeeded, so the factory is not asked of an
// uninitialised module. Null means no module, or one without this factory.
const clap_plugin_factory_t* Module::pluginFactory() const {
  return entry_ ? static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID)) : nullptr;
}

// compatId asks under the older compatibility id, so a test can check that the plug-in answers to
// both.
const clap_preset_discovery_factory_t* Module::presetDiscoveryFactory(bool compatId) const {
  if (!entry_) return nullptr;
  return static_cast<const clap_preset_discovery_factory_t*>(
      entry_->get_factory(compatId ? CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT : CLAP_PRESET_DISCOVERY_FACTORY_ID));
}

// A null descriptor is kept in the list, so positions match the factory's indices and a caller has
// to check each entry.
std::vector<const clap_plugin_descriptor_t*> Module::descriptors() const {
  std::vector<const clap_plugin_descriptor_t*> out;
  const clap_plugin_factory_t* f = pluginFactory();
  if (!f) return out;
  for (uint32_t i = 0, n = f->get_plugin_count(f); i < n; ++i) out.push_back(f->get_plugin_descriptor(f, i));
  return out;
}

// The feature list is an array of strings ended by a null pointer; a null array counts as empty.
std::vector<std::string> features(const clap_plugin_descriptor_t& d) {
  std::vector<std::string> out;
  for (const char* const* f = d.features; f && *f; ++f) out.emplace_back(*f);
  return out;
}

// ---- events ------------------------------------------------------------------

InputEvents::InputEvents() : list_{this, size, get} {}

// Delegates to the default constructor first, so that the C list is bound to this object before
// any event goes in.
InputEvents::InputEvents(const std::vector<ParamChange>& changes) : InputEvents() {
  for (const ParamChange& c : changes) addValue(c);
}

void InputEvents::addValue(const ParamChange& c) {
  clap_event_param_value_t e{};
  e.header = {sizeof e, c.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
  e.param_id = c.id;
  // -1 is CLAP's wildcard: the change concerns the parameter as a whole, not one note, port,
  // channel or key.
  e.note_id = -1;
  e.port_index = e.channel = e.key = -1;
  e.value = c.value;
  addRaw(e.header);
}

// Copies event.size bytes from the header's address, so events of different types and lengths fit
// in one list. The header must therefore be the start of a complete event whose size field is
// right.
void InputEvents::addRaw(const clap_event_header_t& event) {
  const auto* p = reinterpret_cast<const uint8_t*>(&event);
  std::vector<uint8_t> bytes(p, p + event.size);
  // After every event of the same time or earlier: the order added stays within a frame.
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time, [](uint32_t t, const std::vector<uint8_t>& e) {
    // With events at 0, 10 and 10, a new one at 10 goes last and one at 5 goes between 0 and the
    // first 10. CLAP wants input events sorted by time.
    return t < reinterpret_cast<const clap_event_header_t*>(e.data())->time;
  });
  events_.insert(at, std::move(bytes));
}

// ctx was set to the address of the InputEvents when it was built, so the list is usable only
// while that object stays alive at that address.
uint32_t QVC_ABI InputEvents::size(const clap_input_events_t* list) {
  return uint32_t(static_cast<const InputEvents*>(list->ctx)->events_.size());
}

const clap_event_header_t* QVC_ABI InputEvents::get(const clap_input_events_t* list, uint32_t index) {
  const auto* self = static_cast<const InputEvents*>(list->ctx);
  // Asking past the end gives null, not a read outside the vector.
  if (index >= self->events_.size()) return nullptr;
  // The pointer leads into the stored bytes and is good until the list is changed.
  return reinterpret_cast<const clap_event_header_t*>(self->events_[index].data());
}

OutputEvents::OutputEvents() : list_{this, tryPush} {}

// Keeps a shortened record of each event, with the parameter id and value where the type has them;
// other events keep an invalid id and 0.0. A false answer means the event was malformed and was
// not stored.
bool QVC_ABI OutputEvents::tryPush(const clap_output_events_t* list, const clap_event_header_t* e) {
  auto* self = static_cast<OutputEvents*>(list->ctx);
  if (!e || e->size < sizeof(clap_event_header_t)) return false;
  // A time earlier than the previous one, such as 3 after 5, sets a flag for the test to look at;
  // the event is still accepted.
  if (!self->events.empty() && e->time < self->events.back().time) self->outOfOrder = true;
  OutputEvent out{e->type, e->time, CLAP_INVALID_ID, 0.0};
  // Type numbers have their meaning only within an event space, so the payload is read for core
  // events alone. The size checks keep a truncated event from being read beyond its end.
  if (e->space_id == CLAP_CORE_EVENT_SPACE_ID) {
    if (e->type == CLAP_EVENT_PARAM_VALUE && e->size >= sizeof(clap_event_param_value_t)) {
      const auto* v = reinterpret_cast<const clap_event_param_value_t*>(e);
      out.id = v->param_id;
      out.value = v->value;
    } else if ((e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END) &&
               e->size >= sizeof(clap_event_param_gesture_t)) {
      out.id = reinterpret_cast<const clap_event_param_gesture_t*>(e)->param_id;
    }
  }
  self->events.push_back(out);
  return true;
}

// ---- streams -----------------------------------------------------------------

MemoryInStream::MemoryInStream(std::vector<uint8_t> b, size_t chunk, size_t failAt)
    : bytes(std::move(b)), chunk(chunk), failAt(failAt), stream_{this, read} {}

// Hands out at most chunk bytes a call, so the plug-in must loop: 10 bytes with a chunk of 4
// arrive as 4, 4 and 2, then 0 for the end. With failAt 6 the first call gives 4 and the second,
// which would reach 8, gives -1.
int64_t QVC_ABI MemoryInStream::read(const clap_istream_t* stream, void* buffer, uint64_t size) {
  auto* self = static_cast<MemoryInStream*>(stream->ctx);
  ++self->reads;
  // Capping the position keeps the unsigned subtraction from wrapping when it lies beyond the
  // data.
  const size_t left = self->bytes.size() - std::min(self->position, self->bytes.size());
  const size_t n = size_t(std::min<uint64_t>({size, left, self->chunk}));
  // The second half covers failAt equal to the data's length: all the bytes are delivered, and the
  // call that would report the end answers -1 instead of 0. A failed read does not move the
  // position.
  if (self->position + n > self->failAt || (n == 0 && self->position >= self->failAt)) return -1;
  if (n) std::memcpy(buffer, self->bytes.data() + self->position, n);
  self->position += n;
  return int64_t(n);
}

MemoryOutStream::MemoryOutStream(size_t chunk, size_t failAt) : chunk(chunk), failAt(failAt), stream_{this, write} {}

// Accepts at most chunk bytes a call and says how many, so the plug-in has to go on with the rest.
// A write that would take the total past failAt stores nothing and gives -1; earlier bytes remain.
int64_t QVC_ABI MemoryOutStream::write(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
  auto* self = static_cast<MemoryOutStream*>(stream->ctx);
  const size_t n = size_t(std::min<uint64_t>(size, self->chunk));
  if (self->bytes.size() + n > self->failAt) return -1;
  const auto* p = static_cast<const uint8_t*>(buffer);
  self->bytes.insert(self->bytes.end(), p, p + n);
  return int64_t(n);
}

// ---- host --------------------------------------------------------------------

uint64_t Host::nowMs() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, so timer due times stay
  // comparable.
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Counts host calls made before the Instance starts the plug-in's init, when CLAP does not yet
// allow them.
void Host::count(const char* what) {
  if (!initStarted) ++callsBeforeInit;
  (void)what;
}

// Records a call from the wrong thread instead of failing at once, since it may come from a thread
// the test does not run itself.
void Host::mainThreadOnly() {
  if (std::this_thread::get_id() != mainThread) ++offMainThreadCalls;
}

// The host's callbacks, each finding its Host through host_data.
struct HostCallbacks {
  static Host& of(const clap_host_t* h) { return *static_cast<Host*>(h->host_data); }

  static const void* QVC_ABI getExtension(const clap_host_t* h, const char* id);
  static void QVC_ABI requestRestart(const clap_host_t* h) { of(h).count("restart"), ++of(h).restartRequests; }
  static void QVC_ABI requestProcess(const clap_host_t* h) { of(h).count("process"), ++of(h).processRequests; }
  static void QVC_ABI requestCallback(const clap_host_t* h) {
    of(h).count("callback");
    ++of(h).callbackRequests;
    // Only marks the request; Instance::runLoop makes the call later on its own thread. Several
    // requests before that turn lead to one on_main_thread call, though each is counted.
    of(h).callbackPending = true;
  }

  static bool QVC_ABI isMainThread(const clap_host_t* h) { return std::this_thread::get_id() == of(h).mainThread; }
  // Every thread but the main one passes for an audio thread, so a test that processes on the main
  // thread gets false here.
  static bool QVC_ABI isAudioThread(const clap_host_t* h) { return std::this_thread::get_id() != of(h).mainThread; }
  static void QVC_ABI log(const clap_host_t* h, clap_log_severity s, const char* msg) {
    of(h).logs.push_back({s, msg ? msg : ""});
  }

  static void QVC_ABI paramsRescan(const clap_host_t* h, clap_param_rescan_flags f) {
    of(h).mainThreadOnly();
    of(h).paramRescans.push_back(f);
  }
  static void QVC_ABI paramsClear(const clap_host_t* h, clap_id id, clap_param_clear_flags f) {
    of(h).mainThreadOnly();
    of(h).paramClears.push_back({id, f});
  }
  // The request is only counted. A test that wants the flush calls Instance::flush itself.
  static void QVC_ABI paramsRequestFlush(const clap_host_t* h) { ++of(h).flushRequests; }

  static void QVC_ABI markDirty(const clap_host_t* h) { of(h).mainThreadOnly(), ++of(h).dirtyMarks; }
  static void QVC_ABI latencyChanged(const clap_host_t* h) { ++of(h).latencyChanges; }
  static void QVC_ABI tailChanged(const clap_host_t* h) { ++of(h).tailChanges; }
  static bool QVC_ABI portsFlagSupported(const clap_host_t*, uint32_t) { return true; }
  static void QVC_ABI portsRescan(const clap_host_t* h, uint32_t) { of(h).mainThreadOnly(), ++of(h).portRescans; }

  static void QVC_ABI guiHintsChanged(const clap_host_t*) {}
  // Nothing is resized here: the wished size is recorded, and acceptResize decides what the
  // plug-in is told.
  static bool QVC_ABI guiRequestResize(const clap_host_t* h, uint32_t w, uint32_t hgt) {
    of(h).resizeRequests.push_back({w, hgt});
    return of(h).acceptResize;
  }
  static bool QVC_ABI guiRequestShow(const clap_host_t* h) { return ++of(h).showRequests, true; }
  static bool QVC_ABI guiRequestHide(const clap_host_t* h) { return ++of(h).hideRequests, true; }
  static void QVC_ABI guiClosed(const clap_host_t* h, bool) { ++of(h).closedReports; }

  // The period is at least 10 ms, so a timer asked for every 1 ms runs every 10. Ids come from a
  // running counter, which keeps a removed timer's id from going straight to the next one.
  static bool QVC_ABI registerTimer(const clap_host_t* h, uint32_t period, clap_id* id) {
    Host& host = of(h);
    host.mainThreadOnly();
    if (!id) return false;
    // Very short periods are lengthened, as hosts may.
    const uint32_t p = std::max<uint32_t>(period, 10);
    *id = host.nextTimer_++;
    // The first call falls due one full period after registration, and runLoop sets each later due
    // time.
    host.timers.push_back({*id, p, Host::nowMs() + p});
    ++host.timerRegistrations;
    return true;
  }
  // An id that is not registered, for instance one removed twice, is counted as a bad
  // unregistration and answered with false.
  static bool QVC_ABI unregisterTimer(const clap_host_t* h, clap_id id) {
    Host& host = of(h);
    host.mainThreadOnly();
    auto it = std::find_if(host.timers.begin(), host.timers.end(), [&](const Timer& t) { return t.id == id; });
    if (it == host.timers.end()) return ++host.badUnregistrations, false;
    host.timers.erase(it);
    return true;
  }
  // A negative descriptor or one already registered is refused, so each appears at most once in
  // fds and the lookups by number are unambiguous.
  static bool QVC_ABI registerFd(const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
    Host& host = of(h);
    host.mainThreadOnly();
    if (fd < 0 || std::any_of(host.fds.begin(), host.fds.end(), [&](const Fd& f) { return f.fd == fd; }))
      return false;
    host.fds.push_back({fd, flags});
    ++host.fdRegistrations;
    return true;
  }
  // Replaces the whole set of flags and does not add to it; runLoop picks the new set up when it
  // next builds its poll list.
  static bool QVC_ABI modifyFd(const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
    Host& host = of(h);
    host.mainThreadOnly();
    for (Fd& f : host.fds)
      if (f.fd == fd) return f.flags = flags, true;
    return false;
  }
  static bool QVC_ABI unregisterFd(const clap_host_t* h, int fd) {
    Host& host = of(h);
    host.mainThreadOnly();
    auto it = std::find_if(host.fds.begin(), host.fds.end(), [&](const Fd& f) { return f.fd == fd; });
    if (it == host.fds.end()) return ++host.badUnregistrations, false;
    host.fds.erase(it);
    return true;
  }

  // Failures and successes share one list in order of arrival, told apart by the first member:
  // false here, true in presetLoaded. The system error number is not kept.
  static void QVC_ABI presetError(const clap_host_t* h, uint32_t kind, const char* location, const char* key,
                                  int32_t, const char* msg) {
    of(h).presetReports.push_back({false, kind, location ? location : "", key ? key : "", msg ? msg : ""});
  }
  static void QVC_ABI presetLoaded(const clap_host_t* h, uint32_t kind, const char* location, const char* key) {
    of(h).presetReports.push_back({true, kind, location ? location : "", key ? key : "", ""});
  }
};

namespace {
// These tables have static storage, so a plug-in may hold on to a pointer for its whole life. They
// are filled by position and must follow the member order of the CLAP structs.
const clap_host_thread_check_t kThreadCheck = {HostCallbacks::isMainThread, HostCallbacks::isAudioThread};
const clap_host_log_t kLog = {HostCallbacks::log};
const clap_host_params_t kParams = {HostCallbacks::paramsRescan, HostCallbacks::paramsClear,
                                    HostCallbacks::paramsRequestFlush};
const clap_host_state_t kState = {HostCallbacks::markDirty};
const clap_host_gui_t kGui = {HostCallbacks::guiHintsChanged, HostCallbacks::guiRequestResize,
                              HostCallbacks::guiRequestShow, HostCallbacks::guiRequestHide, HostCallbacks::guiClosed};
const clap_host_timer_support_t kTimers = {HostCallbacks::registerTimer, HostCallbacks::unregisterTimer};
const clap_host_posix_fd_support_t kFds = {HostCallbacks::registerFd, HostCallbacks::modifyFd,
                                           HostCallbacks::unregisterFd};
const clap_host_latency_t kLatency = {HostCallbacks::latencyChanged};
const clap_host_tail_t kTail = {HostCallbacks::tailChanged};
const clap_host_audio_ports_t kAudioPorts = {HostCallbacks::portsFlagSupported, HostCallbacks::portsRescan};
const clap_host_preset_load_t kPresetLoad = {HostCallbacks::presetError, HostCallbacks::presetLoaded};
}  // namespace

// Each query is recorded, even for an extension that is unknown or switched off. The offer flags
// let a test take one extension away and see how the plug-in copes without it.
const void* QVC_ABI HostCallbacks::getExtension(const clap_host_t* h, const char* id) {
  Host& host = of(h);
  host.count("get_extension");
  if (!id) return nullptr;
  host.extensionQueries.emplace_back(id);
  const std::string s = id;
  if (s == CLAP_EXT_THREAD_CHECK) return host.offerThreadCheck ? &kThreadCheck : nullptr;
  if (s == CLAP_EXT_LOG) return host.offerLog ? &kLog : nullptr;
  if (s == CLAP_EXT_PARAMS) return host.offerParams ? &kParams : nullptr;
  if (s == CLAP_EXT_STATE) return host.offerState ? &kState : nullptr;
  if (s == CLAP_EXT_GUI) return host.offerGui ? &kGui : nullptr;
  if (s == CLAP_EXT_TIMER_SUPPORT) return host.offerTimers ? &kTimers : nullptr;
  if (s == CLAP_EXT_POSIX_FD_SUPPORT) return host.offerFds ? &kFds : nullptr;
  if (s == CLAP_EXT_LATENCY) return host.offerLatency ? &kLatency : nullptr;
  if (s == CLAP_EXT_TAIL) return host.offerTail ? &kTail : nullptr;
  if (s == CLAP_EXT_AUDIO_PORTS) return host.offerAudioPorts ? &kAudioPorts : nullptr;
  // The current and the older id lead to the same table, so the plug-in may ask for either.
  if (s == CLAP_EXT_PRESET_LOAD || s == CLAP_EXT_PRESET_LOAD_COMPAT) return host.offerPresetLoad ? &kPresetLoad : nullptr;
  return nullptr;
}

// The thread that builds the Host becomes the main thread for all later thread checks.
Host::Host() : mainThread(std::this_thread::get_id()) {
  // host_data holds this object's address, which the callbacks turn back into a Host, so the Host
  // must stay in place while a plug-in holds the record.
  host_ = {CLAP_VERSION,
           this,
           "qv test host",
           "Quarnsound",
           "",
           "1.0",
           HostCallbacks::getExtension,
           HostCallbacks::requestRestart,
           HostCallbacks::requestProcess,
           HostCallbacks::requestCallback};
}

// ---- instance ----------------------------------------------------------------

Instance::Instance(Module& module, Host& host, const std::string& id) : module_(module), host_(host) {
  const clap_plugin_factory_t* f = module.pluginFactory();
  if (!f) return;
  std::string which = id;
  // An empty id picks the first plug-in the factory lists.
  if (which.empty()) {
    const auto all = module.descriptors();
    if (all.empty() || !all[0]) return;
    which = all[0]->id;
  }
  const clap_plugin_t* p = f->create_plugin(f, host.record(), which.c_str());
  if (!p) return;
  // Set just before init, because a plug-in may call its host from init on, but not while it is
  // being created.
  host.initStarted = true;
  if (!p->init(p)) {
    // A plug-in whose init fails must still be destroyed. plugin_ stays null, which is how a
    // failed construction shows, as the constructor throws nothing for it.
    p->destroy(p);
    return;
  }
  plugin_ = p;
}

// Undoes the states in reverse order: window, processing, activation, then the plug-in. With
// closeGuiFirst off, the plug-in is destroyed with its window still open, and the test sees
// whether it cleans up by itself.
Instance::~Instance() {
  if (!plugin_) return;
  if (guiCreated_ && closeGuiFirst) closeGui();
  if (processing_) stopProcessing();
  if (active_) deactivate();
  plugin_->destroy(plugin_);
}

// A second activation without a deactivate() between is refused here and does not reach the
// plug-in.
bool Instance::activate(double rate, uint32_t minFrames, uint32_t maxFrames) {
  if (!plugin_ || active_) return false;
  active_ = plugin_->activate(plugin_, rate, minFrames, maxFrames);
  return active_;
}

// CLAP wants processing stopped before deactivation, so a caller may skip stopProcessing().
// Without an active plug-in nothing happens.
void Instance::deactivate() {
  if (!active_) return;
  if (processing_) stopProcessing();
  plugin_->deactivate(plugin_);
  active_ = false;
}

// Possible only between activate() and deactivate(). The plug-in may refuse, and then the instance
// counts as not processing.
bool Instance::startProcessing() {
  if (!active_ || processing_) return false;
  processing_ = plugin_->start_processing(plugin_);
  return processing_;
}

void Instance::stopProcessing() {
  if (!processing_) return;
  plugin_->stop_processing(plugin_);
  processing_ = false;
}

// Runs one block through a single input and a single output port with the same number of channels.
// Each array must hold channels pointers to at least frames samples.
template <typename T>
clap_process_status Instance::process(T** in, T** out, uint32_t channels, uint32_t frames, const InputEvents& events,
                                      OutputEvents* outEvents, int64_t steadyTime) {
  clap_audio_buffer_t inBuffer{}, outBuffer{};
  inBuffer.channel_count = outBuffer.channel_count = channels;
  // The sample size picks the 32-bit or the 64-bit pointers. The others stay null, and that is how
  // the plug-in tells which format it was given.
  if constexpr (sizeof(T) == sizeof(float)) {
    inBuffer.data32 = reinterpret_cast<float**>(in);
    outBuffer.data32 = reinterpret_cast<float**>(out);
  } else {
    inBuffer.data64 = reinterpret_cast<double**>(in);
    outBuffer.data64 = reinterpret_cast<double**>(out);
  }
  outBuffer.constant_mask = ~uint64_t(0);  // what a host leaves there means nothing
  // Takes the output events when the caller does not want them, so the plug-in still gets a
  // working list.
  OutputEvents ignored;
  clap_process_t p{};
  p.steady_time = steadyTime;
  p.frames_count = frames;
  p.transport = nullptr;
  p.audio_inputs = &inBuffer;
  p.audio_outputs = &outBuffer;
  p.audio_inputs_count = p.audio_outputs_count = 1;
  p.in_events = events.list();
  p.out_events = (outEvents ? outEvents : &ignored)->list();
  const clap_process_status status = plugin_->process(plugin_, &p);
  // Keeps what the plug-in left in the mask, so a test can see whether it was overwritten and
  // which channels were declared constant.
  lastConstantMask = outBuffer.constant_mask;
  return status;
}
// The template's body is in this source file, so other files can link only to the two versions
// made here.
template clap_process_status Instance::process<float>(float**, float**, uint32_t, uint32_t, const InputEvents&,
                                                      OutputEvents*, int64_t);
template clap_process_status Instance::process<double>(double**, double**, uint32_t, uint32_t, const InputEvents&,
                                                       OutputEvents*, int64_t);

// Hands over parameter changes without processing audio. If the plug-in has no parameter
// extension, the events are silently dropped.
void Instance::flush(const InputEvents& events, OutputEvents* outEvents) {
  const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  if (!params || !params->flush) return;
  OutputEvents ignored;
  params->flush(plugin_, events.list(), (outEvents ? outEvents : &ignored)->list());
}

uint32_t Instance::paramCount() const {
  const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  return params ? params->count(plugin_) : 0;
}

bool Instance::paramInfo(uint32_t index, clap_param_info_t& info) const {
  const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  return params && params->get_info(plugin_, index, &info);
}

bool Instance::paramValue(clap_id id, double& value) const {
  const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  return params && params->get_value(plugin_, id, &value);
}

// Fails if the plug-in refuses or leaves no zero byte within the buffer; text is changed only on
// success.
bool Instance::valueToText(clap_id id, double value, std::string& text) const {
  const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  char buffer[CLAP_NAME_SIZE];
  std::memset(buffer, 0x7F, sizeof buffer);  // a missing terminator shows
  if (!params || !params->value_to_text(plugin_, id, value, buffer, sizeof buffer)) return false;
  if (!std::memchr(buffer, 0, sizeof buffer)) return false;
  text = buffer;
  return true;
}

bool Instance::textToValue(clap_id id, const std::string& text, double& value) const {
  const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  return params && params->text_to_value(plugin_, id, text.c_str(), &value);
}

// bytes is replaced even when the save fails, so whatever was written up to then can be looked at.
// A small chunk forces the plug-in to cope with partial writes.
bool Instance::saveState(std::vector<uint8_t>& bytes, size_t chunk) const {
  const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
  if (!state) return false;
  MemoryOutStream stream(chunk);
  const bool ok = state->save(plugin_, stream.stream());
  bytes = std::move(stream.bytes);
  return ok;
}

// A small chunk makes the plug-in read in pieces, and failAt breaks the stream off at that byte,
// to test a load that fails halfway.
bool Instance::loadState(const std::vector<uint8_t>& bytes, size_t chunk, size_t failAt) const {
  const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
  if (!state) return false;
  MemoryInStream stream(bytes, chunk, failAt);
  return state->load(plugin_, stream.stream());
}

bool Instance::loadPreset(uint32_t kind, const char* location, const char* key) const {
  const auto* load = extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
  return load && load->from_location(plugin_, kind, location, key);
}

#if defined(_WIN32)
static const char* const kHostApi = CLAP_WINDOW_API_WIN32;
#else
static const char* const kHostApi = CLAP_WINDOW_API_X11;
#endif

// Follows CLAP's order for an embedded window: create, scale, size, parent, show. Where a step
// after create fails, the answer is false but guiCreated_ stays set, so closeGui() or the
// destructor still destroys the window.
bool Instance::openGui(void* parent, double scale) {
  const auto* gui = extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  if (!gui || guiCreated_ || !gui->is_api_supported(plugin_, kHostApi, false)) return false;
  if (!gui->create(plugin_, kHostApi, false)) return false;
  guiCreated_ = true;
  // A scale of 0 or less means none is set, and the plug-in keeps its own.
  if (scale > 0.0) gui->set_scale(plugin_, scale);
  if (!gui->get_size(plugin_, &guiWidth, &guiHeight)) return false;
  clap_window_t window{};
  window.api = kHostApi;
#if defined(_WIN32)
  window.win32 = parent;
#else
  // An X11 window is a number, not an address; it travels in the pointer argument and is turned
  // back here.
  window.x11 = clap_xwnd(reinterpret_cast<uintptr_t>(parent));
#endif
  return gui->set_parent(plugin_, &window) && gui->show(plugin_);
}

void Instance::closeGui() {
  const auto* gui = extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  if (!gui || !guiCreated_) return;
  gui->destroy(plugin_);
  guiCreated_ = false;
}

// Acts as the host's main loop for about ms milliseconds: requested callback, due timers, then
// window messages or file descriptors. The time is checked after the timers, so even 0 ms gives
// one turn of callbacks and timers, without any waiting.
void Instance::runLoop(int ms) {
  const auto* timerSupport = extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
  const uint64_t end = Host::nowMs() + uint64_t(ms);
  for (;;) {
    // The flag is cleared before the call, so a request made from inside on_main_thread is kept
    // for the next turn.
    if (host_.callbackPending.exchange(false)) plugin_->on_main_thread(plugin_), ++mainThreadCallbacks;
    const uint64_t now = Host::nowMs();
    // Timers first; a callback may unregister any of them, so each is looked up afresh.
    std::vector<clap_id> due;
    // The next due time counts from now, not from the missed one, so a late timer is called once
    // and does not catch up: with a period of 10, due at 100 and seen at 135, it is next due at
    // 145.
    for (Timer& t : host_.timers)
      if (t.dueMs <= now) due.push_back(t.id), t.dueMs = now + t.periodMs;
    for (clap_id id : due)
      if (timerSupport && std::any_of(host_.timers.begin(), host_.timers.end(), [&](const Timer& t) { return t.id == id; }))
        timerSupport->on_timer(plugin_, id), ++timerCallbacks;
    if (now >= end) break;
    // Waits at most 5 ms at a time, so a callback requested from another thread or a timer falling
    // due is noticed soon.
    const int wait = int(std::min<uint64_t>(end - now, 5));
#if defined(_WIN32)
    MSG msg;
    // Windows delivers messages for the plug-in's windows to the thread that created them, so this
    // thread has to fetch and dispatch them.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(DWORD(wait));
#else
    const auto* fdSupport = extension<clap_plugin_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
    // Rebuilt each turn, because callbacks may have added, changed or removed descriptors since
    // the last one.
    std::vector<pollfd> polled;
    for (const Fd& f : host_.fds) {
      short events = 0;
      if (f.flags & CLAP_POSIX_FD_READ) events |= POLLIN;
      if (f.flags & CLAP_POSIX_FD_WRITE) events |= POLLOUT;
      polled.push_back({f.fd, events, 0});
    }
    // With no descriptors registered, poll simply sleeps for the waiting time.
    if (poll(polled.data(), polled.size(), wait) > 0 && fdSupport) {
      for (const pollfd& p : polled) {
        clap_posix_fd_flags_t flags = 0;
        if (p.revents & POLLIN) flags |= CLAP_POSIX_FD_READ;
        if (p.revents & POLLOUT) flags |= CLAP_POSIX_FD_WRITE;
        // poll reports these three without being asked, so a descriptor registered only for
        // reading can still get an error call.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= CLAP_POSIX_FD_ERROR;
        // polled is a snapshot, and an earlier on_fd call may have unregistered a later
        // descriptor, which must then not be reported any more.
        const bool stillRegistered =
            std::any_of(host_.fds.begin(), host_.fds.end(), [&](const Fd& f) { return f.fd == p.fd; });
        if (flags && stillRegistered) fdSupport->on_fd(plugin_, p.fd, flags), ++fdCallbacks;
      }
    }
#endif
  }
}

// ---- preset discovery --------------------------------------------------------

namespace {

// What the indexer and the receiver callbacks share while one provider is read. current is the
// preset being described, or null before the first one of a location.
struct Indexing {
  ProviderIndex* index = nullptr;
  DiscoveredPreset* current = nullptr;
  std::string locationName;
};

Indexing& indexingOf(const clap_preset_discovery_indexer_t* i) { return *static_cast<Indexing*>(i->indexer_data); }
Indexing& indexingOf(const clap_preset_discovery_metadata_receiver_t* r) {
  return *static_cast<Indexing*>(r->receiver_data);
}
// Null means the provider sent details before beginning a preset; that is noted as an error and
// the caller then drops them.
DiscoveredPreset* currentOf(const clap_preset_discovery_metadata_receiver_t* r) {
  Indexing& ix = indexingOf(r);
  if (!ix.current) ix.index->errors.push_back("metadata outside a preset");
  return ix.current;
}
std::string text(const char* s) { return s ? s : ""; }

bool QVC_ABI declareFiletype(const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_filetype_t* t) {
  if (!t || !t->name) return false;
  indexingOf(i).index->fileTypes.push_back(text(t->file_extension));
  return true;
}
bool QVC_ABI declareLocation(const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_location_t* l) {
  if (!l || !l->name) return false;
  const bool plugin = l->kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
  // A location inside the plug-in has no path; a file location needs one.
  if ((plugin && l->location) || (!plugin && !l->location)) return false;
  // Whether a path was given is stored apart from its text, so that a null path is not confused
  // with an empty one when metadata is asked for.
  indexingOf(i).index->locations.push_back({l->flags, l->name, l->kind, l->location != nullptr, text(l->location)});
  return true;
}
bool QVC_ABI declareSoundpack(const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t* s) {
  return s && s->id && s->name;
}
const void* QVC_ABI indexerExtension(const clap_preset_discovery_indexer_t*, const char*) { return nullptr; }

void QVC_ABI receiverError(const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char* msg) {
  indexingOf(r).index->errors.push_back(text(msg));
}
// Details that follow belong to this preset until the next one begins or the location changes. A
// null load key is told apart from an empty one by hasKey.
bool QVC_ABI beginPreset(const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* key) {
  Indexing& ix = indexingOf(r);
  ix.index->presets.push_back({});
  DiscoveredPreset& p = ix.index->presets.back();
  p.name = text(name);
  p.hasKey = key != nullptr;
  p.loadKey = text(key);
  p.location = ix.locationName;
  // The pointer holds until presets grows again, which happens only in the next call here, and
  // that call sets current anew.
  ix.current = &p;
  return true;
}
void QVC_ABI addPluginId(const clap_preset_discovery_metadata_receiver_t* r, const clap_universal_plugin_id_t* id) {
  if (DiscoveredPreset* p = currentOf(r)) p->pluginIds.push_back({text(id ? id->abi : nullptr), text(id ? id->id : nullptr)});
}
void QVC_ABI setSoundpack(const clap_preset_discovery_metadata_receiver_t* r, const char* s) {
  if (DiscoveredPreset* p = currentOf(r)) p->soundpack = text(s);
}
void QVC_ABI setFlags(const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
  if (DiscoveredPreset* p = currentOf(r)) p->flags = flags, p->flagsSet = true;
}
void QVC_ABI addCreator(const clap_preset_discovery_metadata_receiver_t* r, const char* c) {
  if (DiscoveredPreset* p = currentOf(r)) p->creators.push_back(text(c));
}
void QVC_ABI setDescription(const clap_preset_discovery_metadata_receiver_t* r, const char* d) {
  if (DiscoveredPreset* p = currentOf(r)) p->description = text(d);
}
// The times are not kept; the lookup is made just to report a call that comes outside a preset.
// addExtraInfo does the same.
void QVC_ABI setTimestamps(const clap_preset_discovery_metadata_receiver_t* r, clap_timestamp, clap_timestamp) {
  currentOf(r);
}
void QVC_ABI addFeature(const clap_preset_discovery_metadata_receiver_t* r, const char* f) {
  if (DiscoveredPreset* p = currentOf(r)) p->features.push_back(text(f));
}
void QVC_ABI addExtraInfo(const clap_preset_discovery_metadata_receiver_t* r, const char*, const char*) { currentOf(r); }

}  // namespace

// Gives one entry for each index of the factory, including providers without a descriptor or that
// could not be created, so failures can be told from an empty result.
std::vector<ProviderIndex> indexPresets(const clap_preset_discovery_factory_t& factory) {
  std::vector<ProviderIndex> out;
  const uint32_t n = factory.count(&factory);
  out.reserve(n);  // the indexer keeps pointers into it
  for (uint32_t i = 0; i < n; ++i) {
    const clap_preset_discovery_provider_descriptor_t* d = factory.get_descriptor(&factory, i);
    out.push_back({});
    ProviderIndex& index = out.back();
    if (!d || !d->id) {
      index.errors.push_back("no descriptor");
      continue;
    }
    index.providerId = d->id;
    // The provider gets pointers to this and to the indexer, both local to this turn of the loop,
    // so it is destroyed before the turn ends.
    Indexing ix;
    ix.index = &index;
    const clap_preset_discovery_indexer_t indexer = {
        CLAP_VERSION, "qv test host", "Quarnsound", "", "1.0", &ix,
        declareFiletype, declareLocation, declareSoundpack, indexerExtension};
    const clap_preset_discovery_provider_t* provider = factory.create(&factory, &indexer, d->id);
    if (!provider) continue;
    index.created = true;
    // The provider declares its file types and locations from inside init, which fills
    // index.locations for the loop below.
    index.initialised = provider->init(provider);
    if (index.initialised) {
      const clap_preset_discovery_metadata_receiver_t receiver = {
          &ix,         receiverError, beginPreset,   addPluginId, setSoundpack, setFlags,
          addCreator,  setDescription, setTimestamps, addFeature,  addExtraInfo};
      // Works on a copy, so a location declared during get_metadata cannot move the elements being
      // walked; such a late one is recorded but not read.
      const std::vector<DiscoveredLocation> locations = index.locations;
      for (const DiscoveredLocation& l : locations) {
        ix.locationName = l.name;
        // Without this, details sent before the first preset of a location would be added to the
        // last preset of the location before.
        ix.current = nullptr;
        // A location inside the plug-in is passed as a null path. One failure marks the provider,
        // and the remaining locations are still read.
        if (!provider->get_metadata(provider, l.kind, l.hasLocation ? l.location.c_str() : nullptr, &receiver))
          index.metadataFailed = true;
      }
    }
    // A created provider is destroyed whether or not its init succeeded.
    provider->destroy(provider);
  }
  return out;
}

}  // namespace qvtest::clap
