/*
 * Connects a VST2 host to the compressor engine. Parameters are clamped once, then passed to the
 * engine, the preset base class and the editor; audio of either sample size goes through
 * processBlock, which settles the channel pointers and picks normal or bypassed processing.
 * setSpeakerArrangement leaves its answer in stereoIn and stereoOut, which processBlock reads. A
 * new sample rate reaches the engine only at resume or restartAtCurrentParameters. The held meter
 * values are read at construction, while their setters write only to the settings store.
 */
#include "plugin/vezi_vaze.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/identity.h"
#include "platform/system/settings_store.h"
#include "platform/vst/aeffeditor.h"
#include "presets/meter_preferences.h"
#include "presets/editor_link.h"

namespace {
constexpr const char* kEffectName = qv::kIdentity.name;
constexpr const char* kVendorName = qv::kIdentity.vendor;
constexpr const char* kProductName = qv::kIdentity.product;

constexpr const char* kCapabilities[] = {"offline", "plugAsChannelInsert", "mixDryWet", "1in1out", "1in2out", "2in2out"};
}  // namespace

VeziVaze::VeziVaze(audioMasterCallback audioMaster, EditorFactory makeEditor) : CPresetSystemEffect(audioMaster) {
  canProcessReplacing(true);
  canDoubleReplacing(true);
  setNumInputs(2);
  setNumOutputs(2);
  const char* id = qv::kIdentity.uniqueId;
  // The id is packed from the first four characters of uniqueId, so that string must have at least
  // four.
  setUniqueID(fourCharCode(id[0], id[1], id[2], id[3]));
  // The noise registers and meterGain start at their seeds inside the engine.
  setProgram(0);
  // Set before the editor is made, so the meter source is already in place while the factory runs.
  setMeterSource(this);
  if (makeEditor) makeEditor(this);  // registers itself with setEditor
  suspend();

  // One read of the settings (and one write when some are missing); another process
  // holding them costs one wait at most, then the defaults.
  float preferences[qv::kNumMeterPreferences];
  qv::resolveMeterPreferences(qv::system::settingsStore(), preferences);
  // The stored value is in decibels and is held as a linear factor, 10^(dB / 20): -20 gives 0.1
  // and 0 gives 1.0.
  vuReference = std::pow(10.0, preferences[qv::kVuReference] * 0.05);
  vuTimeConstant = preferences[qv::kVuTimeConstant];
  ppmRelease = preferences[qv::kPpmRelease];
  ppmHold = preferences[qv::kPpmHold];
}

// ---- meter preferences ---------------------------------------------------------

double VeziVaze::getVuReference() { return qv::resolvePreference(qv::system::settingsStore(), qv::kVuReference); }
double VeziVaze::getVuTimeConstant() {
  return qv::resolvePreference(qv::system::settingsStore(), qv::kVuTimeConstant);
}
double VeziVaze::getPpmRelease() { return qv::resolvePreference(qv::system::settingsStore(), qv::kPpmRelease); }
double VeziVaze::getPpmHold() { return qv::resolvePreference(qv::system::settingsStore(), qv::kPpmHold); }

void VeziVaze::setVuReference(double v) {
  qv::writePreference(qv::system::settingsStore(), qv::kMeterPreferences[qv::kVuReference].name, static_cast<float>(v));
}
void VeziVaze::setVuTimeConstant(double v) {
  qv::writePreference(qv::system::settingsStore(), qv::kMeterPreferences[qv::kVuTimeConstant].name,
                      static_cast<float>(v));
}
void VeziVaze::setPpmRelease(double v) {
  qv::writePreference(qv::system::settingsStore(), qv::kMeterPreferences[qv::kPpmRelease].name, static_cast<float>(v));
}
void VeziVaze::setPpmHold(double v) {
  qv::writePreference(qv::system::settingsStore(), qv::kMeterPreferences[qv::kPpmHold].name, static_cast<float>(v));
}

VeziVaze::~VeziVaze() = default;

// ---- lifecycle ---------------------------------------------------------------

void VeziVaze::suspend() {
  engine.suspend();
  // The link may be null, so the engine is suspended first and whatever the link.
  if (CPresetEditorLink* link = getEditorLink()) link->resetMeter();
}

void VeziVaze::resume() {
  AudioEffectX::resume();
  engine.resume(getSampleRate());
}

void VeziVaze::restartAtCurrentParameters() noexcept {
  // Calls the engine directly, since this class's own suspend and resume would also reach the
  // meter link and AudioEffectX.
  engine.suspend();
  engine.resume(getSampleRate());
}

void VeziVaze::setSampleRate(float rate) {
  // Phrased as the negation of what is accepted, so NaN, infinity, zero and negative rates leave
  // the previous rate in force.
  if (!(std::isfinite(rate) && rate > 0.0f)) return;
  AudioEffectX::setSampleRate(rate);
  setInitialDelay(0);
}

