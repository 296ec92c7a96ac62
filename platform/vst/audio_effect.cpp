/*
 * Connects the C record that a VST 2 host holds to a C++ effect object. The constructor fills
 * cEffect with free functions and stores this in its object member; those functions recover the
 * effect from there and call the matching virtual. Host requests come in through dispatcher, where
 * AudioEffectX answers its own opcodes and hands the rest to AudioEffect. Requests to the host go
 * out through callHost, which gives 0 when there is no callback. AudioEffectX keeps the host's
 * answers about pin 1 in atomics that resume and secondPinsForBlock refresh.
 */
#include "platform/vst/audio_effect.h"

#include <cstring>

#include "platform/vst/aeffeditor.h"

namespace {

// ---- C trampolines from the AEffect record to the effect object -----------
// The host may pass a record whose object was never set (or a foreign one);
// every trampoline checks before it calls through.

AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

VstIntPtr VSTCALLBACK dispatchTrampoline(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt) {
  AudioEffect* effect = effectOf(e);
  // effect may be gone when this call returns, because effClose deletes it inside dispatcher; only
  // the returned value may be used afterwards.
  return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// With no effect behind the record the output buffers stay as they were, neither filled nor
// cleared.
void VSTCALLBACK processTrampoline(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  if (AudioEffect* effect = effectOf(e)) effect->process(inputs, outputs, frames);
}

void VSTCALLBACK processReplacingTrampoline(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  if (AudioEffect* effect = effectOf(e)) effect->processReplacing(inputs, outputs, frames);
}

// Installed even for an effect without double processing: the host learns of the ability from
// effFlagsCanDoubleReplacing, and the base processDoubleReplacing does nothing.
void VSTCALLBACK processDoubleTrampoline(AEffect* e, double** inputs, double** outputs, VstInt32 frames) {
  if (AudioEffect* effect = effectOf(e)) effect->processDoubleReplacing(inputs, outputs, frames);
}

void VSTCALLBACK setParameterTrampoline(AEffect* e, VstInt32 index, float value) {
  if (AudioEffect* effect = effectOf(e)) effect->setParameter(index, value);
}

float VSTCALLBACK getParameterTrampoline(AEffect* e, VstInt32 index) {
  AudioEffect* effect = effectOf(e);
  return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

// Leaves the record with one input, two outputs and no flags, so a subclass must declare its real
// pins, abilities and editor afterwards through the setters. Members not assigned here, such as
// initialDelay, are zero from the cEffect{} initializer.
AudioEffect::AudioEffect(audioMasterCallback master, VstInt32 programs, VstInt32 params)
    : audioMaster(master), numPrograms(programs), numParams(params) {
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchTrampoline;
  cEffect.process = processTrampoline;
  cEffect.setParameter = setParameterTrampoline;
  cEffect.getParameter = getParameterTrampoline;
  cEffect.numPrograms = programs;
  cEffect.numParams = params;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = 0;
  cEffect.ioRatio = 1.0f;
  // Stored as an AudioEffect*, the very type effectOf casts back to. A pointer to another base or
  // to a subclass could hold a different address, and the cast from void* would not correct it.
  cEffect.object = this;
  cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingTrampoline;
  cEffect.processDoubleReplacing = processDoubleTrampoline;
}

// Deletes the registered editor, which must therefore come from new and have no other owner. The
// member is cleared first, so getEditor gives null while the editor's destructor runs. Subclass
// destructors have already finished by then, so virtual calls from the editor reach AudioEffect's
// own versions.
AudioEffect::~AudioEffect() {
  AEffEditor* owned = editor;
  editor = nullptr;
  delete owned;
}

// Passes &cEffect so that the host can tell which instance is asking. Without a callback the
// result is 0, which callers read in different ways: beginEdit turns it into false,
// isInputConnected into true.
VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// The effect takes the value before the host hears of it, so a setParameter that stores at once
// lets the host read back the new value from within the automate call.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Changes only what the host is told; the processReplacing pointer stays in the record either way.
void AudioEffect::canProcessReplacing(bool state) {
  if (state)
    cEffect.flags |= effFlagsCanReplacing;
  else
    cEffect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::canDoubleReplacing(bool state) {
  if (state)
    cEffect.flags |= effFlagsCanDoubleReplacing;
  else
    cEffect.flags &= ~effFlagsCanDoubleReplacing;
}

// Swaps the pointer and the flag only. An editor registered earlier is neither closed nor deleted
// here; the destructor deletes just the one registered last.
void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  if (editor)
    cEffect.flags |= effFlagsHasEditor;
  else
    cEffect.flags &= ~effFlagsHasEditor;
}

VstInt32 AudioEffect::getMasterVersion() {
  VstInt32 version = 1;
  if (audioMaster) {
    version = static_cast<VstInt32>(callHost(audioMasterVersion));
    if (version == 0) version = 1;  // old hosts answer 0
  }
  return version;
}

// The 0 in value selects the input side; isOutputConnected passes 1 there. With no host callback
// the pin counts as connected.
bool AudioEffect::isInputConnected(VstInt32 input) {
  return callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffect::isOutputConnected(VstInt32 output) {
  return callHost(audioMasterPinConnected, output, 1) == 0;
}

// beginEdit and endEdit go in pairs around the setParameterAutomated calls of one user gesture, so
// that the host can record them as one edit.
bool AudioEffect::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

// Text opcodes with a null ptr are skipped, and an unknown opcode gives 0. An override must pass
// on what it does not handle, or opening, closing and switching the effect on stop working.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      // The host gives up the instance: nothing of this object may be touched after the delete.
      delete this;
      return 1;
    case effSetProgram:
      if (value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      if (ptr) setProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetProgramName:
      if (ptr) getProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetParamLabel:
      if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamDisplay:
      if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamName:
      if (ptr) getParameterName(index, static_cast<char*>(ptr));
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      // Calls the virtual resume, so for an AudioEffectX switching on also renews the pin answers.
      if (value == 0)
        suspend();
      else
        resume();
      return 0;
    case effEditGetRect:
      // ptr is the place where the editor stores its rectangle pointer, so both the editor and ptr
      // are needed before asking.
      return (editor && ptr) ? (editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0) : 0;
    case effEditOpen:
      return editor ? (editor->open(ptr) ? 1 : 0) : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effGetChunk:
      // A non-zero index means a single preset, 0 the whole bank; effSetChunk reads index the same
      // way and takes the byte count from value.
      return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------

void AudioEffectX::resume() {
  // MIDI would be requested here for a synth or an effect that receives MIDI events.
  static char receive[] = "receiveVstMidiEvent";
  // Only an answer of exactly 1 counts as yes; 0 or -1 does not request MIDI. The text sits in a
  // char array because canDo takes a non-const pointer.
  if (isSynth() || canDo(receive) == 1) callHost(audioMasterWantMidi, 0, 1);
  input1Connected.store(isInputConnected(1), std::memory_order_relaxed);
  output1Connected.store(isOutputConnected(1), std::memory_order_relaxed);
  askOutputNext.store(false, std::memory_order_relaxed);
}

// Refreshes at most one pin and returns both stored answers. When both are wanted after resume,
// the first call finds askOutputNext false, sets it to true and asks about the input; the second
// finds true, sets it to false and asks about the output; the third is back at the input.
AudioEffectX::SecondPins AudioEffectX::secondPinsForBlock(bool wantInput, bool wantOutput) {
  const bool turnOfOutput = askOutputNext.load(std::memory_order_relaxed);
  if (wantInput && wantOutput) askOutputNext.store(!turnOfOutput, std::memory_order_relaxed);
  // With a single pin wanted the turn has no effect: the input alone takes the first branch, the
  // output alone the second. With neither wanted the host is not called.
  if (wantInput && !(wantOutput && turnOfOutput))
    input1Connected.store(isInputConnected(1), std::memory_order_relaxed);
  else if (wantOutput)
    output1Connected.store(isOutputConnected(1), std::memory_order_relaxed);
  return {input1Connected.load(std::memory_order_relaxed), output1Connected.load(std::memory_order_relaxed)};
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

// The width travels in index and the height in value.
bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  return callHost(audioMasterSizeWindow, width, height) != 0;
}

// An opcode with a case here does not reach AudioEffect::dispatcher, so a case added for one that
// the base handles replaces the base behaviour.
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case effProcessEvents:
      return 0;
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
      return (ptr && string2parameter(index, static_cast<char*>(ptr))) ? 1 : 0;
    case effGetProgramNameIndexed:
      return (ptr && getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr))) ? 1 : 0;
    case effGetInputProperties:
      return (ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr))) ? 1 : 0;
    case effGetOutputProperties:
      return (ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr))) ? 1 : 0;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetSpeakerArrangement:
      // Two pointers travel in one call: the input arrangement as an integer in value, the output
      // arrangement in ptr. Neither is tested for null before the virtual gets them.
      return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                   static_cast<VstSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case effSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
      return (ptr && getEffectName(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetVendorString:
      return (ptr && getVendorString(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetProductString:
      return (ptr && getProductString(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
      return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
      return getTailSize();
    case effGetParameterProperties:
      return 0;
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
      if (editor) {
        // index, value and opt fill the key's members in that order, the last two narrowed to one
        // byte.
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
      }
      return 0;
    case effSetEditKnobMode:
      return (editor && editor->setKnobMode(static_cast<VstInt32>(value))) ? 1 : 0;
    case effBeginSetProgram:
      return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
      return endSetProgram() ? 1 : 0;
    case effGetSpeakerArrangement:
      return 0;
    case effStartProcess:
      return startProcess();
    case effStopProcess:
      return stopProcess();
    case effBeginLoadBank:
    case effBeginLoadProgram:
      return 0;
    case effSetProcessPrecision:
      return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
