// The program store between the VST base and the effect: 33 programs (program
// 0 is the live one the host sees, 1 - 32 the bank), the selected program, and
// the hook that records every parameter change in both.
#pragma once

#include <atomic>
#include <memory>

#include "engine/parameters.h"
#include "platform/vst/audio_effect.h"
#include "presets/program.h"
#include "presets/program_count.h"

class CEffectMeterSource;
class CPresetEditorLink;

class CPresetSystemEffect : public AudioEffectX {
 public:
  static constexpr int kNumPrograms = qv::kNumPrograms;
  static constexpr int kNumParams = qv::kNumParameters;

  explicit CPresetSystemEffect(audioMasterCallback audioMaster);
  ~CPresetSystemEffect() override;

  // ---- host calls ------------------------------------------------------------
  // The parameter hook: the selected program and program 0 record the value.
  // Any thread, possibly the audio thread: two stores, nothing else.
  void setParameter(VstInt32 index, float value) override;
  VstInt32 getProgram() override { return 0; }
  // Applies program `index` to the live state; numbers outside 0 - 32 are ignored.
  void setProgram(VstInt32 index) override;
  // Any thread: stores the name and tells the editor link, which only records it.
  void setProgramName(char* name) override { setCurrentProgramName(name); }
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

  // ---- program store operations (GUI thread) ---------------------------
  virtual int getCurrentProgram() { return currentProgram.load(std::memory_order_relaxed); }
  virtual void setCurrentProgramName(const char* name);
  virtual void renameCurrentProgram(const char* name);
  // Copies program `index` (0 - 32) into the live state and tells the host.
  virtual void selectProgram(int index);
  // Quick memories in the shared settings store (GUI thread).
  virtual void storeMemoA();
  virtual void storeMemoB();
  virtual void recallMemoA();
  virtual void recallMemoB();
  virtual void setParameterAndAutomate(int index, float value);
  virtual void loadFactoryPresets();
  // Records which program is selected without copying it anywhere (restoring a
  // saved store); numbers outside 0 - 32 are ignored. GUI/main thread.
  void setSelectedProgram(int index) {
    if (isProgramNumber(index)) currentProgram.store(index, std::memory_order_relaxed);
  }

  // Null until the programs exist; 33 entries otherwise.
  CProgram* getPrograms() { return programs.get(); }
  // GUI thread (the editor's construction and destruction).
  void setEditorLink(CPresetEditorLink* link) { editorLink.store(link, std::memory_order_relaxed); }
  // The gain-reduction meter the editor shows; null while the effect has none.
  void setMeterSource(const CEffectMeterSource* source) { meterSource = source; }
  const CEffectMeterSource* getMeterSource() const { return meterSource; }

 protected:
  // Any thread.
  CPresetEditorLink* getEditorLink() const { return editorLink.load(std::memory_order_relaxed); }

  std::unique_ptr<CProgram[]> programs;
  std::atomic<int> currentProgram{0};
  // True only while selectProgram copies a program into the live state.
  std::atomic<bool> loadingProgram{false};

 private:
  void storeMemo(char which);
  void recallMemo(char which);
  static bool isProgramNumber(int index) { return index >= 0 && index < kNumPrograms; }
  std::atomic<CPresetEditorLink*> editorLink{nullptr};
  const CEffectMeterSource* meterSource = nullptr;
};
