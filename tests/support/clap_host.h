// A small CLAP host for tests: loads a .clap through its clap_entry, lists the
// plug-in factory's descriptors, creates instances with a host record that
// offers the host extensions a plug-in may ask for (and records every request
// the plug-in makes through them), drives activation, processing with
// parameter events at in-block offsets, flushes, state through memory streams,
// preset discovery and preset-load, and the embedded GUI with the timers and
// file descriptors it registers run by the host's own loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/clap/clap_extensions.h"

namespace qvtest::clap {

using namespace qv::clap;

// ---- the module ---------------------------------------------------------------

class Module {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the file, finds clap_entry, checks its version and calls init with
  // the file's path; false (and `error`) otherwise.
  bool load(const std::string& path);
  const clap_plugin_entry_t* entry() const { return entry_; }
  const clap_plugin_factory_t* pluginFactory() const;
  // The preset-discovery factory under its id (or the compatible draft id); null if none.
  const clap_preset_discovery_factory_t* presetDiscoveryFactory(bool compatId = false) const;
  std::vector<const clap_plugin_descriptor_t*> descriptors() const;
  // Calls deinit and unloads (also done by the destructor).
  void unload();

  std::string error;

 private:
  void* handle_ = nullptr;
  const clap_plugin_entry_t* entry_ = nullptr;
};

// The strings of a descriptor's null-terminated feature list.
std::vector<std::string> features(const clap_plugin_descriptor_t& descriptor);

// ---- events -------------------------------------------------------------------

// A parameter value for a block (or a flush), at a frame inside it.
struct ParamChange {
  uint32_t time;
  clap_id id;
  double value;
};

// What the plug-in pushed to the host, in the order pushed.
struct OutputEvent {
  uint16_t type;  // CLAP_EVENT_PARAM_VALUE, _GESTURE_BEGIN, _GESTURE_END, or another the host only counts
  uint32_t time;
  clap_id id;
  double value;  // value events only
};

// The host's input list for one call: value events built from ParamChanges,
// and any other raw event the test adds (kept in time order, as hosts must).
class InputEvents {
 public:
  InputEvents();
  explicit InputEvents(const std::vector<ParamChange>& changes);
  void addValue(const ParamChange& change);
  // A raw event of any type, copied (header.size bytes).
  void addRaw(const clap_event_header_t& event);
  const clap_input_events_t* list() const { return &list_; }

 private:
  static uint32_t QVC_ABI size(const clap_input_events_t* list);
  static const clap_event_header_t* QVC_ABI get(const clap_input_events_t* list, uint32_t index);
  std::vector<std::vector<uint8_t>> events_;  // each one event, in time order
  clap_input_events_t list_;
};

class OutputEvents {
 public:
  OutputEvents();
  const clap_output_events_t* list() const { return &list_; }
  std::vector<OutputEvent> events;
  bool outOfOrder = false;  // an event earlier than one pushed before it

 private:
  static bool QVC_ABI tryPush(const clap_output_events_t* list, const clap_event_header_t* event);
  clap_output_events_t list_;
};

// ---- streams ------------------------------------------------------------------

// A stream over bytes in memory. `chunk` caps what one read or write moves (a
// host may move fewer bytes than asked); `failAt` makes the call that would
// pass that position answer -1.
class MemoryInStream {
 public:
  explicit MemoryInStream(std::vector<uint8_t> bytes, size_t chunk = SIZE_MAX, size_t failAt = SIZE_MAX);
  const clap_istream_t* stream() const { return &stream_; }
  std::vector<uint8_t> bytes;
  size_t position = 0;
  size_t chunk;
  size_t failAt;
  int reads = 0;

 private:
  static int64_t QVC_ABI read(const clap_istream_t* stream, void* buffer, uint64_t size);
  clap_istream_t stream_;
};

class MemoryOutStream {
 public:
  explicit MemoryOutStream(size_t chunk = SIZE_MAX, size_t failAt = SIZE_MAX);
  const clap_ostream_t* stream() const { return &stream_; }
  std::vector<uint8_t> bytes;
  size_t chunk;
  size_t failAt;

 private:
  static int64_t QVC_ABI write(const clap_ostream_t* stream, const void* buffer, uint64_t size);
  clap_ostream_t stream_;
};

// ---- the host -----------------------------------------------------------------

struct Timer {
  clap_id id;
  uint32_t periodMs;
  uint64_t dueMs;  // on the host's own clock
};

struct Fd {
  int fd;
  clap_posix_fd_flags_t flags;
};

struct LogLine {
  clap_log_severity severity;
  std::string message;
};

struct PresetLoadReport {
  bool loaded;  // loaded (true) or on_error (false)
  uint32_t kind;
  std::string location;
  std::string key;
  std::string message;
};

// The host record of one instance and what the plug-in asked of it.
class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  const clap_host_t* record() const { return &host_; }

  // Host extensions offered; a test may withdraw some (a host without them).
  bool offerThreadCheck = true, offerLog = true, offerParams = true, offerState = true, offerGui = true,
       offerTimers = true, offerFds = true, offerLatency = true, offerTail = true, offerAudioPorts = true,
       offerPresetLoad = true;
  // What request_resize answers.
  bool acceptResize = true;

  // Set by Instance around plugin->init; calls before it are a plug-in's fault.
  bool initStarted = false;
  int callsBeforeInit = 0;
  std::vector<std::string> extensionQueries;