// ---- audio -----------------------------------------------------------------

template <typename Sample>
void VeziVaze::processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames, bool bypassed) {
  // Only the first channel pointers are required; a missing second one is replaced below.
  if (sampleFrames <= 0 || !inputs || !outputs || !inputs[0] || !outputs[0]) return;
  const SecondPins pins = secondPinsForBlock(stereoIn, stereoOut);  // one host query at most
  Sample* inL = inputs[0];
  // The pin, the configuration and the pointer must all agree before inputs[1] is used; otherwise
  // the right side reads the left buffer and both engine channels get the same samples.
  Sample* inR = (pins.input && stereoIn && inputs[1]) ? inputs[1] : inputs[0];
  Sample* outL = outputs[0];
  // With a single output both names point at one buffer, so the engine has to work with outL equal
  // to outR.
  Sample* outR = (pins.output && stereoOut && outputs[1]) ? outputs[1] : outputs[0];
  if (bypassed)
    engine.processBypassed(inL, inR, outL, outR, sampleFrames);
  else
    engine.process(inL, inR, outL, outR, sampleFrames);
}

void VeziVaze::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, false);
}

void VeziVaze::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, false);
}

void VeziVaze::processBypassed(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, true);
}

void VeziVaze::processBypassed(double** inputs, double** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, true);
}

// ---- parameters --------------------------------------------------------------

void VeziVaze::setParameter(VstInt32 index, float value) {
  // Indices past the table stop here; a negative one skips the engine but still goes on to the
  // base class and the editor.
  if (index >= kNumParams) return;
  const float v = qv::clampNormalised(value);
  if (index >= 0) engine.setParameter(index, v);
  CPresetSystemEffect::setParameter(index, v);
  if (editor) editor->setParameter(index, v);
}

float VeziVaze::getParameter(VstInt32 index) { return engine.getParameter(index); }

void VeziVaze::getParameterLabel(VstInt32 /*index*/, char* label) {
  if (label) std::strcpy(label, " ");
}

void VeziVaze::getParameterDisplay(VstInt32 index, char* text) { engine.getParameterDisplay(index, text); }

void VeziVaze::getParameterName(VstInt32 index, char* text) {
  if (!text) return;
  // The bounds are tested before the table is read; an index outside it gets a single space.
  std::strcpy(text, (index >= 0 && index < kNumParams) ? qv::kParameterTable[index].name : " ");
}

// ---- identity and configuration ----------------------------------------------

bool VeziVaze::getInputProperties(VstInt32 index, VstPinProperties* properties) {
  if (!properties || index < 0 || index > 3) return false;
  std::snprintf(properties->label, sizeof properties->label, "Quarn Velmoor %1d In", static_cast<int>(index + 1));
  properties->flags = kVstPinIsActive | kVstPinIsStereo;
  return true;
}

bool VeziVaze::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  if (!properties || index < 0 || index > 1) return false;
  std::snprintf(properties->label, sizeof properties->label, "Quarn Velmoor %1d Out", static_cast<int>(index + 1));
  properties->flags = kVstPinIsActive | kVstPinIsStereo;
  return true;
}

bool VeziVaze::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
  // A missing arrangement counts as -1, which matches no row below and is therefore refused.
  const int ins = input ? input->numChannels : -1;
  const int outs = output ? output->numChannels : -1;
  struct Configuration {
    int inputs, outputs;
    bool stereoIn, stereoOut;
  };
  static constexpr Configuration kAccepted[] = {
      // in out  stereoIn stereoOut
      {1, 1, false, false},
      {1, 2, false, true},
      {2, 2, true, true},
  };
  // Only exact pairs match: 1 in and 2 out gives a mono input with a stereo output, while 2 in and
  // 1 out finds no row.
  for (const Configuration& c : kAccepted) {
    if (c.inputs == ins && c.outputs == outs) {
      stereoIn = c.stereoIn;
      stereoOut = c.stereoOut;
      return true;
    }
  }
  // A refusal also puts the routing back to stereo both ways, so the last accepted layout does not
  // survive it.
  stereoIn = true;
  stereoOut = true;
  return false;
}

bool VeziVaze::getEffectName(char* name) {
  std::strcpy(name, kEffectName);
  return true;
}

bool VeziVaze::getVendorString(char* text) {
  std::strcpy(text, kVendorName);
  return true;
}

bool VeziVaze::getProductString(char* text) {
  std::strcpy(text, kProductName);
  return true;
}

VstInt32 VeziVaze::canDo(char* text) {
  if (!text) return 0;
  // The match is exact and case sensitive; 0 means "don't know" in VST2, not a refusal.
  for (const char* capability : kCapabilities)
    if (std::strcmp(text, capability) == 0) return 1;
  return 0;
}
