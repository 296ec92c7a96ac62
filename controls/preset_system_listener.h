// What the preset bar's controls call on the editor: the control-listener calls
// plus one operation per file button and the program arrows.
#pragma once

#include "platform/gui/control.h"

class CPresetSystemListener : public CControlListener {
 public:
  // GUI thread, from the load/save buttons: each may open a file dialog.
  virtual void loadBank() = 0;
  virtual void saveBank() = 0;
  virtual void loadPreset() = 0;
  virtual void savePreset() = 0;
  // GUI thread, from the arrows: the next (true) or previous (false) program.
  virtual void stepProgram(bool next) = 0;
};
