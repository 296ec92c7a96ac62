// The renderer's side of the VST 2.4 interface: one effect instance, created
// through the module's VSTPluginMain entry (linked into this program), then
// driven only through its AEffect record - dispatcher, setParameter and the
// process callbacks - in the order a host uses them.
//
// Everything here runs on one thread: the "host main thread" calls and the
// "audio thread" process calls alternate, never overlap.
//
// The effect's shared settings (meter preferences, quick memories) go to a
// store in memory while the host lives: they do not touch the sound, and an
// offline render leaves the machine's settings as they were.
#pragma once

#include <string>
#include <vector>

#include "presets/preset_file_format.h"
#include "platform/system/memory_settings_store.h"
#include "platform/vst/aeffect.h"

class VeziVaze;

namespace qvrender {

class EffectHost {
 public:
  EffectHost() = default;
  ~EffectHost();  // effClose
  EffectHost(const EffectHost&) = delete;
  EffectHost& operator=(const EffectHost&) = delete;

  // Calls the entry with this host's callback, then effOpen. False (with a reason) if refused.
  bool create(std::string& error);

  // effSetSampleRate, effSetBlockSize, effSetSpeakerArrangement (1-in-1-out or 2-in-2-out).
  bool configure(double sampleRate, int blockSize, int channels, std::string& error);

  // A factory program 0 - 32, chosen as the preset bar chooses it: through the
  // program store's selectProgram, which sets all twelve parameters, tells the
  // host (automation and display update) and names the host's program.
  void selectProgram(int number);
  // A bank file's programs written into the store, then program `number` selected,
  // as the preset bar loads a bank (it selects program 0).
  void loadBank(const std::vector<qv::files::ProgramRecord>& programs, int number);
  // A preset file's program written over the selected program, which is then
  // selected again, as the preset bar loads a preset.
  void loadPreset(const qv::files::ProgramRecord& program);
  // One parameter through the host's automation path (AEffect::setParameter).
  void setParameter(int index, float normalised);

  // effMainsChanged: start = suspend then resume, so that settings made before
  // apply without a ramp; stop = suspend.
  void start();
  void stop();

  // The record's process callbacks. Buffers of two channels each.
  void process(float** inputs, float** outputs, int frames);
  void process(double** inputs, double** outputs, int frames);

  // The needle meter's gain (1.0 = no reduction). Not part of the host interface:
  // read from the effect object behind the record, as the editor reads it.
  double meterGain() const;
  // The compressor kernel's vector path in use, "sse2" or "avx2" (QUARN_KERNEL forces one).
  const char* kernelPath() const;

  // Opens the effect's editor (effEditOpen; this program links the window-less
  // back end), lets it draw once (effEditIdle), writes the panel to a PNG and
  // closes the editor. False with a reason when there is no panel or the file
  // cannot be written ("cannot write ...").
  // `scalePercent` is the panel size (100 ... 200).
  bool screenshot(const std::string& path, long& width, long& height, std::string& error, int scalePercent = 100);

  // ---- what a host sees --------------------------------------------------
  AEffect* record() const { return effect; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) const;
  // A string answer (effGetParamDisplay, effGetProgramName, ...).
  std::string text(VstInt32 opcode, VstInt32 index = 0) const;
  bool canDoubleReplacing() const;

  // Host callback answers; public for the C trampoline.
  VstIntPtr onHostCall(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

 private:
  VeziVaze* object() const;

  // Declared before the effect is created, released after it is closed.
  qv::system::MemorySettingsStore settings;
  qv::system::ScopedSettingsStore settingsInUse{settings};

  AEffect* effect = nullptr;
  double sampleRate = 44100.0;
  int blockSize = 1024;
  int channels = 2;
};

}  // namespace qvrender
