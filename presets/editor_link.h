// What the effect side asks of its editor, whatever the editor is built on.
// The editor registers itself with CPresetSystemEffect::setEditorLink.
#pragma once

class CPresetEditorLink {
 public:
  // A program name reported by the effect (host rename, memory recall).
  virtual void showProgramName(const char* name) = 0;
  // The engine was suspended: put the gain-reduction needle to rest.
  virtual void resetMeter() = 0;

 protected:
  ~CPresetEditorLink() = default;
};
