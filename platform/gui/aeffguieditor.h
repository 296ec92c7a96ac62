// The editor base for a bitmap panel: owns the frame while the window is open and
// passes the controls' gestures on to the host.
#pragma once

#include "platform/gui/frame.h"
#include "platform/vst/aeffeditor.h"

class AEffGUIEditor : public AEffEditor {
 public:
  // Registers itself as the effect's editor (raises effFlagsHasEditor).
  explicit AEffGUIEditor(AudioEffect* effect);
  // Deletes a frame still open.
  ~AEffGUIEditor() override;

  // Host GUI thread: the panel rectangle set by the derived editor.
  bool getRect(ERect** rect) override;
  // Stores the parent window; the derived editor builds its frame.
  bool open(void* ptr) override;
  // Forgets the parent window. The derived editor deletes its frame.
  void close() override;
  // Lets the frame handle window events and redraw, unless the editor is already
  // inside its idle processing (a control's gesture runs doIdleStuff).
  void idle() override;
  // Keys the host forwards (effEditKeyDown / effEditKeyUp): true only for a key
  // the panel used, so the host keeps its own shortcuts otherwise.
  bool onKeyDown(VstKeyCode& keyCode) override;
  bool onKeyUp(VstKeyCode& keyCode) override;
  bool setKnobMode(VstInt32 mode) override;
  void setParameter(VstInt32 index, float value) override;

  // The gesture on parameter `index` starts / ends (audioMasterBeginEdit / EndEdit).
  virtual void beginEdit(VstInt32 index);
  virtual void endEdit(VstInt32 index);
  // Idle work while a control tracks the mouse: runs idle() with the in-idle flag
  // raised, then redraws the frame. Not re-entrant.
  virtual void doIdleStuff();
  // Panel size in percent (qv::gui::kPanelScales): the size the panel has, or
  // opens at next. The base panel is always 100 %.
  virtual int getPanelScale() { return 100; }
  // The size the next open uses, overriding the editor's own defaults (tools;
  // wrappers whose host gives a content scale). An open panel keeps its size.
  virtual void setPanelScale(int /*percent*/) {}
  // A press on the panel where no view takes it (logical point, buttons and
  // modifiers as kLButton ...). Nothing here.
  virtual void onBackgroundMouseDown(const CPoint& /*where*/, long /*buttons*/) {}

  CFrame* getFrame() const { return frame; }
  bool isInIdle() const { return inIdleStuff; }
  // The mode last asked for by the host (kCircularMode ...), shared by all editors.
  static VstInt32 getKnobMode() { return knobMode; }

 protected:
  ERect rect{};
  CFrame* frame = nullptr;
  bool inIdleStuff = false;

 private:
  static VstInt32 knobMode;
};
