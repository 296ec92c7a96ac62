// CLAP binary interface, part 1: basic types, the module entry, the plug-in
// factory and descriptor, the plug-in and host records, events and event lists,
// and the process record. Plain C records written from the published binary
// layout (version 1.2.10); every record's size, alignment and field offsets are
// pinned below for x86_64 Linux, x86_64 Windows and i686 Windows, each build
// checking its own target's numbers.
#pragma once

#include <cstddef>
#include <cstdint>

// Every function pointer of the interface uses the C calling convention; written
// out on Windows so a build with another default convention cannot change it.
#if defined(_WIN32)
#define QVC_ABI __cdecl
#else
#define QVC_ABI
#endif

#if !defined(_WIN32)
// The layout columns below hold three targets only. A 32-bit non-Windows build would otherwise
// fall into the 64-bit Linux column and fail on one offset after another; this check gives the
// reason first.
static_assert(sizeof(void*) == 8, "32-bit Linux aligns 64-bit record fields differently and is not a target");
#endif

// The expected value for the target being built: (x86_64 Linux, x86_64 Windows, i686 Windows).
#if defined(_WIN64)
#define QVC_PICK(linux64, win64, win32) (win64)
#elif defined(_WIN32)
// _WIN32 is also defined on 64-bit Windows, so _WIN64 has to be tested before it; swapped, a
// 64-bit build would be held to the 32-bit numbers.
#define QVC_PICK(linux64, win64, win32) (win32)
#else
#define QVC_PICK(linux64, win64, win32) (linux64)
#endif
// Takes three sizes, then three alignments, each in the column order of QVC_PICK. For
// clap_process_t (64, 64, 40, 8, 8, 8) an i686 Windows build checks size 40 and alignment 8. The
// last assertion has no semicolon; the line that uses the macro supplies it.
#define QVC_RECORD(type, size64, sizeW64, sizeW32, align64, alignW64, alignW32)               \
  static_assert(sizeof(type) == QVC_PICK(size64, sizeW64, sizeW32), #type " size");           \
  static_assert(alignof(type) == QVC_PICK(align64, alignW64, alignW32), #type " alignment")
// Catches what the size check cannot: two fields of equal size that changed places, such as tempo
// and tempo_inc, leave the size as it was but move both offsets.
#define QVC_AT(type, field, linux64, win64, win32) \
  static_assert(offsetof(type, field) == QVC_PICK(linux64, win64, win32), #type "." #field " offset")

namespace qv::clap {

// ---- basic types and constants ---------------------------------------------

using clap_id = uint32_t;
using clap_beattime = int64_t;   // beats x 2^31
using clap_sectime = int64_t;    // seconds x 2^31
using clap_timestamp = uint64_t; // seconds since the UNIX epoch, 0 = unknown
using clap_process_status = int32_t;
using clap_param_info_flags = uint32_t;
using clap_param_rescan_flags = uint32_t;
using clap_param_clear_flags = uint32_t;
using clap_posix_fd_flags_t = uint32_t;
using clap_log_severity = int32_t;
using clap_plugin_render_mode = int32_t;
using clap_note_expression = int32_t;
using clap_hwnd = void*;           // a Win32 HWND
using clap_xwnd = unsigned long;   // an X11 Window id (4 bytes on Windows, where it is unused)
using clap_nsview = void*;
using clap_uiview = void*;

// These three numbers feed CLAP_VERSION, the version this side announces. They go together with
// the records below, so raising them means checking the layouts again.
constexpr uint32_t CLAP_VERSION_MAJOR = 1;
constexpr uint32_t CLAP_VERSION_MINOR = 2;
constexpr uint32_t CLAP_VERSION_REVISION = 10;
constexpr uint32_t CLAP_NAME_SIZE = 256;
constexpr uint32_t CLAP_PATH_SIZE = 1024;
// All bits set, which leaves 0 free as an ordinary id.
constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;
// An event type has its meaning only within its space. A reader compares space_id with this before
// looking at type, since another space may use the same type numbers for other records.
constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;
// Fixed point with 31 fractional bits: 1.5 beats is stored as 3221225472. The 64-bit cast comes
// before the shift because 2^31 does not fit a 32-bit int.
constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t(1) << 31;
// Same scale as the beats: 0.25 seconds is stored as 536870912.
constexpr int64_t CLAP_SECTIME_FACTOR = int64_t(1) << 31;
constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

// Twelve bytes with 4-byte alignment. A pointer that follows it therefore starts at offset 16 on
// the 64-bit targets, after 4 bytes of padding, and at 12 on i686.
struct clap_version_t {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
};

constexpr clap_version_t CLAP_VERSION{CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION};

// 0.x were pre-releases; every 1.x peer speaks these records.
constexpr bool clap_version_is_compatible(const clap_version_t& v) { return v.major >= 1; }

// ---- entry -----------------------------------------------------------------

// The module's one exported symbol `clap_entry` is a constant of this record (data, not a function).
struct clap_plugin_entry_t {
  clap_version_t clap_version;
  bool(QVC_ABI* init)(const char* plugin_path);       // first call; false = unusable, no deinit follows
  void(QVC_ABI* deinit)();                             // undoes init
  // The result is untyped: the caller casts it to the record that belongs to the id, so
  // CLAP_PLUGIN_FACTORY_ID must yield a clap_plugin_factory_t. A mismatch is not noticed by the
  // compiler.
  const void*(QVC_ABI* get_factory)(const char* factory_id);  // [thread-safe]; null for an unknown id
};

// Ids are compared as text, never by address: host and plug-in are separate modules, each with its
// own copy of the string.
constexpr const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";
constexpr const char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
// The earlier id of the preset discovery factory, for peers that still ask by that name.
constexpr const char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

// ---- plug-in factory and descriptor ----------------------------------------

struct clap_plugin_descriptor_t {
  clap_version_t clap_version;
  // The same string is passed to create_plugin as plugin_id, and hosts keep it in saved projects,
  // so a changed id makes those projects lose the plug-in.
  const char* id;           // reverse-DNS, never changes
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  // No count goes with the array, so the null pointer is the only thing that stops a reader:
  // {"audio-effect", "compressor", "stereo", nullptr}.
  const char* const* features;  // ends with a null pointer
};

// The first five name the main kind of plug-in; the ones after them refine it, and the last group
// from mono on describes the channel layout. A descriptor lists several together.
constexpr const char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
constexpr const char CLAP_PLUGIN_FEATURE_INSTRUMENT[] = "instrument";
constexpr const char CLAP_PLUGIN_FEATURE_NOTE_EFFECT[] = "note-effect";
constexpr const char CLAP_PLUGIN_FEATURE_NOTE_DETECTOR[] = "note-detector";
constexpr const char CLAP_PLUGIN_FEATURE_ANALYZER[] = "analyzer";
constexpr const char CLAP_PLUGIN_FEATURE_COMPRESSOR[] = "compressor";
constexpr const char CLAP_PLUGIN_FEATURE_LIMITER[] = "limiter";
constexpr const char CLAP_PLUGIN_FEATURE_EXPANDER[] = "expander";
constexpr const char CLAP_PLUGIN_FEATURE_GATE[] = "gate";
constexpr const char CLAP_PLUGIN_FEATURE_TRANSIENT_SHAPER[] = "transient-shaper";
constexpr const char CLAP_PLUGIN_FEATURE_DISTORTION[] = "distortion";
constexpr const char CLAP_PLUGIN_FEATURE_EQUALIZER[] = "equalizer";
constexpr const char CLAP_PLUGIN_FEATURE_MIXING[] = "mixing";
constexpr const char CLAP_PLUGIN_FEATURE_MASTERING[] = "mastering";
constexpr const char CLAP_PLUGIN_FEATURE_UTILITY[] = "utility";
constexpr const char CLAP_PLUGIN_FEATURE_MONO[] = "mono";
constexpr const char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";
constexpr const char CLAP_PLUGIN_FEATURE_SURROUND[] = "surround";
constexpr const char CLAP_PLUGIN_FEATURE_AMBISONIC[] = "ambisonic";

// The factory and the two records refer to one another through pointers only, so incomplete types
// are enough until the definitions further down.
struct clap_host_t;
struct clap_plugin_t;

// All three [thread-safe].
struct clap_plugin_factory_t {
  // The count bounds the index of get_plugin_descriptor: 0 to count - 1.
  uint32_t(QVC_ABI* get_plugin_count)(const clap_plugin_factory_t* factory);
  const clap_plugin_descriptor_t*(QVC_ABI* get_plugin_descriptor)(const clap_plugin_factory_t* factory,
                                                                  uint32_t index);
  // Calls no host function; the host record must outlive the instance.
  const clap_plugin_t*(QVC_ABI* create_plugin)(const clap_plugin_factory_t* factory, const clap_host_t* host,
                                               const char* plugin_id);
};

// ---- events ----------------------------------------------------------------

struct clap_event_header_t {
  // Lets a reader copy or skip an event whose type it does not know. The sender enters the size of
  // the complete record, for instance 56 for a parameter value on a 64-bit target, not the 16 of
  // this header.
  uint32_t size;      // of the whole event, header included
  // Counted from the first frame of the block and below its frames_count. Input lists are sorted
  // by it, so a block can be split at each event in a single pass.
  uint32_t time;      // frame offset in the block
  uint16_t space_id;  // 0: the core events below
  uint16_t type;
  uint32_t flags;
};

// Event flags are single bits and may be combined in the header's flags field.
constexpr uint32_t CLAP_EVENT_IS_LIVE = 0x1;
constexpr uint32_t CLAP_EVENT_DONT_RECORD = 0x2;

// Note on, off, choke and end share clap_event_note_t; only the type tells them apart.
constexpr uint16_t CLAP_EVENT_NOTE_ON = 0;
constexpr uint16_t CLAP_EVENT_NOTE_OFF = 1;
constexpr uint16_t CLAP_EVENT_NOTE_CHOKE = 2;
constexpr uint16_t CLAP_EVENT_NOTE_END = 3;
constexpr uint16_t CLAP_EVENT_NOTE_EXPRESSION = 4;
constexpr uint16_t CLAP_EVENT_PARAM_VALUE = 5;
constexpr uint16_t CLAP_EVENT_PARAM_MOD = 6;
// Begin and end use the same record, clap_event_param_gesture_t. They bracket the value events of
// one user movement, so a host can record it as one.
constexpr uint16_t CLAP_EVENT_PARAM_GESTURE_BEGIN = 7;
constexpr uint16_t CLAP_EVENT_PARAM_GESTURE_END = 8;
constexpr uint16_t CLAP_EVENT_TRANSPORT = 9;
constexpr uint16_t CLAP_EVENT_MIDI = 10;
constexpr uint16_t CLAP_EVENT_MIDI_SYSEX = 11;
constexpr uint16_t CLAP_EVENT_MIDI2 = 12;

// The header is the first member of each event record, at offset 0. That is what allows a header
// pointer from an event list to be cast to the full record once space_id and type have been
// checked.
struct clap_event_param_value_t {
  clap_event_header_t header;
  clap_id param_id;
  // The pointer the plug-in itself handed out with the parameter's description, given back to save
  // a lookup by id. It may be null, in which case param_id has to be used.
  void* cookie;
  int32_t note_id;     // -1 = any
  int16_t port_index;  // -1 = any
  int16_t channel;     // -1 = any
  int16_t key;         // -1 = any
  double value;        // plain, in the parameter's own range
};

// Laid out like clap_event_param_value_t, with the last field read differently, so the type must
// be checked before the cast.
struct clap_event_param_mod_t {
  clap_event_header_t header;
  clap_id param_id;
  void* cookie;
  int32_t note_id;
  int16_t port_index;
  int16_t channel;
  int16_t key;
  // An offset on top of the parameter's value, which itself stays unchanged: value 3.0 with amount
  // 0.5 sounds as 3.5, and 3.0 is still what gets saved.
  double amount;
};

struct clap_event_param_gesture_t {
  clap_event_header_t header;
  clap_id param_id;
};

// The HAS bits say which fields of the transport record are valid, the IS bits describe the
// playing state. Flags 0x11 mean a valid tempo while playing; the song positions and the time
// signature are then not to be read.
constexpr uint32_t CLAP_TRANSPORT_HAS_TEMPO = 0x1;
constexpr uint32_t CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 0x2;
constexpr uint32_t CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 0x4;
constexpr uint32_t CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 0x8;
constexpr uint32_t CLAP_TRANSPORT_IS_PLAYING = 0x10;
constexpr uint32_t CLAP_TRANSPORT_IS_RECORDING = 0x20;
constexpr uint32_t CLAP_TRANSPORT_IS_LOOP_ACTIVE = 0x40;
constexpr uint32_t CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 0x80;

struct clap_event_transport_t {
  clap_event_header_t header;
  // Separate from header.flags: this one holds the CLAP_TRANSPORT bits, the header's the
  // CLAP_EVENT bits.
  uint32_t flags;
  // Fixed point: divide by CLAP_BEATTIME_FACTOR for beats, and the seconds fields by
  // CLAP_SECTIME_FACTOR.
  clap_beattime song_pos_beats;
  clap_sectime song_pos_seconds;
  double tempo;
  // Tempo change per frame, in force until the next transport event.
  double tempo_inc;
  clap_beattime loop_start_beats;
  clap_beattime loop_end_beats;
  clap_sectime loop_start_seconds;
  clap_sectime loop_end_seconds;
  clap_beattime bar_start;
  int32_t bar_number;
  uint16_t tsig_num;
  uint16_t tsig_denom;
};

// Events an effect skips by their size.
struct clap_event_note_t {
  clap_event_header_t header;
  int32_t note_id;
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double velocity;
};

struct clap_event_midi_t {
  clap_event_header_t header;
  uint16_t port_index;
  // One short MIDI message: the status byte and up to two data bytes.
  uint8_t data[3];
};

// The lists are used only inside the call that gave them, on its thread.
struct clap_input_events_t {
  // Belongs to whoever made the list. A caller passes the list itself to the functions and leaves
  // this pointer alone.
  void* ctx;
  uint32_t(QVC_ABI* size)(const clap_input_events_t* list);
  // Valid indices run from 0 to size - 1. The event stays the property of the list, so anything
  // needed after the call has to be copied.
  const clap_event_header_t*(QVC_ABI* get)(const clap_input_events_t* list, uint32_t index);
};

struct clap_output_events_t {
  void* ctx;
  // Since the event is copied, it can be a local variable of the caller. False means it was not
  // queued.
  bool(QVC_ABI* try_push)(const clap_output_events_t* list, const clap_event_header_t* event);  // copies
};

// ---- processing ------------------------------------------------------------

struct clap_audio_buffer_t {
  // Indexed [channel][frame]. A const clap_audio_buffer_t protects the record alone: the samples
  // behind these pointers remain writable to the compiler even for an input.
  float** data32;   // exactly one of the two is set per call
  double** data64;
  uint32_t channel_count;
  uint32_t latency;
  // There is no bit for a channel beyond 63. In an output buffer the plug-in writes the mask, and
  // a bit left set by mistake tells the host that a changing signal is constant.
  uint64_t constant_mask;  // bit n: channel n holds one value throughout (a hint)
};

struct clap_process_t {
  int64_t steady_time;  // -1 if unknown
  // Lies within the min_frames_count and max_frames_count given to activate, so buffers sized
  // there are large enough here.
  uint32_t frames_count;
  const clap_event_transport_t* transport;  // may be null
  const clap_audio_buffer_t* audio_inputs;
  // Not const, unlike the inputs, because the plug-in fills in constant_mask as well as the
  // samples.
  clap_audio_buffer_t* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
};

// Zero is the failure value, so a process function that returns a plain 0 or false reports an
// error and its output is discarded.
constexpr clap_process_status CLAP_PROCESS_ERROR = 0;
constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;
// The middle values leave the decision to go on to the host: by the output's level here, by the
// plug-in's tail length for CLAP_PROCESS_TAIL. SLEEP asks for no more calls until an event or new
// input arrives.
constexpr clap_process_status CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2;
constexpr clap_process_status CLAP_PROCESS_TAIL = 3;
constexpr clap_process_status CLAP_PROCESS_SLEEP = 4;

// ---- plug-in and host ------------------------------------------------------

struct clap_plugin_t {
  const clap_plugin_descriptor_t* desc;
  // The way from the C record back to the instance: each function below receives just the record
  // and casts this pointer to its own object. The const on the record does not extend to that
  // object.
  void* plugin_data;
  // Comes after create_plugin and before the other calls that do work. After false the host still
  // calls destroy, so destroy must cope with a half-built instance.
  bool(QVC_ABI* init)(const clap_plugin_t* plugin);      // [main-thread]; may query host extensions
  void(QVC_ABI* destroy)(const clap_plugin_t* plugin);   // [main-thread & !active]
  // The place to allocate for the given rate and block size, as the audio thread is not running
  // yet. The order is activate, start_processing, process, stop_processing, deactivate; a new rate
  // needs the whole round again.
  bool(QVC_ABI* activate)(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames_count,
                          uint32_t max_frames_count);   // [main-thread & !active]
  void(QVC_ABI* deactivate)(const clap_plugin_t* plugin);        // [main-thread & active]
  bool(QVC_ABI* start_processing)(const clap_plugin_t* plugin);  // [audio-thread & active & !processing]
  void(QVC_ABI* stop_processing)(const clap_plugin_t* plugin);   // [audio-thread & active & processing]
  // Clears the signal history such as filters and envelopes; parameter values stay.
  void(QVC_ABI* reset)(const clap_plugin_t* plugin);             // [audio-thread & active]
  clap_process_status(QVC_ABI* process)(const clap_plugin_t* plugin,
                                        const clap_process_t* process);  // [audio-thread & processing]
  // Untyped like get_factory: the id decides the record, and null means the extension is not
  // supported.
  const void*(QVC_ABI* get_extension)(const clap_plugin_t* plugin, const char* id);  // [thread-safe]
  void(QVC_ABI* on_main_thread)(const clap_plugin_t* plugin);  // [main-thread], after request_callback
};

// The counterpart of clap_plugin_t, filled in by the host. The plug-in passes this pointer back
// with each call and leaves host_data untouched.
struct clap_host_t {
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  const void*(QVC_ABI* get_extension)(const clap_host_t* host, const char* extension_id);  // [thread-safe]
  // The three requests return at once and the host acts later. This one asks for deactivate
  // followed by activate, for changes that cannot be made while active.
  void(QVC_ABI* request_restart)(const clap_host_t* host);   // [thread-safe]
  void(QVC_ABI* request_process)(const clap_host_t* host);   // [thread-safe]
  // The route from the audio thread to the main thread: the host answers with a later
  // on_main_thread call.
  void(QVC_ABI* request_callback)(const clap_host_t* host);  // [thread-safe]
};

// ---- layout ----------------------------------------------------------------

static_assert(sizeof(bool) == 1, "bool is one byte in every record");
// unsigned long has 8 bytes on 64-bit Linux but 4 on both Windows targets, hence a different
// pattern from the pointer-sized clap_hwnd below.
static_assert(sizeof(clap_xwnd) == QVC_PICK(8, 4, 4), "clap_xwnd");
static_assert(sizeof(clap_hwnd) == QVC_PICK(8, 8, 4), "clap_hwnd");

QVC_RECORD(clap_version_t, 12, 12, 12, 4, 4, 4);
QVC_AT(clap_version_t, minor, 4, 4, 4);
QVC_AT(clap_version_t, revision, 8, 8, 8);

QVC_RECORD(clap_plugin_entry_t, 40, 40, 24, 8, 8, 4);
QVC_AT(clap_plugin_entry_t, clap_version, 0, 0, 0);
QVC_AT(clap_plugin_entry_t, init, 16, 16, 12);
QVC_AT(clap_plugin_entry_t, deinit, 24, 24, 16);
QVC_AT(clap_plugin_entry_t, get_factory, 32, 32, 20);

QVC_RECORD(clap_plugin_factory_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_plugin_factory_t, get_plugin_count, 0, 0, 0);
QVC_AT(clap_plugin_factory_t, get_plugin_descriptor, 8, 8, 4);
QVC_AT(clap_plugin_factory_t, create_plugin, 16, 16, 8);

// The version takes 16 bytes with its padding on 64-bit and 12 on i686; nine pointers follow: 16 +
// 9 * 8 = 88 and 12 + 9 * 4 = 48.
QVC_RECORD(clap_plugin_descriptor_t, 88, 88, 48, 8, 8, 4);
QVC_AT(clap_plugin_descriptor_t, id, 16, 16, 12);
QVC_AT(clap_plugin_descriptor_t, name, 24, 24, 16);
QVC_AT(clap_plugin_descriptor_t, vendor, 32, 32, 20);
QVC_AT(clap_plugin_descriptor_t, url, 40, 40, 24);
QVC_AT(clap_plugin_descriptor_t, manual_url, 48, 48, 28);
QVC_AT(clap_plugin_descriptor_t, support_url, 56, 56, 32);
QVC_AT(clap_plugin_descriptor_t, version, 64, 64, 36);
QVC_AT(clap_plugin_descriptor_t, description, 72, 72, 40);
QVC_AT(clap_plugin_descriptor_t, features, 80, 80, 44);

// Twelve pointers and nothing else, so the offsets rise by the pointer size: 12 * 8 = 96, or 12 *
// 4 = 48.
QVC_RECORD(clap_plugin_t, 96, 96, 48, 8, 8, 4);
QVC_AT(clap_plugin_t, desc, 0, 0, 0);
QVC_AT(clap_plugin_t, plugin_data, 8, 8, 4);
QVC_AT(clap_plugin_t, init, 16, 16, 8);
QVC_AT(clap_plugin_t, destroy, 24, 24, 12);
QVC_AT(clap_plugin_t, activate, 32, 32, 16);
QVC_AT(clap_plugin_t, deactivate, 40, 40, 20);
QVC_AT(clap_plugin_t, start_processing, 48, 48, 24);
QVC_AT(clap_plugin_t, stop_processing, 56, 56, 28);
QVC_AT(clap_plugin_t, reset, 64, 64, 32);
QVC_AT(clap_plugin_t, process, 72, 72, 36);
QVC_AT(clap_plugin_t, get_extension, 80, 80, 40);
QVC_AT(clap_plugin_t, on_main_thread, 88, 88, 44);

QVC_RECORD(clap_host_t, 88, 88, 48, 8, 8, 4);
QVC_AT(clap_host_t, host_data, 16, 16, 12);
QVC_AT(clap_host_t, name, 24, 24, 16);
QVC_AT(clap_host_t, vendor, 32, 32, 20);
QVC_AT(clap_host_t, url, 40, 40, 24);
QVC_AT(clap_host_t, version, 48, 48, 28);
QVC_AT(clap_host_t, get_extension, 56, 56, 32);
QVC_AT(clap_host_t, request_restart, 64, 64, 36);
QVC_AT(clap_host_t, request_process, 72, 72, 40);
QVC_AT(clap_host_t, request_callback, 80, 80, 44);

// The alignment is 8 even on i686 Windows, because the 64-bit steady_time sets it and not the
// 4-byte pointers.
QVC_RECORD(clap_process_t, 64, 64, 40, 8, 8, 8);
QVC_AT(clap_process_t, steady_time, 0, 0, 0);
QVC_AT(clap_process_t, frames_count, 8, 8, 8);
QVC_AT(clap_process_t, transport, 16, 16, 12);
QVC_AT(clap_process_t, audio_inputs, 24, 24, 16);
QVC_AT(clap_process_t, audio_outputs, 32, 32, 20);
QVC_AT(clap_process_t, audio_inputs_count, 40, 40, 24);
QVC_AT(clap_process_t, audio_outputs_count, 44, 44, 28);
QVC_AT(clap_process_t, in_events, 48, 48, 32);
QVC_AT(clap_process_t, out_events, 56, 56, 36);

QVC_RECORD(clap_audio_buffer_t, 32, 32, 24, 8, 8, 8);
QVC_AT(clap_audio_buffer_t, data32, 0, 0, 0);
QVC_AT(clap_audio_buffer_t, data64, 8, 8, 4);
QVC_AT(clap_audio_buffer_t, channel_count, 16, 16, 8);
QVC_AT(clap_audio_buffer_t, latency, 20, 20, 12);
QVC_AT(clap_audio_buffer_t, constant_mask, 24, 24, 16);

QVC_RECORD(clap_event_header_t, 16, 16, 16, 4, 4, 4);
QVC_AT(clap_event_header_t, size, 0, 0, 0);
QVC_AT(clap_event_header_t, time, 4, 4, 4);
QVC_AT(clap_event_header_t, space_id, 8, 8, 8);
QVC_AT(clap_event_header_t, type, 10, 10, 10);
QVC_AT(clap_event_header_t, flags, 12, 12, 12);

// The cookie moves from 24 to 20 with the smaller pointer. After key, padding brings the double to
// the next multiple of 8: from 42 to 48 on 64-bit, from 34 to 40 on i686.
QVC_RECORD(clap_event_param_value_t, 56, 56, 48, 8, 8, 8);
QVC_AT(clap_event_param_value_t, header, 0, 0, 0);
QVC_AT(clap_event_param_value_t, param_id, 16, 16, 16);
QVC_AT(clap_event_param_value_t, cookie, 24, 24, 20);
QVC_AT(clap_event_param_value_t, note_id, 32, 32, 24);
QVC_AT(clap_event_param_value_t, port_index, 36, 36, 28);
QVC_AT(clap_event_param_value_t, channel, 38, 38, 30);
QVC_AT(clap_event_param_value_t, key, 40, 40, 32);
QVC_AT(clap_event_param_value_t, value, 48, 48, 40);

QVC_RECORD(clap_event_param_mod_t, 56, 56, 48, 8, 8, 8);
QVC_AT(clap_event_param_mod_t, param_id, 16, 16, 16);
QVC_AT(clap_event_param_mod_t, cookie, 24, 24, 20);
QVC_AT(clap_event_param_mod_t, note_id, 32, 32, 24);
QVC_AT(clap_event_param_mod_t, port_index, 36, 36, 28);
QVC_AT(clap_event_param_mod_t, channel, 38, 38, 30);
QVC_AT(clap_event_param_mod_t, key, 40, 40, 32);
QVC_AT(clap_event_param_mod_t, amount, 48, 48, 40);

// No pointer and no 64-bit field, so the record ends right after param_id: 16 + 4 = 20 on each
// target.
QVC_RECORD(clap_event_param_gesture_t, 20, 20, 20, 4, 4, 4);
QVC_AT(clap_event_param_gesture_t, param_id, 16, 16, 16);

// Holds fixed-width numbers and no pointer, so the three columns agree. After flags, 4 bytes of
// padding bring song_pos_beats to 24.
QVC_RECORD(clap_event_transport_t, 104, 104, 104, 8, 8, 8);
QVC_AT(clap_event_transport_t, flags, 16, 16, 16);
QVC_AT(clap_event_transport_t, song_pos_beats, 24, 24, 24);
QVC_AT(clap_event_transport_t, song_pos_seconds, 32, 32, 32);
QVC_AT(clap_event_transport_t, tempo, 40, 40, 40);
QVC_AT(clap_event_transport_t, tempo_inc, 48, 48, 48);
QVC_AT(clap_event_transport_t, loop_start_beats, 56, 56, 56);
QVC_AT(clap_event_transport_t, loop_end_beats, 64, 64, 64);
QVC_AT(clap_event_transport_t, loop_start_seconds, 72, 72, 72);
QVC_AT(clap_event_transport_t, loop_end_seconds, 80, 80, 80);
QVC_AT(clap_event_transport_t, bar_start, 88, 88, 88);
QVC_AT(clap_event_transport_t, bar_number, 96, 96, 96);
QVC_AT(clap_event_transport_t, tsig_num, 100, 100, 100);
QVC_AT(clap_event_transport_t, tsig_denom, 102, 102, 102);

QVC_RECORD(clap_event_note_t, 40, 40, 40, 8, 8, 8);
QVC_AT(clap_event_note_t, note_id, 16, 16, 16);
QVC_AT(clap_event_note_t, port_index, 20, 20, 20);
QVC_AT(clap_event_note_t, channel, 22, 22, 22);
QVC_AT(clap_event_note_t, key, 24, 24, 24);
QVC_AT(clap_event_note_t, velocity, 32, 32, 32);

// The three data bytes end at 21; the header's 4-byte alignment rounds the size up to 24.
QVC_RECORD(clap_event_midi_t, 24, 24, 24, 4, 4, 4);
QVC_AT(clap_event_midi_t, port_index, 16, 16, 16);
QVC_AT(clap_event_midi_t, data, 18, 18, 18);

// The event lists are pointers throughout, so their offsets and sizes halve on i686.
QVC_RECORD(clap_input_events_t, 24, 24, 12, 8, 8, 4);
QVC_AT(clap_input_events_t, ctx, 0, 0, 0);
QVC_AT(clap_input_events_t, size, 8, 8, 4);
QVC_AT(clap_input_events_t, get, 16, 16, 8);

QVC_RECORD(clap_output_events_t, 16, 16, 8, 8, 8, 4);
QVC_AT(clap_output_events_t, ctx, 0, 0, 0);
QVC_AT(clap_output_events_t, try_push, 8, 8, 4);

}  // namespace qv::clap
