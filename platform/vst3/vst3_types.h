// VST 3 binary interface, part 1: the basic types, interface and class ids,
// result codes and the records passed by pointer. Written from the published
// binary layout; every record's size and field offsets are checked below for
// 32-bit Windows and for 64-bit Windows and Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define QV3_CALL __stdcall  // the COM convention on 32-bit Windows; ignored on x64
#else
#define QV3_CALL
#endif

#if !defined(_WIN32)
// 32-bit Linux aligns a double inside a record to 4 bytes, so ProcessSetup::sampleRate would sit
// at 12 instead of the 16 checked below.
static_assert(sizeof(void*) == 8, "32-bit Linux aligns 64-bit record fields differently and is not a target");
#endif

namespace qv::vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = char16[128];
using FIDString = const char8*;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;

// ---- ids -------------------------------------------------------------------

// A 16-byte interface or class id, built from its four 32-bit numbers L1-L2-L3-L4.
// Windows keeps the memory image of a COM GUID (L1 and the two halves of L2 least
// significant byte first, then L3 and L4 most significant byte first); elsewhere
// all four are written most significant byte first.
struct Uid {
  char8 bytes[16];

  // For L1 0x22888DDB and L2 0x156E45AE Windows stores DB 8D 88 22 6E 15 AE 45, other systems 22
  // 88 8D DB 15 6E 45 AE. L3 and L4 come out alike on both. bytes{} sets the array first, which a
  // constexpr constructor needs before C++20.
  constexpr Uid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : bytes{} {
#if defined(_WIN32)
    put(0, l1, false);
    bytes[4] = byteOf(l2, 2);
    bytes[5] = byteOf(l2, 3);
    bytes[6] = byteOf(l2, 0);
    bytes[7] = byteOf(l2, 1);
#else
    put(0, l1, true);
    put(4, l2, true);
#endif
    put(8, l3, true);
    put(12, l4, true);
  }

  // Equal to the 16 bytes at id (null never equals).
  bool matches(const void* id) const { return id && std::memcmp(bytes, id, 16) == 0; }

 private:
  // n counts from the least significant byte: for 0x156E45AE, n = 0 gives AE and n = 3 gives 15.
  static constexpr char8 byteOf(uint32 v, int n) { return static_cast<char8>((v >> (8 * n)) & 0xFF); }
  constexpr void put(int at, uint32 v, bool mostSignificantFirst) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = byteOf(v, mostSignificantFirst ? 3 - i : i);
  }
};
// Ids are passed and compared as bare 16-byte blocks, so the struct may gain no other data member.
static_assert(sizeof(Uid) == 16, "an id is 16 bytes");

// ---- result codes ----------------------------------------------------------

#if defined(_WIN32)
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002L);
constexpr tresult kResultOk = 0;
// Equal to kResultOk, so a yes/no method answers yes with 0 and no with 1. Compare with the named
// constant; using the result as a bool turns the meaning round.
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
// The literal is too large for Windows' signed 32-bit long and is therefore unsigned; the cast
// keeps its bits and makes the code negative, as COM failures are.
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057L);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001L);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005L);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFL);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000EL);
#else
// Outside Windows the failures are small numbers and only this one is negative, so a test for
// result < 0 would miss kInvalidArgument and the others. Compare with kResultOk instead.
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// ---- enumerations ----------------------------------------------------------

enum : int32 { kAudio = 0, kEvent = 1 };                 // MediaType
enum : int32 { kInput = 0, kOutput = 1 };                // BusDirection
enum : int32 { kMain = 0, kAux = 1 };                    // BusType
enum : uint32 { kDefaultActive = 1u << 0 };              // BusInfo flags
// Selects the member of the union in AudioBusBuffers: 0 for float samples, 1 for double.
enum : int32 { kSample32 = 0, kSample64 = 1 };           // symbolic sample size
enum : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };  // process mode
constexpr SpeakerArrangement kSpeakerMono = 1ull << 19;
// One bit per speaker, so the number of set bits is the channel count: 0x3 has two, kSpeakerMono
// one.
constexpr SpeakerArrangement kSpeakerStereo = 0x3;
constexpr uint32 kNoTail = 0;
// The largest uint32, returned by getTailSamples as a marker and not as a length to add to.
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// Bits for ParameterInfo::flags, combined with |. An automatable bypass switch is 1 + 65536 =
// 65537.
enum ParameterFlags : int32 {
  kNoFlags = 0,
  kCanAutomate = 1 << 0,
  kIsReadOnly = 1 << 1,
  kIsWrapAround = 1 << 2,
  kIsList = 1 << 3,
  kIsHidden = 1 << 4,
  kIsProgramChange = 1 << 15,
  kIsBypass = 1 << 16,
};

