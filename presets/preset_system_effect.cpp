/*
 * Keeps the live program and the selected bank program in step. Changes to a parameter or the name
 * are written to both, so edits land in the bank without a separate save. The two ways of applying
 * a program differ: setProgram copies values over the selected program and leaves the selection
 * alone, while selectProgram moves the selection first and then copies values and name to program
 * 0. The methods that use the store return early when its allocation failed.
 */
#include "presets/preset_system_effect.h"

#include <cstring>
#include <new>

#include "presets/editor_link.h"
#include "presets/factory_presets.h"

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, 1, kNumParams) {
  programs.reset(new (std::nothrow) CProgram[kNumPrograms]);
  // A virtual call made during construction runs this class's version, so an override in a derived
  // class does not take part here.
  if (programs) loadFactoryPresets();
  curProgram = 0;
}

CPresetSystemEffect::~CPresetSystemEffect() = default;

void CPresetSystemEffect::setParameter(VstInt32 index, float value) {
  if (!programs || index < 0 || index >= kNumParams || loadingProgram.load(std::memory_order_relaxed)) return;
  programs[getCurrentProgram()].setValue(index, value);
  programs[0].setValue(index, value);
}

void CPresetSystemEffect::setProgram(VstInt32 index) {
  if (!programs || !isProgramNumber(index)) return;
  // Goes through the virtual setParameter, so a derived effect sees the new values too. With
  // program 3 selected, setProgram(7) overwrites the values of program 3 with those of 7; names
  // stay as they are.
  for (int i = 0; i < kNumParams; ++i) setParameter(i, programs[index].getValue(i));
}

void CPresetSystemEffect::getProgramName(char* name) {
  if (!name) return;
  if (programs)
    programs[0].getName(name);
  else
    *name = 0;
}

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
  if (index != 0 || !programs || !text) return false;
  programs[0].getName(text);
  return true;
}

void CPresetSystemEffect::setCurrentProgramName(const char* name) {
  if (!programs) return;
  char buffer[CProgram::kNameSize] = {};
  if (name) std::strncpy(buffer, name, CProgram::kNameSize - 1);
  buffer[CProgram::kNameSize - 1] = 0;
  programs[getCurrentProgram()].setName(buffer);
  programs[0].setName(buffer);
  // This path informs the editor; renameCurrentProgram, its counterpart, informs the host instead.
  if (CPresetEditorLink* link = getEditorLink()) link->programNameChanged();
}

void CPresetSystemEffect::renameCurrentProgram(const char* name) {
  if (!programs) return;
  programs[getCurrentProgram()].setName(name);
  programs[0].setName(name);
  updateDisplay();
}

void CPresetSystemEffect::selectProgram(int index) {
  if (!programs || !isProgramNumber(index)) return;
  // While this is set, setParameter records nothing, so values arriving during the copy do not end
  // up in the newly selected program. Program 0 is therefore written directly in the loop.
  loadingProgram.store(true, std::memory_order_relaxed);
  currentProgram.store(index, std::memory_order_relaxed);
  for (int i = 0; i < kNumParams; ++i) {
    const float value = programs[index].getValue(i);
    setParameterAndAutomate(i, value);
    programs[0].setValue(i, value);
  }
  char name[CProgram::kNameSize];
  programs[index].getName(name);
  programs[0].setName(name);
  loadingProgram.store(false, std::memory_order_relaxed);
  updateDisplay();
}

void CPresetSystemEffect::setParameterAndAutomate(int index, float value) {
  setParameter(index, value);
  if (!audioMaster) return;
  // The begin and end calls bracket the change as one edit gesture for the host and must stay
  // paired.
  callHost(audioMasterBeginEdit, index);
  callHost(audioMasterAutomate, index, 0, nullptr, getParameter(index));
  callHost(audioMasterAutomate, index, 0, nullptr, value);
  callHost(audioMasterEndEdit, index);
}

void CPresetSystemEffect::loadFactoryPresets() {
  if (!programs) return;
  for (int k = 0; k < qv::kNumPrograms; ++k) {
    const qv::FactoryPreset& row = qv::kFactoryPresets[k];
    CProgram& program = programs[k];
    // The published parameters; the spare ones keep what the program holds.
    for (qv::ParameterIndex p : qv::kPublishedParameters.at) program.setValue(p, row.values[p]);
    program.setName(row.name);
  }
}
