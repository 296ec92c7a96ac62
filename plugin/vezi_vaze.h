// The effect the host talks to: identity, capabilities and channel
// configuration, parameters and processing delegated to the compressor engine,
// programs to the store in the base class.
#pragma once

#include "engine/compressor_engine.h"
#include "engine/identity.h"
#include "presets/editor_link.h"
#include "presets/preset_system_effect.h"

class VeziVaze;

// Makes the effect's editor, which registers itself with the effect (setEditor);
// the module that ships a panel hands one to the effect.
using EditorFactory = AEffEditor* (*)(VeziVaze* effect);

class VeziVaze : public CPresetSystemEffect, public CEffectMeterSource {
 public:
  // Without a factory the effect runs with no editor.
  explicit VeziVaze(audioMasterCallback audioMaster, EditorFactory makeEditor = nullptr);
  ~VeziVaze() override;

  // ---- main thread, never during processing -------------------------------
  void suspend() override;
  void resume() override;
  // Takes effect at the next resume. A rate that is not a positive finite number is ignored.
  void setSampleRate(float sampleRate) override;

  // ---- audio thread ----------------------------------------------------------
  // For a host format whose parameters arrive with the first block: the values
  // stored now take effect without a glide and the filters start afresh, as after
  // suspend and resume, but the panel is left alone. Before the block is processed.
  void restartAtCurrentParameters() noexcept;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;
  // The same channel routing, processed as Process Off whatever the parameter says
  // (an edition's host bypass).
  void processBypassed(float** inputs, float** outputs, VstInt32 sampleFrames);
  void processBypassed(double** inputs, double** outputs, VstInt32 sampleFrames);

  // ---- parameters (any thread) -------------------------------------------
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;

  // ---- identity and configuration ----------------------------------------
  bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
  bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override { return qv::kIdentity.vendorVersion; }
  VstInt32 canDo(char* text) override;
  VstPlugCategory getPlugCategory() override { return kPlugCategMastering; }

  // ---- meter preferences in the shared settings store (main/GUI thread) ----
  // The getters read the store anew (writing a missing default); the setters store
  // a value for the next construction and leave the held values alone.
  virtual double getVuReference();
  virtual double getVuTimeConstant();
  virtual double getPpmRelease();
  virtual double getPpmHold();
  virtual void setVuReference(double value);
  virtual void setVuTimeConstant(double value);
  virtual void setPpmRelease(double value);
  virtual void setPpmHold(double value);

  // The values read at construction: the VU reference as a linear factor.
  double heldVuReference() const { return vuReference; }
  double heldVuTimeConstant() const { return vuTimeConstant; }
  double heldPpmRelease() const { return ppmRelease; }
  double heldPpmHold() const { return ppmHold; }

  // Read by the editor's idle (through the meter link): 1.0 = no gain reduction.
  double getMeterGain() const override { return engine.getMeterGain(); }
  const qv::CompressorEngine& getEngine() const { return engine; }
  bool isStereoIn() const { return stereoIn; }
  bool isStereoOut() const { return stereoOut; }

 private:
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames, bool bypassed);

  qv::CompressorEngine engine;
  // Channel configuration, set by setSpeakerArrangement on the main thread.
  bool stereoIn = true;
  bool stereoOut = true;

  double vuReference = 0.0;
  double vuTimeConstant = 0.0;
  double ppmRelease = 0.0;
  double ppmHold = 0.0;
};
