/*
 * Holds the parent window, the panel rectangle and the frame for a derived editor, and forwards
 * keys and idle time to the frame and edit gestures to the effect. Without a frame, keys report
 * false.
 */
#include "platform/gui/aeffguieditor.h"

#include "platform/vst/audio_effect.h"

VstInt32 AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {
  if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
  // Cleared before the delete, so getFrame returns null to code that runs while the frame is being
  // destroyed.
  CFrame* old = frame;
  frame = nullptr;
  delete old;
}

bool AEffGUIEditor::getRect(ERect** r) {
  if (!r) return false;
  *r = &rect;
  return true;
}

bool AEffGUIEditor::open(void* ptr) {
  systemWindow = ptr;
  return true;
}

void AEffGUIEditor::close() { systemWindow = nullptr; }

void AEffGUIEditor::idle() {
  if (frame && !inIdleStuff) frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) { return frame && frame->platformOnKeyDown(keyCode); }

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame && frame->platformOnKeyUp(keyCode); }

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
  knobMode = mode;
  return true;
}

void AEffGUIEditor::setParameter(VstInt32 /*index*/, float /*value*/) {}

void AEffGUIEditor::beginEdit(VstInt32 index) {
  if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index) {
  if (effect) effect->endEdit(index);
}

void AEffGUIEditor::doIdleStuff() {
  if (inIdleStuff) return;
  inIdleStuff = true;
  // The raised flag makes the base idle skip the frame, leaving one frame pass below; an
  // override's own work still runs.
  idle();
  if (frame) frame->idle();
  inIdleStuff = false;
}
