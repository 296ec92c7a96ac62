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

// What the editor reads from the effect besides its program store. The effect
// registers it with CPresetSystemEffect::setMeterSource.
class CEffectMeterSource {
 public:
  // The compressor's smoothed gain factor, 1.0 = no gain reduction. GUI thread: a
  // relaxed read of a value the audio thread writes.
  virtual double getMeterGain() const = 0;

 protected:
  ~CEffectMeterSource() = default;
};
