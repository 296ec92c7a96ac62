// What the effect side tells its editor, whatever the editor is built on.
// The editor registers itself with CPresetSystemEffect::setEditorLink.
//
// Any thread: hosts rename programs and suspend the effect from whatever thread
// they like, so an editor only records the news here (lock-free, no allocation)
// and shows it from its own GUI thread.
#pragma once

class CPresetEditorLink {
 public:
  // The effect's program name changed (host rename, memory recall): the new name
  // is the effect's program 0.
  virtual void programNameChanged() = 0;
  // The engine was suspended: put the gain-reduction needle to rest.
  virtual void resetMeter() = 0;
  // The whole program store was replaced (a host loaded a saved state): every
  // program's name may differ.
  virtual void programsReplaced() {}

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
