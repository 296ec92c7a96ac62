#include "tools/render/effect_host.h"

#include <cstring>

#include "platform/gui/aeffguieditor.h"
#include "platform/gui/headless/png_writer.h"
#include "tools/render/output_file.h"
#include "plugin/vezi_vaze.h"

// The module's entry, linked into this program.
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster);

namespace qvrender {

namespace {

// Speaker arrangement types of the VST 2.4 interface.
constexpr VstInt32 kSpeakerArrMono = 0;
constexpr VstInt32 kSpeakerArrStereo = 1;

// The instance whose entry call is running (the record is not known yet then).
EffectHost* constructing = nullptr;

VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  EffectHost* host = effect && effect->user ? static_cast<EffectHost*>(effect->user) : constructing;
  if (!host) return opcode == audioMasterVersion ? kVstVersion : 0;
  return host->onHostCall(opcode, index, value, ptr, opt);
}

void copyString(void* ptr, const char* text, size_t size) {
  if (!ptr) return;
  std::strncpy(static_cast<char*>(ptr), text, size - 1);
  static_cast<char*>(ptr)[size - 1] = 0;
}

}  // namespace

EffectHost::~EffectHost() {
  if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

bool EffectHost::create(std::string& error) {
  constructing = this;
  effect = VSTPluginMain(hostCallback);
  constructing = nullptr;
  if (!effect || effect->magic != kEffectMagic || !effect->object) {
    effect = nullptr;
    error = "the effect refused to start (its entry returned no valid instance)";
    return false;
  }
  effect->user = this;
  dispatch(effOpen);
  return true;
}

bool EffectHost::configure(double rate, int block, int channelCount, std::string& error) {
  sampleRate = rate;
  blockSize = block;
  channels = channelCount;
  dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  dispatch(effSetBlockSize, 0, block);

  VstSpeakerArrangement in{};
  VstSpeakerArrangement out{};
  in.type = out.type = channelCount == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
  in.numChannels = out.numChannels = channelCount;
  if (dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) != 1) {
    error = "the effect refused the " + std::to_string(channelCount) + "-in-" + std::to_string(channelCount) +
            "-out speaker arrangement";
    return false;
  }
  return true;
}

VeziVaze* EffectHost::object() const {
  // The record was made by the entry linked into this program, so its object is ours.
  return effect ? static_cast<VeziVaze*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
}

void EffectHost::selectProgram(int number) {
  if (VeziVaze* e = object()) e->selectProgram(number);
}

namespace {
// Names always; values only when the file holds them (the names-only lengths do not).
void writeRecord(const qv::files::ProgramRecord& record, CProgram& program) {
  program.setName(record.name.c_str());
  if (record.hasValues)
    for (int i = 0; i < qv::files::kValuesPerProgram; ++i) program.setValue(i, record.values[i]);  // clamps
}
}  // namespace

void EffectHost::loadBank(const std::vector<qv::files::ProgramRecord>& records, int number) {
  VeziVaze* e = object();
  if (!e || !e->getPrograms()) return;
  for (size_t k = 0; k < records.size() && k < static_cast<size_t>(CPresetSystemEffect::kNumPrograms); ++k)
    writeRecord(records[k], e->getPrograms()[k]);
  e->selectProgram(number);
}

void EffectHost::loadPreset(const qv::files::ProgramRecord& record) {
  VeziVaze* e = object();
  if (!e || !e->getPrograms()) return;
  const int k = e->getCurrentProgram();
  writeRecord(record, e->getPrograms()[k]);
  e->selectProgram(k);
}

bool EffectHost::screenshot(const std::string& path, long& width, long& height, std::string& error,
                            int scalePercent) {
  VeziVaze* e = object();
  auto* editor = e ? dynamic_cast<AEffGUIEditor*>(e->getEditor()) : nullptr;
  if (!editor || !(effect->flags & effFlagsHasEditor)) {
    error = "the effect has no panel";
    return false;
  }
  editor->setPanelScale(scalePercent);
  // The window-less back end takes any parent; a host would pass its window here.
  int parent = 0;
  if (dispatch(effEditOpen, 0, 0, &parent) != 1 || !editor->getFrame()) {
    error = "the panel did not open";
    return false;
  }
  // As a host idles a freshly opened panel: the first idle sets the needle from the
  // effect's reading (at rest, nothing has been processed) and the next one draws it
  // there; the needle's value at creation stands at the far end until then.
  dispatch(effEditIdle);
  dispatch(effEditIdle);
  const PixelSurface& surface = editor->getFrame()->getSurface();
  width = surface.getWidth();
  height = surface.getHeight();
  std::vector<unsigned char> png;
  const bool encoded = qv::gui::encodePng(surface, png);
  dispatch(effEditClose);
  if (!encoded) {
    error = "the panel did not draw";
    return false;
  }
  return writeOutputFile(path, png, error);
}

void EffectHost::setParameter(int index, float normalised) {
  if (effect) effect->setParameter(effect, index, normalised);
}

void EffectHost::start() {
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
}

void EffectHost::stop() { dispatch(effMainsChanged, 0, 0); }

void EffectHost::process(float** inputs, float** outputs, int frames) {
  if (effect && effect->processReplacing) effect->processReplacing(effect, inputs, outputs, frames);
}

void EffectHost::process(double** inputs, double** outputs, int frames) {
  if (effect && effect->processDoubleReplacing) effect->processDoubleReplacing(effect, inputs, outputs, frames);
}

double EffectHost::meterGain() const {
  const VeziVaze* e = object();
  return e ? e->getMeterGain() : 1.0;
}

const char* EffectHost::kernelPath() const {
  const VeziVaze* e = object();
  return e ? qv::kernelPathName(e->getEngine().getKernelPath()) : "none";
}

VstIntPtr EffectHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const {
  return effect ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

std::string EffectHost::text(VstInt32 opcode, VstInt32 index) const {
  char buffer[256] = {};
  dispatch(opcode, index, 0, buffer);
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

bool EffectHost::canDoubleReplacing() const {
  return effect && (effect->flags & effFlagsCanDoubleReplacing) && effect->processDoubleReplacing;
}

VstIntPtr EffectHost::onHostCall(VstInt32 opcode, VstInt32 index, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterPinConnected:
      // 0 means connected. Inputs and outputs have the file's channel count.
      return index < channels ? 0 : 1;
    case audioMasterGetSampleRate:
      return static_cast<VstIntPtr>(sampleRate);
    case audioMasterGetBlockSize:
      return blockSize;
    // Automation (audioMasterAutomate, begin/end edit) has nothing to record offline.
    case audioMasterGetVendorString:
      copyString(ptr, "Quarnsound", kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      copyString(ptr, "velmoor-render", kVstMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return 1;
    default:
      return 0;
  }
}

}  // namespace qvrender
