// The plug-in's panel: background, Process switch, Ratio switch, the Time,
// Compression and Output knobs, the gain-reduction meter and the about screen,
// with the preset bar of the base class along the bottom edge. One per effect,
// for the effect's whole life; the host opens and closes its window at will.
#pragma once

#include "editor/preset_system_editor.h"
#include "engine/parameters.h"
#include "resources/panel_layout.h"

class CAbout;
class CAnimKnob3;
class CBitmap;
class CControl;
class CHorizontalSwitch;
class COldVuMeter2;
class COptionMenu;
class CValueReadout;

class ADEditor : public CPresetSystemEditor {
 public:
  // The parameter controls are tagged with their parameter's index
  // (qv::layout::kPanelControls); these two tags follow the parameters.
  static constexpr long kAboutTag = 13;
  static constexpr long kMeterTag = 14;
  static constexpr long kPanelSizeMenuTag = 60;  // the size menu: no parameter
  static constexpr const char* kPanelSizeTitle = "Panel size";

  // Decodes nothing: the editor rectangle comes from the layout's panel size.
  explicit ADEditor(AudioEffect* effect);
  // Unregisters from the effect (unless the effect is deleting it) and closes
  // the panel if it is open.
  ~ADEditor() override;

  // ---- host GUI thread ----------------------------------------------------------
  // The panel's rectangle at the size it has (open) or will open at (closed):
  // round(400 s) x round(309 s).
  bool getRect(ERect** rect) override;
  // Builds the panel in the parent window (HWND, or X11 Window id), loading its
  // pictures now; false without a parent, without the background, or when the
  // window could not be made. Controls take their values from the effect's
  // parameters.
  bool open(void* ptr) override;
  // Deletes the frame and every control in it, and releases the pictures.
  void close() override;
  // Applies what the effect reported since the last idle (the controls of changed
  // parameters move to the effect's values, a program name shows, a meter reset
  // puts the needle to rest), redraws what is dirty, highlights the bar button
  // under the mouse and moves the meter needle to 1 - meter gain. Shows the
  // panel at a newly chosen size, in the same window, once the host has made
  // room for it.
  void idle() override;

  // ---- panel size (GUI thread) -----------------------------------------------------
  // The size in percent the panel has (open) or opens at next.
  int getPanelScale() override;
  // The size the next open uses, whatever the defaults say (tools, hosts that
  // know the content scale). An open panel keeps its size. Not stored.
  void setPanelScale(int percent) override;
  // The user's choice from the size menu: stored as the machine's preference,
  // and the open panel asks the host for the room (audioMasterSizeWindow) and
  // is drawn at that size on the next idle; when the host refuses, it keeps
  // its size and the choice applies at the next open.
  void choosePanelScale(int percent);
  // A right click on the bare panel opens the size menu there.
  void onBackgroundMouseDown(const CPoint& where, long buttons) override;
  COptionMenu* getPanelSizeMenu() const { return sizeMenu; }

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

  // The control of a parameter (kPanelControls); null for a parameter without
  // one or while the panel is closed.
  CControl* getParameterControl(int index) const;
  CHorizontalSwitch* getProcessSwitch() const;
  CAnimKnob3* getRatioKnob() const;
  CAnimKnob3* getOutputKnob() const;
  CAnimKnob3* getCompressionKnob() const;
  CAnimKnob3* getTimeKnob() const;
  COldVuMeter2* getMeter() const { return meter; }
  CAbout* getAbout() const { return about; }
  CValueReadout* getValueReadout() const { return readout; }

 protected:
  void applyPendingUpdates() override;

  // The compressor's smoothed gain factor (1.0: no gain reduction), read once per idle.
  virtual double readMeterGain() const;

 private:
  // The value a control shows for a parameter value, and back (a lever shows 1 - v).
  static float shownValue(const qv::layout::PanelControl& control, float parameterValue);
  // One parameter control as the table row describes it, its frame size taken
  // from the loaded bitmap and its value from the effect. Null (nothing added)
  // when a knob's bitmap cannot be loaded.
  CControl* addParameterControl(const qv::layout::PanelControl& control);
  void addMeter();
  void addAbout();
  // The editor rectangle for the panel at `percent`: round(400 s) x round(309 s).
  void setRectFor(int percent);
  void releaseBackground();
  void removeSizeMenu();

  // The read-out plate shows the parameter of `row` next to its control.
  void showReadout(const qv::layout::PanelControl& row, CControl* control);

  // Indexed by parameter: the panel's control of it, if any.
  CControl* parameterControls[qv::kNumParameters] = {};
  COldVuMeter2* meter = nullptr;
  CAbout* about = nullptr;
  CValueReadout* readout = nullptr;
  CControl* readoutControl = nullptr;  // the control the plate belongs to
  CBitmap* background = nullptr;  // owned while the panel is open: one reference from open to close
  COptionMenu* sizeMenu = nullptr;  // in the frame while the size menu is open

  int requestedScale = 0;  // set or chosen for the next open; 0: the defaults decide
  int closedScale = 0;     // what the defaults said while closed (asked once per closing)
  int rebuildScale = 0;    // the host made room: resize to this on the next idle
  bool rectAnswered = false;  // the host has asked for the rectangle
};
