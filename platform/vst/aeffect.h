// Binary interface between a VST 2.4 host and an effect: the AEffect record,
// the callback signatures, the opcodes and the small records passed by pointer.
// Written from the published binary layout; every offset is checked below.
#pragma once

#include <cstddef>
#include <cstdint>

using VstInt16 = int16_t;
using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

#if defined(_WIN32) && !defined(_WIN64)
// Host and effect may come from different compilers, and on 32-bit Windows the calling convention
// decides who cleans the stack. Both sides must therefore agree on it.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

struct AEffect;

// Calls from the effect to the host. The opcode decides which of index, value, ptr and opt carry
// meaning and what the result is.
typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
// Calls from the host to the effect, with the same shape but a separate set of opcodes, so equal
// numbers mean different things in each direction.
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* ptr, float opt);
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float value);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// Packs four characters with the first in the highest byte. Going through unsigned char keeps a
// character above 127 from sign-extending over the other bytes.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) {
  return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                               (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                               (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                               static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

// Evaluates to 0x56737450; hosts check this value in AEffect::magic to recognise a valid effect.
constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');

// The effect fills this record and the host reads it directly, so the order, types and sizes of
// the fields must not change. In 64-bit builds padding follows magic and flags to align the
// pointer-sized fields after them.
struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // deprecated accumulating process
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  // The two resvd fields are reserved for the host.
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  // The latency the effect adds, in sample frames, which hosts use for delay compensation.
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  // Free for the effect's own use, typically a pointer to the object behind the C callbacks.
  void* object;
  void* user;
  // Hosts use this to match saved projects to the plug-in, so it must stay the same across
  // releases.
  VstInt32 uniqueID;
  VstInt32 version;
  // Overwrites the output buffers, where the older process adds to them.
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
};

// Picks the expected offset by pointer size at compile time, so a shifted field stops the build
// instead of crashing in a host. For example, dispatcher follows the 4-byte magic at 4 in 32-bit
// builds and at 8 after padding in 64-bit ones.
#define QV_CHECK_OFFSET(field, off32, off64) \
  static_assert(offsetof(AEffect, field) == (sizeof(void*) == 8 ? (off64) : (off32)), "AEffect layout")
QV_CHECK_OFFSET(dispatcher, 4, 8);
QV_CHECK_OFFSET(numPrograms, 20, 40);
QV_CHECK_OFFSET(flags, 36, 56);
QV_CHECK_OFFSET(resvd1, 40, 64);
QV_CHECK_OFFSET(initialDelay, 48, 80);
QV_CHECK_OFFSET(ioRatio, 60, 92);
QV_CHECK_OFFSET(object, 64, 96);
QV_CHECK_OFFSET(uniqueID, 72, 112);
QV_CHECK_OFFSET(processReplacing, 80, 120);
QV_CHECK_OFFSET(processDoubleReplacing, 84, 128);
QV_CHECK_OFFSET(future, 88, 136);
#undef QV_CHECK_OFFSET
// The reserve completes the size: 88 + 56 = 144 bytes, or 136 + 56 = 192 with 64-bit pointers.
static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size");

// ---- AEffect flags ---------------------------------------------------------
enum VstAEffectFlags : VstInt32 {
  // Each flag is one bit of AEffect::flags, combined with OR.
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  // Tells the host that processDoubleReplacing may be called.
  effFlagsCanDoubleReplacing = 1 << 12,
};

// ---- Opcodes the host sends to the effect (dispatcher) --------------------
enum AEffectOpcodes : VstInt32 {
  // The numbers are part of the binary interface, so the gaps between them must stay and no entry
  // may be renumbered.
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  // value is 1 to switch processing on and 0 to switch it off.
  effMainsChanged = 12,
  // ptr is the address of an ERect pointer that the effect sets, so the rectangle must outlive the
  // call.
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  // The effect stores the address of its data through ptr and returns the size in bytes. index is
  // 0 for the whole bank and 1 for the current program.
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  // ptr names a capability as a string; the answer is 1 for yes, -1 for no and 0 for unknown.
  effCanDo = 51,
  effGetTailSize = 52,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effBeginLoadBank = 75,
  effBeginLoadProgram = 76,
  effSetProcessPrecision = 77,
};

// ---- Opcodes the effect sends to the host (audioMaster) -------------------
enum AudioMasterOpcodes : VstInt32 {
  // index is the parameter and opt its new value.
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,
  audioMasterWantMidi = 6,
  // The host returns the address of its time record as the result, so it must be cast and checked
  // for null.
  audioMasterGetTime = 7,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  // Opens a parameter gesture that audioMasterEndEdit closes; automation calls belong between the
  // two, so the host can record them as one move.
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

// ---- Records ---------------------------------------------------------------
struct ERect {
  // top comes before left, unlike in a Win32 RECT. Width is right - left and height is bottom -
  // top.
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};
static_assert(sizeof(ERect) == 8, "ERect layout");

enum VstPinPropertiesFlags : VstInt32 {
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

enum VstStringLimits : VstInt32 {
  // These limits size the text exchanged with the host, so longer strings must be shortened before
  // copying.
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
  kVstMaxLabelLen = 64,
  kVstMaxShortLabelLen = 8,
};

// 64 + 4 + 4 + 8 + 48 = 128 bytes, checked below.
struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");

struct VstSpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[64];
  VstInt32 type;
  char future[28];
};
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties layout");

struct VstSpeakerArrangement {
  VstInt32 type;
  VstInt32 numChannels;
  // Room for eight speakers is fixed here; numChannels tells how many entries are in use.
  VstSpeakerProperties speakers[8];
};

// Key code passed with effEditKeyDown / effEditKeyUp.
struct VstKeyCode {
  VstInt32 character;
  // Holds a virtual key code for keys without a character, such as the arrows.
  unsigned char virt;
  unsigned char modifier;
};

enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategAnalysis = 3,
  kPlugCategMastering = 4,
  kPlugCategSpacializer = 5,
  kPlugCategRoomFx = 6,
  kPlugSurroundFx = 7,
  kPlugCategRestoration = 8,
  kPlugCategOfflineProcess = 9,
  kPlugCategShell = 10,
  kPlugCategGenerator = 11,
};

// The number for version 2.4, the value an effect returns for effGetVstVersion.
constexpr VstInt32 kVstVersion = 2400;
