// The plug-in's panel: background, Process switch, Ratio switch, the Time,
// Compression and Output knobs, the gain-reduction meter and the about screen,
// with the preset bar of the base class along the bottom edge. One per effect,
// for the effect's whole life; the host opens and closes its window at will.
#pragma once

#include "editor/preset_system_editor.h"

class CAbout;
class CAnimKnob3;
class CBitmap;
class CControl;
class CHorizontalSwitch;
class COldVuMeter2;
class VeziVaze;

class ADEditor : public CPresetSystemEditor {
 public:
  static constexpr long kProcessTag = 0;
  static constexpr long kRatioTag = 2;
  static constexpr long kTimeTag = 4;
  static constexpr long kCompressionTag = 5;
  static constexpr long kOutputTag = 6;
  static constexpr long kAboutTag = 13;
  static constexpr long kMeterTag = 14;

  // Loads the panel background and takes the editor rectangle from its size.
  explicit ADEditor(AudioEffect* effect);
  // Unregisters from the effect (unless the effect is deleting it) and releases
  // the background.
  ~ADEditor() override;

  // ---- host GUI thread ----------------------------------------------------------
  // Builds the panel in the parent window (HWND, or X11 Window id); false
  // without a parent, without the background, or when the window could not be
  // made. Controls take their values from the effect's parameters.
  bool open(void* ptr) override;
  // Deletes the frame and every control in it.
  void close() override;
  // Applies what the effect reported since the last idle (the controls of changed
  // parameters move to the effect's values, a program name shows, a meter reset
  // puts the needle to rest), redraws what is dirty, highlights the bar button
  // under the mouse and moves the meter needle to 1 - meter gain.
  void idle() override;

  // ---- any thread, possibly the audio thread ------------------------------------
  // Records that parameter `index` changed; the next idle moves its control to the
  // effect's value (not `value`). Touches no panel object.
  void setParameter(VstInt32 index, float value) override;

  // ---- the effect's suspend (any thread) -------------------------------------------
  // Records that the needle goes to rest at the next idle.
  void resetMeter() override;

  // ---- control listener (GUI thread) ----------------------------------------------
  // Bar tags first (base class), then the panel's parameter controls send their
  // value, snapped to the control's frame grid, as automation.
  void valueChanged(CDrawContext* context, CControl* control) override;

  // The nearest value on a filmstrip control's frame grid: k / (n - 1) for n frames.
  static float quantizeToFrames(CControl* control);

  CHorizontalSwitch* getProcessSwitch() const { return processSwitch; }
  CAnimKnob3* getRatioKnob() const { return ratioKnob; }
  CAnimKnob3* getOutputKnob() const { return outputKnob; }
  CAnimKnob3* getCompressionKnob() const { return compressionKnob; }
  CAnimKnob3* getTimeKnob() const { return timeKnob; }
  COldVuMeter2* getMeter() const { return meter; }
  CAbout* getAbout() const { return about; }

 protected:
  void applyPendingUpdates() override;

  // The compressor's smoothed gain factor (1.0: no gain reduction), read once per idle.
  virtual double readMeterGain() const;

 private:
  // One filmstrip knob at (h, v) with its frame size taken from the bitmap; null
  // when the bitmap cannot be loaded.
  CAnimKnob3* addKnob(int bitmapId, long frames, long h, long v, long tag, float defaultValue, double dragScale);

  VeziVaze* vezi = nullptr;  // the effect, for its meter gain

  CHorizontalSwitch* processSwitch = nullptr;
  CAnimKnob3* ratioKnob = nullptr;
  CAnimKnob3* outputKnob = nullptr;
  CAnimKnob3* compressionKnob = nullptr;
  CAnimKnob3* timeKnob = nullptr;
  COldVuMeter2* meter = nullptr;
  CAbout* about = nullptr;
  CBitmap* background = nullptr;  // owned: one reference from construction to destruction
};
