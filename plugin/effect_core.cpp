/*
 * Runs a VST2-style effect object without a VST2 host, for editions that speak other plug-in
 * interfaces. EffectCore passes audio, parameters and programs on to its Effect, whose overrides
 * of the host callbacks turn edits and display changes into EffectNotifications calls. PanelHandle
 * drives the editor with the dispatcher opcodes a VST2 host would send, and remembers the parent
 * window so that it can reopen the panel. Saved bytes are either loaded into the live effect or
 * read in a scratch store that is then dropped.
 */
#include "plugin/effect_core.h"

#include <cmath>
#include <cstring>

#include "platform/gui/aeffguieditor.h"
#include "plugin/panel_factory.h"
#include "plugin/vezi_vaze.h"
#include "presets/program.h"
#include "presets/program_store_state.h"

namespace qv {

namespace {

// Program numbers from callers pass through here before they index the bank: 0 is valid,
// kNumPrograms is not.
bool isProgramNumber(int index) { return index >= 0 && index < CPresetSystemEffect::kNumPrograms; }

// A store to read saved bytes into without touching a live effect.
class ScratchStore final : public CPresetSystemEffect {
 public:
  // The processing override is empty because a scratch store has its programs read and carries no
  // audio.
  ScratchStore() : CPresetSystemEffect(nullptr) {}
  void processReplacing(float**, float**, VstInt32) override {}
};

}  // namespace

// The effect without a host callback: what it would ask a host goes to the
// edition's notifications instead. Pins count as connected (no callback answers
// "not connected"), as every edition connects both of each side.
class EffectCore::Effect final : public VeziVaze {
 public:
  explicit Effect(EditorFactory makeEditor) : VeziVaze(nullptr, makeEditor) {}

  // The release pairs with the acquire in target(): a thread that sees the new pointer also sees
  // the listener as it was set up before the call. Null detaches the listener.
  void attach(EffectNotifications* n) { notifications.store(n, std::memory_order_release); }

  // The value is set before the listener hears of it, so a listener that reads the effect finds
  // the new value. No gesture is opened here; beginEdit and endEdit report those.
  void setParameterAutomated(VstInt32 index, float value) override {
    setParameter(index, value);
    if (EffectNotifications* n = target()) n->gestureValue(index, value);
  }
  // A program's values as the program store sends them: each in a gesture of
  // its own, the value it had taken and then the one asked for.
  void setParameterAndAutomate(int index, float value) override {
    setParameter(index, value);
    // Read once, so the begin and its end go to the same listener even if another is attached in
    // between. Without a listener the value is still set and just the report is left out.
    EffectNotifications* n = target();
    if (!n) return;
    n->gestureBegin(index);
    n->gestureValue(index, getParameter(index));
    n->gestureValue(index, value);
    n->gestureEnd(index);
  }
  // The result tells the editor whether anyone took the notice, as a VST2 host's answer would.
  bool beginEdit(VstInt32 index) override {
    EffectNotifications* n = target();
    if (n) n->gestureBegin(index);
    return n != nullptr;
  }
  bool endEdit(VstInt32 index) override {
    EffectNotifications* n = target();
    if (n) n->gestureEnd(index);
    return n != nullptr;
  }
  bool updateDisplay() override {
    EffectNotifications* n = target();
    if (n) n->displayChanged();
    return n != nullptr;
  }
  // The listener decides whether the window may change size; without one the answer is no.
  bool sizeWindow(VstInt32 width, VstInt32 height) override {
    EffectNotifications* n = target();
    return n && n->panelSizeRequest(width, height);
  }
  bool ioChanged() override { return false; }