  // The [thread-safe] requests may come from any thread (the audio thread among them).
  std::atomic<int> restartRequests{0}, processRequests{0}, callbackRequests{0}, flushRequests{0};
  // request_callback since the loop last called on_main_thread.
  std::atomic<bool> callbackPending{false};
  std::vector<clap_param_rescan_flags> paramRescans;
  std::vector<std::pair<clap_id, clap_param_clear_flags>> paramClears;
  int dirtyMarks = 0, latencyChanges = 0, tailChanges = 0, portRescans = 0;
  std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
  int showRequests = 0, hideRequests = 0, closedReports = 0;
  std::vector<LogLine> logs;
  std::vector<PresetLoadReport> presetReports;
  std::vector<Timer> timers;  // registered now
  std::vector<Fd> fds;        // registered now
  int timerRegistrations = 0, fdRegistrations = 0;
  int badUnregistrations = 0;  // unregistering what was never registered
  // Calls made on another thread than the one that made the host, where the
  // interface names the main thread.
  int offMainThreadCalls = 0;

  std::thread::id mainThread;
  // The host's clock in ms (steady), the time base of the timers.
  static uint64_t nowMs();

 private:
  friend struct HostCallbacks;
  void count(const char* what);
  void mainThreadOnly();
  clap_host_t host_;
  clap_id nextTimer_ = 1;
};

// ---- an instance --------------------------------------------------------------

class Instance {
 public:
  // Creates and initialises the plug-in `id` of the module (the first descriptor's
  // when empty); ok() tells whether both worked.
  Instance(Module& module, Host& host, const std::string& id = "");
  ~Instance();  // closes the GUI, stops, deactivates and destroys, as hosts do
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  bool ok() const { return plugin_ != nullptr; }
  const clap_plugin_t* plugin() const { return plugin_; }

  template <typename T>
  const T* extension(const char* id) const {
    return plugin_ ? static_cast<const T*>(plugin_->get_extension(plugin_, id)) : nullptr;
  }

  bool activate(double rate, uint32_t minFrames, uint32_t maxFrames);
  void deactivate();
  bool startProcessing();
  void stopProcessing();
  bool active() const { return active_; }
  bool processing() const { return processing_; }

  // One block: `channels` channels of `frames` frames (in and out may be the same
  // pointers: in place), the changes at their frames; output events go to `out`.
  template <typename T>
  clap_process_status process(T** in, T** out, uint32_t channels, uint32_t frames, const InputEvents& events,
                              OutputEvents* outEvents = nullptr, int64_t steadyTime = -1);
  void flush(const InputEvents& events, OutputEvents* outEvents = nullptr);
  // The output buffer's constant_mask after the last process (the host fills it with ones before).
  uint64_t lastConstantMask = 0;

  // Parameters through clap.params.
  uint32_t paramCount() const;
  bool paramInfo(uint32_t index, clap_param_info_t& info) const;
  bool paramValue(clap_id id, double& value) const;
  bool valueToText(clap_id id, double value, std::string& text) const;
  bool textToValue(clap_id id, const std::string& text, double& value) const;

  // State through clap.state; `chunk` as for the memory streams.
  bool saveState(std::vector<uint8_t>& bytes, size_t chunk = SIZE_MAX) const;
  bool loadState(const std::vector<uint8_t>& bytes, size_t chunk = SIZE_MAX, size_t failAt = SIZE_MAX) const;

  bool loadPreset(uint32_t kind, const char* location, const char* key) const;

  // The embedded GUI: is_api_supported, create, set_scale when scale > 0,
  // get_size, set_parent with the host's window, show. `parent` is an X11
  // Window id or an HWND.
  bool openGui(void* parent, double scale = 0.0);
  bool guiOpen() const { return guiCreated_; }
  uint32_t guiWidth = 0, guiHeight = 0;
  void closeGui();  // destroy
  // The destructor destroys the GUI before the plug-in (false: a host that
  // destroys the plug-in with its GUI still open).
  bool closeGuiFirst = true;

  // The host's loop for `ms` milliseconds: answers request_callback with
  // on_main_thread, fires due timers and, on Linux,
  // calls on_fd for every registered descriptor that poll reports ready;
  // Windows dispatches the thread's window messages.
  void runLoop(int ms);
  int timerCallbacks = 0, fdCallbacks = 0, mainThreadCallbacks = 0;

 private:
  Module& module_;
  Host& host_;
  const clap_plugin_t* plugin_ = nullptr;
  bool active_ = false;
  bool processing_ = false;
  bool guiCreated_ = false;
};

// ---- preset discovery ---------------------------------------------------------

struct DiscoveredLocation {
  uint32_t flags;
  std::string name;
  uint32_t kind;
  bool hasLocation;  // false: location was null (presets inside the plug-in)
  std::string location;
};

struct DiscoveredPreset {
  std::string name;
  bool hasKey;
  std::string loadKey;
  std::vector<std::pair<std::string, std::string>> pluginIds;  // (abi, id)
  uint32_t flags = 0;
  bool flagsSet = false;
  std::vector<std::string> creators, features;
  std::string description, soundpack;
  std::string location;  // the location it came from, by name
};

// What one provider declared and reported, as a host's indexer sees it.
struct ProviderIndex {
  std::string providerId;
  bool created = false, initialised = false;
  std::vector<std::string> fileTypes;  // their extensions
  std::vector<DiscoveredLocation> locations;
  std::vector<DiscoveredPreset> presets;
  std::vector<std::string> errors;
  bool metadataFailed = false;
};

// Enumerates every provider of the factory: create, init (declarations),
// get_metadata for each declared location, destroy.
std::vector<ProviderIndex> indexPresets(const clap_preset_discovery_factory_t& factory);

}  // namespace qvtest::clap