// Bits for PFactoryInfo::flags; bit 2 is left out, so the values run 1, 2, 8, 16.
enum FactoryFlags : int32 {
  kClassesDiscardable = 1 << 0,
  kLicenseCheck = 1 << 1,
  kComponentNonDiscardable = 1 << 3,
  kUnicode = 1 << 4,
};

enum ComponentFlags : uint32 { kDistributable = 1u << 0, kSimpleModeSupported = 1u << 1 };

// Bits for IComponentHandler::restartComponent; several changes can be reported in one call.
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
};

enum SeekMode : int32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// Goes into the cardinality of a class that may be created as often as the host likes.
constexpr int32 kManyInstances = 0x7FFFFFFF;
constexpr UnitID kRootUnitId = 0;
// The parent of the root unit. It must differ from 0, because 0 is the root unit's own id.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

// Must match the host's text exactly and fit the 32-byte category field with its terminating zero;
// the longer of the two class names has 26 characters.
constexpr const char8* kVstAudioEffectClass = "Audio Module Class";
constexpr const char8* kVstComponentControllerClass = "Component Controller Class";
// Compare platform types by content, since the pointer that the host passes is its own copy of the
// text.
constexpr const char8* kPlatformTypeHWND = "HWND";
constexpr const char8* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// ---- records ---------------------------------------------------------------

