// Editor base: what an effect's editor offers the host through the dispatcher.
// The GUI layer builds its frame-owning editor on top of this.
#pragma once

#include "platform/vst/aeffect.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
  virtual ~AEffEditor() = default;

  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  virtual AudioEffect* getEffect() { return effect; }

  // Host GUI thread. Stores a pointer to the editor's rectangle in *rect.
  virtual bool getRect(ERect** rect) {
    if (rect) *rect = nullptr;
    return false;
  }
  // Host GUI thread. ptr is the parent window (HWND, or an X11 Window id).
  virtual bool open(void* ptr) {
    systemWindow = ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() { return systemWindow != nullptr; }
  virtual void idle() {}

  virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
  virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
  virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

  // Any thread: the effect reports a parameter change so that the panel follows.
  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}

 protected:
  AudioEffect* effect = nullptr;
  void* systemWindow = nullptr;
};
