// CLAP binary interface, part 2: the extensions an audio effect offers or asks
// for (ports, parameters, state and streams, GUI with timers and descriptors,
// latency, tail, render, note ports, preset discovery and loading, thread check,
// log, remote controls, gain metering), with their id strings and constants.
// Sizes, alignments and offsets are pinned per target, as in part 1.
#pragma once

#include "platform/clap/clap_core.h"

namespace qv::clap {

// ---- extension ids ---------------------------------------------------------

constexpr const char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
// Match these ids by content with strcmp, not by address. A constexpr array at namespace scope has
// internal linkage, so each translation unit holds its own copy and two equal ids can have
// different pointers.
constexpr const char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";
// The part after the slash belongs to the id. A lookup for the bare name does not match, and
// changing the number breaks the match with the other side.
constexpr const char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO[] = "clap.audio-ports-config-info/1";
// Second id for the same interface. Answer both with the same table, or a host that asks with this
// spelling finds no extension.
constexpr const char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT[] = "clap.audio-ports-config-info/draft-0";
constexpr const char CLAP_EXT_AUDIO_PORTS_ACTIVATION[] = "clap.audio-ports-activation/2";
constexpr const char CLAP_EXT_PARAMS[] = "clap.params";
constexpr const char CLAP_EXT_STATE[] = "clap.state";
constexpr const char CLAP_EXT_STATE_CONTEXT[] = "clap.state-context/2";
constexpr const char CLAP_EXT_GUI[] = "clap.gui";
constexpr const char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
constexpr const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
constexpr const char CLAP_EXT_LATENCY[] = "clap.latency";
constexpr const char CLAP_EXT_TAIL[] = "clap.tail";
constexpr const char CLAP_EXT_RENDER[] = "clap.render";
constexpr const char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
constexpr const char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// Alternative spelling of the preset-load id, answered with the same clap_plugin_preset_load_t;
// the remote-controls pair below works alike.
constexpr const char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";
constexpr const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
constexpr const char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";
constexpr const char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
constexpr const char CLAP_EXT_LOG[] = "clap.log";
constexpr const char CLAP_EXT_GAIN_ADJUSTMENT_METERING[] = "clap.gain-adjustment-metering/0";

// Values for the port_type fields, compared by content. The type does not replace channel_count:
// "mono" goes with 1 channel and "stereo" with 2, and the two fields must agree.
constexpr const char CLAP_PORT_MONO[] = "mono";
constexpr const char CLAP_PORT_STEREO[] = "stereo";
// Values for the api arguments of the GUI calls and for clap_window_t::api. They have static
// storage, so get_preferred_api can hand out a pointer to one of them.
constexpr const char CLAP_WINDOW_API_X11[] = "x11";
constexpr const char CLAP_WINDOW_API_WIN32[] = "win32";
constexpr const char CLAP_WINDOW_API_COCOA[] = "cocoa";
constexpr const char CLAP_WINDOW_API_WAYLAND[] = "wayland";

// ---- audio ports -----------------------------------------------------------

constexpr uint32_t CLAP_AUDIO_PORT_IS_MAIN = 0x1;
// The preference flag below only makes sense together with this one. A main port that takes
// doubles and prefers them carries 0x1 | 0x2 | 0x4 = 0x7.
constexpr uint32_t CLAP_AUDIO_PORT_SUPPORTS_64BITS = 0x2;
constexpr uint32_t CLAP_AUDIO_PORT_PREFERS_64BITS = 0x4;
// Ports that carry this flag must share one sample size within a process call, so a 64-bit input
// cannot be paired with a 32-bit output among them.
constexpr uint32_t CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 0x8;

// Bits that may be combined, for example names and list as 0x1 | 0x20 = 0x21. A name can change
// while the plugin is active; the other changes need it deactivated first, because the host sizes
// its process buffers from the port list.
constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_NAMES = 0x1;
constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_FLAGS = 0x2;
constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 0x4;
constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 0x8;
constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 0x10;
constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_LIST = 0x20;

// Filled in by get for one port. The strings that are arrays live inside the record, while
// port_type is a pointer, so what it points to must outlive the call.
struct clap_audio_port_info_t {
  // Identifies the port across rescans, unlike the index, which is just its present position in
  // the list.
  clap_id id;
  char name[CLAP_NAME_SIZE];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type;   // "stereo", "mono", or null
  // Id of a port in the opposite direction that may share its buffer with this one. Processing
  // must then tolerate input and output pointers that are equal.
  clap_id in_place_pair;   // or CLAP_INVALID_ID
};

// [main-thread]
struct clap_plugin_audio_ports_t {
  // Inputs and outputs are numbered separately, each from 0. With one input and one output, count
  // gives 1 for both values of is_input, and index 0 is valid in both directions.
  uint32_t(QVC_ABI* count)(const clap_plugin_t* plugin, bool is_input);
  // The caller owns info. A false return means that there is no such port, so the record must not
  // be read then.
  bool(QVC_ABI* get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
};

// [main-thread]
struct clap_host_audio_ports_t {
  // Takes one flag, while rescan takes a mask. Ask about each bit before it is added to the mask.
  bool(QVC_ABI* is_rescan_flag_supported)(const clap_host_t* host, uint32_t flag);
  void(QVC_ABI* rescan)(const clap_host_t* host, uint32_t flags);
};

// Summary of one selectable port layout. It describes the main ports alone in detail; the other
// ports appear just in the two counts.
struct clap_audio_ports_config_t {
  clap_id id;
  char name[CLAP_NAME_SIZE];
  uint32_t input_port_count;
  uint32_t output_port_count;
  // Guards the two fields after it: channel count and port type of the main input carry meaning
  // when this is true. has_main_output does the same for the output side.
  bool has_main_input;
  uint32_t main_input_channel_count;
  const char* main_input_port_type;
  bool has_main_output;
  uint32_t main_output_channel_count;
  const char* main_output_port_type;
};

// [main-thread]; select only while deactivated.
struct clap_plugin_audio_ports_config_t {
  uint32_t(QVC_ABI* count)(const clap_plugin_t* plugin);
  // Takes a position in 0 ... count-1, whereas select takes the id found in the record. Passing an
  // index to select picks the wrong layout as soon as ids and positions differ.
  bool(QVC_ABI* get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
  // After a successful select the port list is a different one, so port records read earlier are
  // stale.
  bool(QVC_ABI* select)(const clap_plugin_t* plugin, clap_id config_id);
};

// [main-thread]
struct clap_plugin_audio_ports_config_info_t {
  clap_id(QVC_ABI* current_config)(const clap_plugin_t* plugin);
  // Describes a port of any layout by config_id without selecting it, which lets a host compare
  // layouts while the present one stays in force.
  bool(QVC_ABI* get)(const clap_plugin_t* plugin, clap_id config_id, uint32_t port_index, bool is_input,
                     clap_audio_port_info_t* info);
};

struct clap_host_audio_ports_config_t {
  // Tells the host that the list of layouts itself has changed, so ids and records it has kept
  // must be read again.
  void(QVC_ABI* rescan)(const clap_host_t* host);  // [main-thread]
};

// ---- parameters ------------------------------------------------------------

constexpr clap_param_info_flags CLAP_PARAM_IS_STEPPED = 0x1;
// The value wraps round, as a phase does, so the two ends of the range are neighbours.
constexpr clap_param_info_flags CLAP_PARAM_IS_PERIODIC = 0x2;
constexpr clap_param_info_flags CLAP_PARAM_IS_HIDDEN = 0x4;
constexpr clap_param_info_flags CLAP_PARAM_IS_READONLY = 0x8;
// Marks the one parameter that the host may tie to its own bypass switch. It is a stepped
// parameter too: 0 leaves the effect on and 1 bypasses it.
constexpr clap_param_info_flags CLAP_PARAM_IS_BYPASS = 0x10;
constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE = 0x20;
// The PER_ flags refine IS_AUTOMATABLE and are set in addition to it. Automation per key, for
// example, is 0x20 | 0x80 = 0xA0. The modulation group below repeats the scheme from 0x400.
constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 0x40;
constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 0x80;
constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 0x100;
constexpr clap_param_info_flags CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 0x200;
// Modulation is an offset added to the parameter's value and does not overwrite it. A saved state
// must therefore hold the base value without the offset.
constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE = 0x400;
constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 0x800;
constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_KEY = 0x1000;
constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 0x2000;
constexpr clap_param_info_flags CLAP_PARAM_IS_MODULATABLE_PER_PORT = 0x4000;
// A change to such a parameter has to reach an active plugin through process, so that it takes
// effect along with the audio.
constexpr clap_param_info_flags CLAP_PARAM_REQUIRES_PROCESS = 0x8000;
// Goes together with IS_STEPPED (0x1), giving 0x10001: value_to_text is then expected to name each
// whole step.
constexpr clap_param_info_flags CLAP_PARAM_IS_ENUM = 0x10000;

// For values that changed behind the host's back, as after a state load. Without this the host
// goes on showing the values it has cached.
constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_VALUES = 0x1;
// For a changed value_to_text result while the values themselves stay as they are.
constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_TEXT = 0x2;
// For changed descriptive fields such as name or module. Changes that affect how events are
// handled, such as a range or an added parameter, belong to RESCAN_ALL.
constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_INFO = 0x4;
constexpr clap_param_rescan_flags CLAP_PARAM_RESCAN_ALL = 0x8;  // only while inactive

// Applies to the single param_id given to clear, not to the whole parameter list. ALL also drops
// other references, which the two narrower bits do not cover.
constexpr clap_param_clear_flags CLAP_PARAM_CLEAR_ALL = 0x1;
constexpr clap_param_clear_flags CLAP_PARAM_CLEAR_AUTOMATIONS = 0x2;
constexpr clap_param_clear_flags CLAP_PARAM_CLEAR_MODULATIONS = 0x4;

struct clap_param_info_t {
  // Automation and saved projects refer to the parameter by this number, so reordering the list is
  // harmless but renumbering is not.
  clap_id id;  // stable forever
  clap_param_info_flags flags;
  // A pointer of the plugin's own that the host may hand back in parameter events, to save a
  // lookup by id. It can come back null, so the lookup by id must still work.
  void* cookie;
  char name[CLAP_NAME_SIZE];
  // Path of the group that the parameter is shown in, with "/" between levels. It is for display
  // and may change, unlike the id.
  char module[CLAP_PATH_SIZE];
  // Not normalised to 0 ... 1. A gain with the range -60 to 12 reports these two numbers, and
  // events, get_value and value_to_text use the same scale.
  double min_value;  // plain values throughout
  double max_value;
  double default_value;
};

// All [main-thread] but flush, which is [active ? audio-thread : main-thread].
struct clap_plugin_params_t {
  uint32_t(QVC_ABI* count)(const clap_plugin_t* plugin);
  // The index counts from 0 to count-1. The calls below take the id from the record instead, so
  // the two numbers must not be mixed up.
  bool(QVC_ABI* get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
  bool(QVC_ABI* get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
  // The capacity is in bytes and includes the terminating zero: a buffer of 8 holds at most 7
  // bytes of text. Longer text has to be cut, not written past the end.
  bool(QVC_ABI* value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                               uint32_t out_buffer_capacity);
  // The inverse of value_to_text. It should accept the text produced there, units included, and
  // return false for text it cannot read so that the host keeps the old value.
  bool(QVC_ABI* text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                               double* out_value);
  // Moves parameter events both ways when no process call is there to carry them. It must not
  // overlap with process, since both apply events to the same parameter state.
  void(QVC_ABI* flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
};

struct clap_host_params_t {
  void(QVC_ABI* rescan)(const clap_host_t* host, clap_param_rescan_flags flags);                 // [main-thread]
  void(QVC_ABI* clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);  // [main-thread]
  // Only asks. The host later calls flush, or process if the plugin is running, and the plugin
  // puts its changes in the output events of that call.
  void(QVC_ABI* request_flush)(const clap_host_t* host);  // [thread-safe, !audio-thread]
};

// ---- state and streams -----------------------------------------------------

// read: bytes read (1 ... size), 0 at the end, negative on error; may move fewer than asked.
struct clap_istream_t {
  // Belongs to whoever supplied the stream. The reader passes the stream itself to read and leaves
  // ctx alone.
  void* ctx;
  // Loop until the wanted size is reached. Asking for 100 bytes may yield 60, then 40 from a
  // second call at buffer + 60; a 0 before that means truncated data. Test for a negative result
  // before adding it to an unsigned total.
  int64_t(QVC_ABI* read)(const clap_istream_t* stream, void* buffer, uint64_t size);
};

// write: bytes written (1 ... size), negative on error; may move fewer than asked.
struct clap_ostream_t {
  void* ctx;
  // Needs the same loop: after 60 of 100 bytes, call again with buffer + 60 and size 40. Treating
  // a short count as success loses the rest of the state.
  int64_t(QVC_ABI* write)(const clap_ostream_t* stream, const void* buffer, uint64_t size);
};

// [main-thread], also while processing.
struct clap_plugin_state_t {
  // The host owns the stream, so it must not be kept after the call returns.
  bool(QVC_ABI* save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
  bool(QVC_ABI* load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

struct clap_host_state_t {
  // Says that the saved state no longer matches the plugin. Automatable parameter changes already
  // reach the host as events; this is for state it cannot see.
  void(QVC_ABI* mark_dirty)(const clap_host_t* host);  // [main-thread]
};

// Plain values, not bits: PROJECT is 3, which is not PRESET | DUPLICATE. Compare with ==.
constexpr uint32_t CLAP_STATE_CONTEXT_FOR_PRESET = 1;
constexpr uint32_t CLAP_STATE_CONTEXT_FOR_DUPLICATE = 2;
constexpr uint32_t CLAP_STATE_CONTEXT_FOR_PROJECT = 3;

// The state calls with the purpose added. Data saved through either table should load through the
// other, so the context may alter what is restored but must not alter the format beyond
// recognition.
struct clap_plugin_state_context_t {
  bool(QVC_ABI* save)(const clap_plugin_t* plugin, const clap_ostream_t* stream, uint32_t context_type);
  bool(QVC_ABI* load)(const clap_plugin_t* plugin, const clap_istream_t* stream, uint32_t context_type);
};

// ---- GUI -------------------------------------------------------------------

struct clap_window_t {
  // Tells which union member is live. Compare it with the CLAP_WINDOW_API_ strings before reading
  // one: for "x11" read x11, for "win32" read win32.
  const char* api;
  // The members share one offset, and an anonymous union lets them be named directly on the
  // window, as in window->x11.
  union {
    clap_nsview cocoa;
    clap_uiview uikit;
    clap_xwnd x11;
    clap_hwnd win32;
    void* ptr;
  };
};

// The two aspect numbers count when preserve_aspect_ratio is true and form a ratio, not a size: 16
// and 9 fit 1280 x 720 as well as 640 x 360.
struct clap_gui_resize_hints_t {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
};

// Every call [main-thread]; sizes in physical pixels for x11 and win32.
struct clap_plugin_gui_t {
  // Answers for the pair of api and is_floating. A window system may be supported embedded but not
  // floating, so the two cases need separate answers.
  bool(QVC_ABI* is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
  // Writes a pointer, not characters, so the string must live on after the call.
  bool(QVC_ABI* get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
  // Allocates the GUI but does not show it. An embedded GUI next gets its scale, size and parent,
  // then show; a floating one gets set_transient and a title instead of set_parent.
  bool(QVC_ABI* create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
  // Ends what create began. Timers and descriptors that serve the window should be unregistered
  // here, or their callbacks reach a GUI that is gone.
  void(QVC_ABI* destroy)(const clap_plugin_t* plugin);
  // A factor and not a percentage: 1.5 turns a logical width of 400 into 600 physical pixels.
  // Returning false means that the call was ignored.
  bool(QVC_ABI* set_scale)(const clap_plugin_t* plugin, double scale);
  bool(QVC_ABI* get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
  bool(QVC_ABI* can_resize)(const clap_plugin_t* plugin);
  bool(QVC_ABI* get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
  // Reads a proposed size and overwrites it with the nearest usable one without applying it. With
  // a fixed 2:1 ratio, 500 x 300 could become 500 x 250; set_size then applies the result.
  bool(QVC_ABI* adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
  bool(QVC_ABI* set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
  // For embedded GUIs. The window is the host's, so the plugin puts its own child window in it and
  // does not destroy the parent.
  bool(QVC_ABI* set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
  bool(QVC_ABI* set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
  void(QVC_ABI* suggest_title)(const clap_plugin_t* plugin, const char* title);
  bool(QVC_ABI* show)(const clap_plugin_t* plugin);
  bool(QVC_ABI* hide)(const clap_plugin_t* plugin);
};

// [thread-safe]
struct clap_host_gui_t {
  void(QVC_ABI* resize_hints_changed)(const clap_host_t* host);
  // True means that the host accepts the request. Off the main thread it is just an
  // acknowledgement, and the host may still call set_size to go back.
  bool(QVC_ABI* request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
  bool(QVC_ABI* request_show)(const clap_host_t* host);
  bool(QVC_ABI* request_hide)(const clap_host_t* host);
  // If was_destroyed is true, the host answers by calling gui->destroy, so the plugin's cleanup
  // must cope with a window that no longer exists.
  void(QVC_ABI* closed)(const clap_host_t* host, bool was_destroyed);
};

// ---- timers and file descriptors (all [main-thread]) -----------------------

struct clap_plugin_timer_support_t {
  // One callback serves all timers of the plugin, so compare timer_id with the ids kept from
  // register_timer.
  void(QVC_ABI* on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
};

struct clap_host_timer_support_t {
  // The host chooses the id and writes it to timer_id; it holds a usable value when the call
  // returns true. The period is a request, so measure elapsed time instead of counting ticks.
  bool(QVC_ABI* register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
  bool(QVC_ABI* unregister_timer)(const clap_host_t* host, clap_id timer_id);
};

// Bits that combine: watching for input and errors is 0x1 | 0x4 = 0x5. on_fd can likewise report
// several at once, so test each bit.
constexpr clap_posix_fd_flags_t CLAP_POSIX_FD_READ = 0x1;
constexpr clap_posix_fd_flags_t CLAP_POSIX_FD_WRITE = 0x2;
constexpr clap_posix_fd_flags_t CLAP_POSIX_FD_ERROR = 0x4;

struct clap_plugin_posix_fd_support_t {
  // Level-triggered means that the call repeats while the condition lasts. Read the descriptor
  // until it is drained, and watch for writing just while output is pending, or the host loops
  // without pause.
  void(QVC_ABI* on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);  // level-triggered
};

struct clap_host_posix_fd_support_t {
  bool(QVC_ABI* register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
  // Replaces the earlier set of flags. To add WRITE to READ pass 0x3; passing 0x2 alone stops the
  // read events.
  bool(QVC_ABI* modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
  // Unregister before closing the descriptor, since the system may reuse its number for something
  // else.
  bool(QVC_ABI* unregister_fd)(const clap_host_t* host, int fd);
};

// ---- latency, tail, render -------------------------------------------------

struct clap_plugin_latency_t {
  // In samples, so a fixed delay in time depends on the sample rate: 5 ms is 240 samples at 48000
  // Hz.
  uint32_t(QVC_ABI* get)(const clap_plugin_t* plugin);  // [main-thread & (being-activated or active)]
};

struct clap_host_latency_t {
  // An active plugin whose latency has to change first asks the host for a restart, then reports
  // the new figure during the next activation.
  void(QVC_ABI* changed)(const clap_host_t* host);  // only while being activated
};

struct clap_plugin_tail_t {
  // Compare as unsigned: 2147483647 and everything above it counts as endless, so a cast to a
  // signed type can turn an infinite tail into a negative one.
  uint32_t(QVC_ABI* get)(const clap_plugin_t* plugin);  // samples; >= INT32_MAX = infinite
};

struct clap_host_tail_t {
  void(QVC_ABI* changed)(const clap_host_t* host);  // [audio-thread]
};

constexpr clap_plugin_render_mode CLAP_RENDER_REALTIME = 0;
constexpr clap_plugin_render_mode CLAP_RENDER_OFFLINE = 1;

struct clap_plugin_render_t {
  // True for a plugin that cannot run faster than real time, for instance because it drives
  // hardware; the host then must not render it offline.
  bool(QVC_ABI* has_hard_realtime_requirement)(const clap_plugin_t* plugin);
  // False means that the mode was not applied and the former one stays in force.
  bool(QVC_ABI* set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
};

// ---- note ports (an effect offers none) ------------------------------------

constexpr uint32_t CLAP_NOTE_DIALECT_CLAP = 0x1;
// Dialects are bits, so a port that takes CLAP events and MIDI has supported_dialects 0x1 | 0x2 =
// 0x3.
constexpr uint32_t CLAP_NOTE_DIALECT_MIDI = 0x2;
constexpr uint32_t CLAP_NOTE_DIALECT_MIDI_MPE = 0x4;
constexpr uint32_t CLAP_NOTE_DIALECT_MIDI2 = 0x8;

struct clap_note_port_info_t {
  clap_id id;
  uint32_t supported_dialects;
  // A single bit out of supported_dialects, not a mask of its own.
  uint32_t preferred_dialect;
  char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports_t {
  uint32_t(QVC_ABI* count)(const clap_plugin_t* plugin, bool is_input);
  bool(QVC_ABI* get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
};

struct clap_host_note_ports_t {
  uint32_t(QVC_ABI* supported_dialects)(const clap_host_t* host);
  void(QVC_ABI* rescan)(const clap_host_t* host, uint32_t flags);
};

// ---- preset discovery and loading ------------------------------------------

constexpr uint32_t CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0;
// Location kinds are plain values, while the IS_ constants below are bits for the flags fields.
// Both have a 1 and both are uint32_t, so the compiler does not notice if they are swapped.
constexpr uint32_t CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1;
constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 0x1;
constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 0x2;
constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 0x4;
constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_FAVORITE = 0x8;

struct clap_preset_discovery_provider_descriptor_t {
  // First member, so a host can check the version before it relies on the rest of the record.
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;
};

struct clap_preset_discovery_filetype_t {
  const char* name;
  const char* description;
  const char* file_extension;  // without the dot; null or "" = every file
};

// Tells the indexer where presets are found. A FILE location may be a directory or a file; a
// PLUGIN location stands for presets held inside the plugin itself.
struct clap_preset_discovery_location_t {
  // Defaults for the presets found here; a preset that gets no set_flags call inherits them.
  uint32_t flags;
  const char* name;
  uint32_t kind;
  const char* location;  // a path (FILE) or null (PLUGIN)
};

struct clap_preset_discovery_soundpack_t {
  uint32_t flags;
  const char* id;
  const char* name;
  const char* description;
  const char* homepage_url;
  const char* vendor;
  const char* image_path;
  clap_timestamp release_timestamp;
};

// Pairs a plugin id with its format, because the same id string could occur under different plugin
// formats.
struct clap_universal_plugin_id_t {
  const char* abi;  // "clap"
  const char* id;
};

// The host's; one thread at a time.
struct clap_preset_discovery_metadata_receiver_t {
  void* receiver_data;
  void(QVC_ABI* on_error)(const clap_preset_discovery_metadata_receiver_t* receiver, int32_t os_error,
                          const char* error_message);
  // Opens a preset, and the calls that follow describe it until the next begin_preset. load_key
  // tells apart several presets in one location and is later handed back to from_location.
  bool(QVC_ABI* begin_preset)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* name,
                              const char* load_key);  // false: send no more
  // Names a plugin that can load the preset; call it again for each further one.
  void(QVC_ABI* add_plugin_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                               const clap_universal_plugin_id_t* plugin_id);
  void(QVC_ABI* set_soundpack_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                                  const char* soundpack_id);
  // Overrides the flags of the location for this preset alone.
  void(QVC_ABI* set_flags)(const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags);
  void(QVC_ABI* add_creator)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* creator);
  void(QVC_ABI* set_description)(const clap_preset_discovery_metadata_receiver_t* receiver,
                                 const char* description);
  void(QVC_ABI* set_timestamps)(const clap_preset_discovery_metadata_receiver_t* receiver,
                                clap_timestamp creation_time, clap_timestamp modification_time);
  void(QVC_ABI* add_feature)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* feature);
  void(QVC_ABI* add_extra_info)(const clap_preset_discovery_metadata_receiver_t* receiver, const char* key,
                                const char* value);
};

// The host's; the provider declares its locations on it from provider->init.
struct clap_preset_discovery_indexer_t {
  clap_version_t clap_version;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  void* indexer_data;
  bool(QVC_ABI* declare_filetype)(const clap_preset_discovery_indexer_t* indexer,
                                  const clap_preset_discovery_filetype_t* filetype);
  bool(QVC_ABI* declare_location)(const clap_preset_discovery_indexer_t* indexer,
                                  const clap_preset_discovery_location_t* location);
  bool(QVC_ABI* declare_soundpack)(const clap_preset_discovery_indexer_t* indexer,
                                   const clap_preset_discovery_soundpack_t* soundpack);
  // Ask for extensions from provider->init onward, not from the factory's create.
  const void*(QVC_ABI* get_extension)(const clap_preset_discovery_indexer_t* indexer, const char* extension_id);
};

// Made by the factory and used in the order init, get_metadata as often as needed, destroy.
struct clap_preset_discovery_provider_t {
  const clap_preset_discovery_provider_descriptor_t* desc;
  void* provider_data;
  // If this returns false the provider is not usable, but it still has to be released through
  // destroy.
  bool(QVC_ABI* init)(const clap_preset_discovery_provider_t* provider);
  void(QVC_ABI* destroy)(const clap_preset_discovery_provider_t* provider);
  // Takes one location and reports what it finds through the receiver during the call. The kind
  // decides whether location is a path or null, so test it before using the string.
  bool(QVC_ABI* get_metadata)(const clap_preset_discovery_provider_t* provider, uint32_t location_kind,
                              const char* location, const clap_preset_discovery_metadata_receiver_t* receiver);
  const void*(QVC_ABI* get_extension)(const clap_preset_discovery_provider_t* provider, const char* extension_id);
};

// All three [thread-safe].
struct clap_preset_discovery_factory_t {
  // Gives the range for get_descriptor, 0 ... count-1. create takes the id from the descriptor
  // instead of the index.
  uint32_t(QVC_ABI* count)(const clap_preset_discovery_factory_t* factory);
  const clap_preset_discovery_provider_descriptor_t*(QVC_ABI* get_descriptor)(
      const clap_preset_discovery_factory_t* factory, uint32_t index);
  // Must not call the indexer yet; freed with provider->destroy.
  const clap_preset_discovery_provider_t*(QVC_ABI* create)(const clap_preset_discovery_factory_t* factory,
                                                           const clap_preset_discovery_indexer_t* indexer,
                                                           const char* provider_id);
};

struct clap_plugin_preset_load_t {
  // Takes the same kind, location and load_key that discovery reported. The result is sent through
  // loaded or on_error with the same three values, so the host can tell which preset is meant.
  bool(QVC_ABI* from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                               const char* load_key);  // [main-thread]
};

// [main-thread]
struct clap_host_preset_load_t {
  // os_error is the system's error code where one applies, otherwise 0; msg carries the
  // explanation for the user.
  void(QVC_ABI* on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                          const char* load_key, int32_t os_error, const char* msg);
  void(QVC_ABI* loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                        const char* load_key);
};

// ---- thread check and log (host extensions, [thread-safe]) -----------------

struct clap_host_thread_check_t {
  // A worker thread gets false from both calls, so "not the main thread" does not mean "the audio
  // thread".
  bool(QVC_ABI* is_main_thread)(const clap_host_t* host);
  bool(QVC_ABI* is_audio_thread)(const clap_host_t* host);
};

constexpr clap_log_severity CLAP_LOG_DEBUG = 0;
// The values rise in severity up to FATAL. The last two, 5 and 6, say who broke the rules, so a
// filter such as severity >= 3 lets them through too.
constexpr clap_log_severity CLAP_LOG_INFO = 1;
constexpr clap_log_severity CLAP_LOG_WARNING = 2;
constexpr clap_log_severity CLAP_LOG_ERROR = 3;
constexpr clap_log_severity CLAP_LOG_FATAL = 4;
constexpr clap_log_severity CLAP_LOG_HOST_MISBEHAVING = 5;
constexpr clap_log_severity CLAP_LOG_PLUGIN_MISBEHAVING = 6;

struct clap_host_log_t {
  void(QVC_ABI* log)(const clap_host_t* host, clap_log_severity severity, const char* msg);
};

// ---- optional extras -------------------------------------------------------

constexpr uint32_t CLAP_REMOTE_CONTROLS_COUNT = 8;

// One bank of controls for a hardware surface. Pages with the same section_name are shown as a
// group.
struct clap_remote_controls_page_t {
  char section_name[CLAP_NAME_SIZE];
  clap_id page_id;
  char page_name[CLAP_NAME_SIZE];
  // The position in the array is the position of the knob. Fill unused slots with CLAP_INVALID_ID,
  // because 0 can be a real parameter id.
  clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
  bool is_for_preset;
};

struct clap_plugin_remote_controls_t {
  uint32_t(QVC_ABI* count)(const clap_plugin_t* plugin);
  bool(QVC_ABI* get)(const clap_plugin_t* plugin, uint32_t page_index, clap_remote_controls_page_t* page);
};

struct clap_host_remote_controls_t {
  void(QVC_ABI* changed)(const clap_host_t* host);
  void(QVC_ABI* suggest_page)(const clap_host_t* host, clap_id page_id);
};

struct clap_plugin_gain_adjustment_metering_t {
  // A compressor that takes 6 dB away returns -6.0, and 0.0 means no change.
  double(QVC_ABI* get)(const clap_plugin_t* plugin);  // [audio-thread]; dB, negative = reduction
};

// ---- layout ----------------------------------------------------------------

QVC_RECORD(clap_audio_port_info_t, 288, 288, 276, 8, 8, 4);
// The three numbers are offsets on the three targets. The third has 4-byte pointers, the first two
// 8-byte ones. First members need no line, since a standard-layout struct begins with its first
// member at offset 0.
QVC_AT(clap_audio_port_info_t, name, 4, 4, 4);
QVC_AT(clap_audio_port_info_t, flags, 260, 260, 260);
QVC_AT(clap_audio_port_info_t, channel_count, 264, 264, 264);
// channel_count ends at 268. An 8-byte pointer needs the next multiple of 8, hence 272, while a
// 4-byte pointer fits at 268.
QVC_AT(clap_audio_port_info_t, port_type, 272, 272, 268);
QVC_AT(clap_audio_port_info_t, in_place_pair, 280, 280, 272);

// Sizes on the three targets come first, then alignments in the same order. Two function pointers
// make 16, 16 and 8 bytes.
QVC_RECORD(clap_plugin_audio_ports_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_audio_ports_t, get, 8, 8, 4);
QVC_RECORD(clap_host_audio_ports_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_host_audio_ports_t, rescan, 8, 8, 4);

QVC_RECORD(clap_audio_ports_config_t, 304, 304, 292, 8, 8, 4);
QVC_AT(clap_audio_ports_config_t, name, 4, 4, 4);
QVC_AT(clap_audio_ports_config_t, input_port_count, 260, 260, 260);
QVC_AT(clap_audio_ports_config_t, output_port_count, 264, 264, 264);
QVC_AT(clap_audio_ports_config_t, has_main_input, 268, 268, 268);
QVC_AT(clap_audio_ports_config_t, main_input_channel_count, 272, 272, 272);
QVC_AT(clap_audio_ports_config_t, main_input_port_type, 280, 280, 276);
QVC_AT(clap_audio_ports_config_t, has_main_output, 288, 288, 280);
QVC_AT(clap_audio_ports_config_t, main_output_channel_count, 292, 292, 284);
QVC_AT(clap_audio_ports_config_t, main_output_port_type, 296, 296, 288);

QVC_RECORD(clap_plugin_audio_ports_config_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_plugin_audio_ports_config_t, get, 8, 8, 4);
QVC_AT(clap_plugin_audio_ports_config_t, select, 16, 16, 8);
QVC_RECORD(clap_plugin_audio_ports_config_info_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_audio_ports_config_info_t, get, 8, 8, 4);
QVC_RECORD(clap_host_audio_ports_config_t, 8, 8, 4, 8, 8, 4);

// Equal sizes hide different insides. On the third target name starts 4 bytes earlier, module ends
// at 268 + 1024 = 1292, and 4 bytes of padding bring the doubles to 1296, as they are 8-aligned
// there too.
QVC_RECORD(clap_param_info_t, 1320, 1320, 1320, 8, 8, 8);
QVC_AT(clap_param_info_t, flags, 4, 4, 4);
QVC_AT(clap_param_info_t, cookie, 8, 8, 8);
QVC_AT(clap_param_info_t, name, 16, 16, 12);
QVC_AT(clap_param_info_t, module, 272, 272, 268);
QVC_AT(clap_param_info_t, min_value, 1296, 1296, 1296);
QVC_AT(clap_param_info_t, max_value, 1304, 1304, 1304);
QVC_AT(clap_param_info_t, default_value, 1312, 1312, 1312);

QVC_RECORD(clap_plugin_params_t, 48, 48, 24, 8, 8, 4);
// In tables of function pointers the offsets matter more than the size: swapping two entries keeps
// the size at 48, yet callers would then reach the wrong function.
QVC_AT(clap_plugin_params_t, get_info, 8, 8, 4);
QVC_AT(clap_plugin_params_t, get_value, 16, 16, 8);
QVC_AT(clap_plugin_params_t, value_to_text, 24, 24, 12);
QVC_AT(clap_plugin_params_t, text_to_value, 32, 32, 16);
QVC_AT(clap_plugin_params_t, flush, 40, 40, 20);
QVC_RECORD(clap_host_params_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_host_params_t, clear, 8, 8, 4);
QVC_AT(clap_host_params_t, request_flush, 16, 16, 8);

QVC_RECORD(clap_istream_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_istream_t, read, 8, 8, 4);
QVC_RECORD(clap_ostream_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_ostream_t, write, 8, 8, 4);
QVC_RECORD(clap_plugin_state_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_state_t, load, 8, 8, 4);
QVC_RECORD(clap_host_state_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_plugin_state_context_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_state_context_t, load, 8, 8, 4);

QVC_RECORD(clap_window_t, 16, 16, 8, 8, 8, 4);
// All union members are pinned to one offset, right after the api pointer.
QVC_AT(clap_window_t, cocoa, 8, 8, 4);
QVC_AT(clap_window_t, uikit, 8, 8, 4);
QVC_AT(clap_window_t, x11, 8, 8, 4);
QVC_AT(clap_window_t, win32, 8, 8, 4);
QVC_AT(clap_window_t, ptr, 8, 8, 4);

QVC_RECORD(clap_gui_resize_hints_t, 12, 12, 12, 4, 4, 4);
QVC_AT(clap_gui_resize_hints_t, can_resize_vertically, 1, 1, 1);
QVC_AT(clap_gui_resize_hints_t, preserve_aspect_ratio, 2, 2, 2);
// Three one-byte bools end at 3, so one byte of padding precedes the first uint32_t at 4.
QVC_AT(clap_gui_resize_hints_t, aspect_ratio_width, 4, 4, 4);
QVC_AT(clap_gui_resize_hints_t, aspect_ratio_height, 8, 8, 8);

QVC_RECORD(clap_plugin_gui_t, 120, 120, 60, 8, 8, 4);
QVC_AT(clap_plugin_gui_t, get_preferred_api, 8, 8, 4);
QVC_AT(clap_plugin_gui_t, create, 16, 16, 8);
QVC_AT(clap_plugin_gui_t, destroy, 24, 24, 12);
QVC_AT(clap_plugin_gui_t, set_scale, 32, 32, 16);
QVC_AT(clap_plugin_gui_t, get_size, 40, 40, 20);
QVC_AT(clap_plugin_gui_t, can_resize, 48, 48, 24);
QVC_AT(clap_plugin_gui_t, get_resize_hints, 56, 56, 28);
QVC_AT(clap_plugin_gui_t, adjust_size, 64, 64, 32);
QVC_AT(clap_plugin_gui_t, set_size, 72, 72, 36);
QVC_AT(clap_plugin_gui_t, set_parent, 80, 80, 40);
QVC_AT(clap_plugin_gui_t, set_transient, 88, 88, 44);
QVC_AT(clap_plugin_gui_t, suggest_title, 96, 96, 48);
QVC_AT(clap_plugin_gui_t, show, 104, 104, 52);
QVC_AT(clap_plugin_gui_t, hide, 112, 112, 56);

QVC_RECORD(clap_host_gui_t, 40, 40, 20, 8, 8, 4);
QVC_AT(clap_host_gui_t, request_resize, 8, 8, 4);
QVC_AT(clap_host_gui_t, request_show, 16, 16, 8);
QVC_AT(clap_host_gui_t, request_hide, 24, 24, 12);
QVC_AT(clap_host_gui_t, closed, 32, 32, 16);

QVC_RECORD(clap_plugin_timer_support_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_host_timer_support_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_host_timer_support_t, unregister_timer, 8, 8, 4);
QVC_RECORD(clap_plugin_posix_fd_support_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_host_posix_fd_support_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_host_posix_fd_support_t, modify_fd, 8, 8, 4);
QVC_AT(clap_host_posix_fd_support_t, unregister_fd, 16, 16, 8);

QVC_RECORD(clap_plugin_latency_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_host_latency_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_plugin_tail_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_host_tail_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_plugin_render_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_render_t, set, 8, 8, 4);

// No pointers inside, so the layout is the same on all three targets: 12 + 256 = 268.
QVC_RECORD(clap_note_port_info_t, 268, 268, 268, 4, 4, 4);
QVC_AT(clap_note_port_info_t, supported_dialects, 4, 4, 4);
QVC_AT(clap_note_port_info_t, preferred_dialect, 8, 8, 8);
QVC_AT(clap_note_port_info_t, name, 12, 12, 12);
QVC_RECORD(clap_plugin_note_ports_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_note_ports_t, get, 8, 8, 4);
QVC_RECORD(clap_host_note_ports_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_host_note_ports_t, rescan, 8, 8, 4);

QVC_RECORD(clap_preset_discovery_factory_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_preset_discovery_factory_t, get_descriptor, 8, 8, 4);
QVC_AT(clap_preset_discovery_factory_t, create, 16, 16, 8);

QVC_RECORD(clap_preset_discovery_provider_descriptor_t, 40, 40, 24, 8, 8, 4);
// The version takes 12 bytes. An 8-byte pointer then moves up to 16, a 4-byte one follows at 12.
QVC_AT(clap_preset_discovery_provider_descriptor_t, id, 16, 16, 12);
QVC_AT(clap_preset_discovery_provider_descriptor_t, name, 24, 24, 16);
QVC_AT(clap_preset_discovery_provider_descriptor_t, vendor, 32, 32, 20);

QVC_RECORD(clap_preset_discovery_provider_t, 48, 48, 24, 8, 8, 4);
QVC_AT(clap_preset_discovery_provider_t, provider_data, 8, 8, 4);
QVC_AT(clap_preset_discovery_provider_t, init, 16, 16, 8);
QVC_AT(clap_preset_discovery_provider_t, destroy, 24, 24, 12);
QVC_AT(clap_preset_discovery_provider_t, get_metadata, 32, 32, 16);
QVC_AT(clap_preset_discovery_provider_t, get_extension, 40, 40, 20);

QVC_RECORD(clap_preset_discovery_indexer_t, 88, 88, 48, 8, 8, 4);
QVC_AT(clap_preset_discovery_indexer_t, name, 16, 16, 12);
QVC_AT(clap_preset_discovery_indexer_t, vendor, 24, 24, 16);
QVC_AT(clap_preset_discovery_indexer_t, url, 32, 32, 20);
QVC_AT(clap_preset_discovery_indexer_t, version, 40, 40, 24);
QVC_AT(clap_preset_discovery_indexer_t, indexer_data, 48, 48, 28);
QVC_AT(clap_preset_discovery_indexer_t, declare_filetype, 56, 56, 32);
QVC_AT(clap_preset_discovery_indexer_t, declare_location, 64, 64, 36);
QVC_AT(clap_preset_discovery_indexer_t, declare_soundpack, 72, 72, 40);
QVC_AT(clap_preset_discovery_indexer_t, get_extension, 80, 80, 44);

QVC_RECORD(clap_preset_discovery_filetype_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_preset_discovery_filetype_t, description, 8, 8, 4);
QVC_AT(clap_preset_discovery_filetype_t, file_extension, 16, 16, 8);

QVC_RECORD(clap_preset_discovery_location_t, 32, 32, 16, 8, 8, 4);
QVC_AT(clap_preset_discovery_location_t, name, 8, 8, 4);
QVC_AT(clap_preset_discovery_location_t, kind, 16, 16, 8);
QVC_AT(clap_preset_discovery_location_t, location, 24, 24, 12);

// Aligned to 8 on the third target as well, because of the 64-bit timestamp: image_path ends at 28
// there, and the timestamp moves to 32, making 40 bytes in all.
QVC_RECORD(clap_preset_discovery_soundpack_t, 64, 64, 40, 8, 8, 8);
QVC_AT(clap_preset_discovery_soundpack_t, id, 8, 8, 4);
QVC_AT(clap_preset_discovery_soundpack_t, name, 16, 16, 8);
QVC_AT(clap_preset_discovery_soundpack_t, description, 24, 24, 12);
QVC_AT(clap_preset_discovery_soundpack_t, homepage_url, 32, 32, 16);
QVC_AT(clap_preset_discovery_soundpack_t, vendor, 40, 40, 20);
QVC_AT(clap_preset_discovery_soundpack_t, image_path, 48, 48, 24);
QVC_AT(clap_preset_discovery_soundpack_t, release_timestamp, 56, 56, 32);

QVC_RECORD(clap_preset_discovery_metadata_receiver_t, 88, 88, 44, 8, 8, 4);
QVC_AT(clap_preset_discovery_metadata_receiver_t, on_error, 8, 8, 4);
QVC_AT(clap_preset_discovery_metadata_receiver_t, begin_preset, 16, 16, 8);
QVC_AT(clap_preset_discovery_metadata_receiver_t, add_plugin_id, 24, 24, 12);
QVC_AT(clap_preset_discovery_metadata_receiver_t, set_soundpack_id, 32, 32, 16);
QVC_AT(clap_preset_discovery_metadata_receiver_t, set_flags, 40, 40, 20);
QVC_AT(clap_preset_discovery_metadata_receiver_t, add_creator, 48, 48, 24);
QVC_AT(clap_preset_discovery_metadata_receiver_t, set_description, 56, 56, 28);
QVC_AT(clap_preset_discovery_metadata_receiver_t, set_timestamps, 64, 64, 32);
QVC_AT(clap_preset_discovery_metadata_receiver_t, add_feature, 72, 72, 36);
QVC_AT(clap_preset_discovery_metadata_receiver_t, add_extra_info, 80, 80, 40);

QVC_RECORD(clap_universal_plugin_id_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_universal_plugin_id_t, id, 8, 8, 4);

QVC_RECORD(clap_plugin_preset_load_t, 8, 8, 4, 8, 8, 4);
QVC_RECORD(clap_host_preset_load_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_host_preset_load_t, loaded, 8, 8, 4);

QVC_RECORD(clap_host_thread_check_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_host_thread_check_t, is_audio_thread, 8, 8, 4);
QVC_RECORD(clap_host_log_t, 8, 8, 4, 8, 8, 4);

// 256 + 4 + 256 + 8 * 4 = 548, plus one byte for the bool makes 549, rounded up to 552 for the
// 4-byte alignment. A different CLAP_REMOTE_CONTROLS_COUNT would shift the last member and break
// the match.
QVC_RECORD(clap_remote_controls_page_t, 552, 552, 552, 4, 4, 4);
QVC_AT(clap_remote_controls_page_t, page_id, 256, 256, 256);
QVC_AT(clap_remote_controls_page_t, page_name, 260, 260, 260);
QVC_AT(clap_remote_controls_page_t, param_ids, 516, 516, 516);
QVC_AT(clap_remote_controls_page_t, is_for_preset, 548, 548, 548);
QVC_RECORD(clap_plugin_remote_controls_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_plugin_remote_controls_t, get, 8, 8, 4);
QVC_RECORD(clap_host_remote_controls_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_host_remote_controls_t, suggest_page, 8, 8, 4);
QVC_RECORD(clap_plugin_gain_adjustment_metering_t, 8, 8, 4, 8, 8, 4);

}  // namespace qv::clap