struct PFactoryInfo {
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

// Layout without padding: 16 + 4 + 32 + 64 = 116 bytes.
struct PClassInfo {
  char8 cid[16];
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

// Repeats the fields of PClassInfo in the same order, so classFlags starts at 116, where the
// shorter record ends.
struct PClassInfo2 {
  char8 cid[16];
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

// Only name, vendor, version and sdkVersion become 16-bit; category and subCategories stay 8-bit.
// name now takes 128 bytes, which moves classFlags to 52 + 128 = 180.
struct PClassInfoW {
  char8 cid[16];
  int32 cardinality;
  char8 category[32];
  char16 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  // Three int32 fields end at 12, and the double's 8-byte alignment moves it to 16.
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  // One bit per channel, bit 0 for the first; a set bit says that the channel's samples are all
  // zero.
  uint64 silenceFlags;
  // Both members share the same pointer; read the one that ProcessData::symbolicSampleSize names.
  // Each points to numChannels channel pointers.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

// Declared only, since ProcessData holds nothing but pointers to them and its size does not depend
// on their contents.
class IParameterChanges;
class IEventList;
struct ProcessContext;

// Everything for one process call. The five int32 fields end at 20: a 4-byte pointer follows
// directly, while an 8-byte pointer moves to 24, which is why the later offsets differ between the
// two targets.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  // May be null when the host has no changes to deliver, so test it before reading queues.
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

struct ParameterInfo {
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // The number of steps between values, not of values: 0 is continuous, 1 a switch, and 3 gives
  // four values at 0, 1/3, 2/3 and 1.
  int32 stepCount;
  // id, three 256-byte strings and stepCount take 4 + 768 + 4 = 776 bytes, already a multiple of
  // 8, so no padding comes before this double.
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

struct BusInfo {
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

// Edges rather than a size: the width is right - left and the height bottom - top.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

struct UnitInfo {
  UnitID id;
  // kNoParentUnitId for the root unit, otherwise the id of another unit.
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

// Sizes and offsets: (32-bit Windows, 64-bit).
#define QV3_AT(type, field, w32, w64) \
  static_assert(offsetof(type, field) == (sizeof(void*) == 8 ? (w64) : (w32)), #type "." #field)
// The pointer size picks the expected number at compile time, so a changed field or packing option
// stops the build instead of giving the host a record it misreads.
#define QV3_SIZE(type, w32, w64) static_assert(sizeof(type) == (sizeof(void*) == 8 ? (w64) : (w32)), #type " size")
QV3_SIZE(PFactoryInfo, 452, 452);
QV3_AT(PFactoryInfo, url, 64, 64);
QV3_AT(PFactoryInfo, email, 320, 320);
QV3_AT(PFactoryInfo, flags, 448, 448);
QV3_SIZE(PClassInfo, 116, 116);
QV3_AT(PClassInfo, cardinality, 16, 16);
QV3_AT(PClassInfo, category, 20, 20);
QV3_AT(PClassInfo, name, 52, 52);
QV3_SIZE(PClassInfo2, 440, 440);
QV3_AT(PClassInfo2, classFlags, 116, 116);
QV3_AT(PClassInfo2, subCategories, 120, 120);
QV3_AT(PClassInfo2, vendor, 248, 248);
QV3_AT(PClassInfo2, version, 312, 312);
QV3_AT(PClassInfo2, sdkVersion, 376, 376);
QV3_SIZE(PClassInfoW, 696, 696);
QV3_AT(PClassInfoW, name, 52, 52);
QV3_AT(PClassInfoW, classFlags, 180, 180);
QV3_AT(PClassInfoW, subCategories, 184, 184);
QV3_AT(PClassInfoW, vendor, 312, 312);
QV3_AT(PClassInfoW, version, 440, 440);
QV3_AT(PClassInfoW, sdkVersion, 568, 568);
QV3_SIZE(ProcessSetup, 24, 24);
QV3_AT(ProcessSetup, maxSamplesPerBlock, 8, 8);
QV3_AT(ProcessSetup, sampleRate, 16, 16);
QV3_SIZE(AudioBusBuffers, 24, 24);
QV3_AT(AudioBusBuffers, silenceFlags, 8, 8);
QV3_AT(AudioBusBuffers, channelBuffers32, 16, 16);
// 32-bit: 20 + 7 pointers of 4 bytes = 48. 64-bit: 24 + 7 pointers of 8 bytes = 80.
QV3_SIZE(ProcessData, 48, 80);
QV3_AT(ProcessData, numSamples, 8, 8);
QV3_AT(ProcessData, numOutputs, 16, 16);
QV3_AT(ProcessData, inputs, 20, 24);
QV3_AT(ProcessData, outputs, 24, 32);
QV3_AT(ProcessData, inputParameterChanges, 28, 40);
QV3_AT(ProcessData, outputParameterChanges, 32, 48);
QV3_AT(ProcessData, inputEvents, 36, 56);
QV3_AT(ProcessData, outputEvents, 40, 64);
QV3_AT(ProcessData, processContext, 44, 72);
QV3_SIZE(ParameterInfo, 792, 792);
QV3_AT(ParameterInfo, title, 4, 4);
QV3_AT(ParameterInfo, shortTitle, 260, 260);
QV3_AT(ParameterInfo, units, 516, 516);
QV3_AT(ParameterInfo, stepCount, 772, 772);
QV3_AT(ParameterInfo, defaultNormalizedValue, 776, 776);
QV3_AT(ParameterInfo, unitId, 784, 784);
QV3_AT(ParameterInfo, flags, 788, 788);
QV3_SIZE(BusInfo, 276, 276);
QV3_AT(BusInfo, name, 12, 12);
QV3_AT(BusInfo, busType, 268, 268);
QV3_AT(BusInfo, flags, 272, 272);
QV3_SIZE(RoutingInfo, 12, 12);
QV3_SIZE(ViewRect, 16, 16);
QV3_AT(ViewRect, right, 8, 8);
QV3_SIZE(UnitInfo, 268, 268);
QV3_AT(UnitInfo, name, 8, 8);
QV3_AT(UnitInfo, programListId, 264, 264);
QV3_SIZE(ProgramListInfo, 264, 264);
QV3_AT(ProgramListInfo, programCount, 260, 260);
#undef QV3_AT
#undef QV3_SIZE

}  // namespace qv::vst3