 private:
  EffectNotifications* target() const { return notifications.load(std::memory_order_acquire); }
  std::atomic<EffectNotifications*> notifications{nullptr};
};

// ---- the effect ----------------------------------------------------------------

EffectCore::EffectCore(const PanelFactory* panel)
    : effectObject(new Effect(panel ? panel->makeEditor : nullptr)), effectView(effectObject.get()) {}

// The panel closes while the effect and its listener are both still in place. Detaching comes
// second, so nothing the effect reports during its own destruction reaches a listener.
EffectCore::~EffectCore() {
  panelHandle.close();
  effectObject->attach(nullptr);
}

void EffectCore::setNotifications(EffectNotifications* notifications) { effectObject->attach(notifications); }

// Both sides get the same count. A refused count does not keep the former setting but falls back
// to stereo: asking for 3 returns false and leaves the core at two channels.
bool EffectCore::setChannels(int count) {
  VstSpeakerArrangement in{}, out{};
  in.numChannels = out.numChannels = count;
  const bool accepted = (count == 1 || count == 2) && effectObject->setSpeakerArrangement(&in, &out);
  if (!accepted) {
    in.numChannels = out.numChannels = 2;
    effectObject->setSpeakerArrangement(&in, &out);
  }
  channels = accepted ? count : 2;
  return accepted;
}

// Zero, negative, infinite and NaN rates are refused and the former rate stays. The effect takes a
// float, which holds common rates such as 44100 and 96000 exactly.
bool EffectCore::setSampleRate(double rate) {
  if (!(std::isfinite(rate) && rate > 0.0)) return false;
  effectObject->setSampleRate(static_cast<float>(rate));
  return true;
}

double EffectCore::getSampleRate() const { return effectObject->getSampleRate(); }

void EffectCore::setMaxBlock(int frames) { effectObject->setBlockSize(frames); }

void EffectCore::activate() {
  effectObject->resume();
  active = true;
}

void EffectCore::deactivate() {
  effectObject->suspend();
  active = false;
}

// ---- audio thread ------------------------------------------------------------------

void EffectCore::setParameter(int index, float value) { effectObject->setParameter(index, value); }

float EffectCore::getParameter(int index) const { return effectObject->getParameter(index); }

void EffectCore::restartAtCurrentParameters() noexcept { effectObject->restartAtCurrentParameters(); }

// Bypass holds for the whole call, so a caller whose bypass changes in the middle of a block has
// to split the block there.
void EffectCore::process(float** inputs, float** outputs, int frames, bool bypassed) {
  if (bypassed)
    effectObject->processBypassed(inputs, outputs, frames);
  else
    effectObject->processReplacing(inputs, outputs, frames);
}

// The same choice for 64-bit samples; the pointer type selects the matching processBypassed
// overload.
void EffectCore::process(double** inputs, double** outputs, int frames, bool bypassed) {
  if (bypassed)
    effectObject->processBypassed(inputs, outputs, frames);
  else
    effectObject->processDoubleReplacing(inputs, outputs, frames);
}

double EffectCore::getMeterGain() const { return effectObject->getMeterGain(); }

// ---- program store ------------------------------------------------------------------

std::vector<uint8_t> EffectCore::saveProgramStore() const { return state::encodeProgramStore(*effectObject); }

// An open panel's program menu takes the new names at its next idle; the values
// reach it as parameter changes.
bool EffectCore::loadProgramStore(const uint8_t* bytes, size_t size) {
  // The panel is told after a complete decode; refused bytes return before the notice, so its menu
  // is not refreshed for nothing.
  if (!bytes || !state::decodeProgramStore(bytes, size, *effectObject)) return false;
  effectObject->notifyProgramsReplaced();
  return true;
}

namespace {
// Takes the store as a parameter so that loadFactoryBank and peekFactoryBank share one reset and
// cannot drift apart.
void resetToFactory(CPresetSystemEffect& store) {
  // The factory rows set the five panel parameters; the spare values go back to 0.0.
  if (CProgram* programs = store.getPrograms())
    for (int k = 0; k < CPresetSystemEffect::kNumPrograms; ++k)
      for (int i = 0; i < CProgram::kNumValues; ++i) programs[k].setValue(i, 0.0f);
  // Has to follow the clearing loop, which would otherwise wipe the factory values again.
  store.loadFactoryPresets();
  store.setSelectedProgram(0);
  store.setProgram(0);
  if (CProgram* programs = store.getPrograms()) {
    char name[CProgram::kNameSize];
    programs[0].getName(name);
    store.setCurrentProgramName(name);
  }
}
}  // namespace

void EffectCore::loadFactoryBank() {
  resetToFactory(*effectObject);
  effectObject->notifyProgramsReplaced();
}

// Gives the values loadFactoryBank would leave in program 0, without changing the live effect or
// notifying its listener.
void EffectCore::peekFactoryBank(float (&values)[kNumParameters]) {
  ScratchStore scratch;
  resetToFactory(scratch);
  CProgram& live = scratch.getPrograms()[0];
  // Parameters beyond those a program stores read as 0.0, so every element of the array is
  // written.
  for (int i = 0; i < kNumParameters; ++i) values[i] = i < CProgram::kNumValues ? live.getValue(i) : 0.0f;
}

// Program 0 is read whichever program the bytes have selected, because it holds the live values.
// On false the array is left as it was.
bool EffectCore::peekProgramStore(const uint8_t* bytes, size_t size, float (&values)[kNumParameters]) {
  ScratchStore scratch;
  if (!bytes || !state::decodeProgramStore(bytes, size, scratch)) return false;
  CProgram& live = scratch.getPrograms()[0];
  for (int i = 0; i < kNumParameters; ++i) values[i] = i < CProgram::kNumValues ? live.getValue(i) : 0.0f;
  return true;
}

int EffectCore::getProgramCount() const { return CPresetSystemEffect::kNumPrograms; }

int EffectCore::getCurrentProgram() const { return effectObject->getCurrentProgram(); }

// A number outside the bank is ignored and the current program stays.
void EffectCore::selectProgram(int index) {
  if (isProgramNumber(index)) effectObject->selectProgram(index);
}

// The buffer is emptied first, so a bad index gives an empty name and not old contents. A long
// name is cut to fit: with a size of 5, "Velvet" becomes "Velv".
void EffectCore::getProgramName(int index, char* name, size_t size) const {
  if (!name || size == 0) return;
  name[0] = 0;
  CProgram* programs = effectObject->getPrograms();
  if (!programs || !isProgramNumber(index)) return;
  char own[CProgram::kNameSize] = {};
  programs[index].getName(own);
  std::strncpy(name, own, size - 1);
  // strncpy writes no null when the name fills the space, so the last byte is set here.
  name[size - 1] = 0;
}

void EffectCore::renameCurrentProgram(const char* name) {
  if (name) effectObject->renameCurrentProgram(name);
}

// ---- the panel ------------------------------------------------------------------------

bool PanelHandle::available() const { return core.effectObject->getEditor() != nullptr; }

// Refuses a second open, a null parent and an effect without an editor, in each case before the
// editor is asked for anything.
bool PanelHandle::open(void* parent) {
  VeziVaze& effect = *core.effectObject;
  if (isOpen() || !parent || !effect.getEditor()) return false;
  if (!effect.dispatcher(effEditOpen, 0, 0, parent, 0.0f)) {
    // A failed open is still followed by a close, so the editor can drop whatever it had set up.
    // The parent is not stored, and a later open can try again.
    effect.dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    return false;
  }
  openParent = parent;
  return true;
}

// When the editor has closed itself, forgetting the parent is enough: no effEditClose is sent for
// a window that is already gone, and the panel can be opened again.
void PanelHandle::idle() {
  if (!isOpen()) return;
  VeziVaze& effect = *core.effectObject;
  effect.dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
  // The panel closes itself when its window went away with the host's parent.
  if (AEffEditor* editor = effect.getEditor(); editor && !editor->isOpen()) openParent = nullptr;
}

void PanelHandle::close() {
  if (!isOpen()) return;
  // Cleared before the dispatch, so a call that comes back in while the editor closes finds the
  // panel already closed.
  openParent = nullptr;
  core.effectObject->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
}

// The editor hands out a pointer to a rectangle of its own, so nothing is freed here. The pointer
// stays null if no editor fills it in, and width and height are then left alone.
bool PanelHandle::preferredSize(int& width, int& height) const {
  ERect* rect = nullptr;
  core.effectObject->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f);
  if (!rect) return false;
  width = rect->right - rect->left;
  height = rect->bottom - rect->top;
  return true;
}

bool PanelHandle::reopen() {
  // Kept in a local because close() clears openParent. If the second open fails, the panel stays
  // closed.
  void* parent = openParent;
  if (!parent) return false;
  close();
  return open(parent);
}

// The descriptor belongs to the platform window, which is reached through editor and frame. A
// closed panel, or a missing link on the way, gives -1.
int PanelHandle::eventDescriptor() const {
  if (!isOpen()) return -1;
  if (auto* gui = dynamic_cast<AEffGUIEditor*>(core.effectObject->getEditor()))
    if (CFrame* frame = gui->getFrame())
      if (IPlatformWindow* window = frame->getPlatformWindow()) return window->getEventDescriptor();
  return -1;
}

// Zero stands for an effect without a GUI editor; dynamic_cast gives null for a null editor too,
// so no separate test is needed.
int PanelHandle::scale() const {
  auto* gui = dynamic_cast<AEffGUIEditor*>(core.effectObject->getEditor());
  return gui ? gui->getPanelScale() : 0;
}

void PanelHandle::setScale(int percent) {
  if (auto* gui = dynamic_cast<AEffGUIEditor*>(core.effectObject->getEditor())) gui->setPanelScale(percent);
}

}  // namespace qv
