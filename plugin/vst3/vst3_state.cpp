#include "plugin/vst3/vst3_state.h"

#include <cstring>

#include "presets/program_store_state.h"
#include "presets/preset_system_effect.h"

namespace qv::vst3ed {

namespace {
constexpr uint8_t kTag[4] = {'Q', 'V', '3', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kBypassFlag = 1u << 0;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getU32(const uint8_t* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return v;
}
}  // namespace

std::vector<uint8_t> encodeState(CPresetSystemEffect& store, bool bypass) {
  std::vector<uint8_t> out(kTag, kTag + 4);
  putU32(out, kVersion);
  putU32(out, bypass ? kBypassFlag : 0u);
  const std::vector<uint8_t> programs = qv::state::encodeProgramStore(store);
  out.insert(out.end(), programs.begin(), programs.end());
  return out;
}

bool decodeState(const std::vector<uint8_t>& bytes, CPresetSystemEffect& store, bool& bypass) {
  if (bytes.size() < kStateHeaderSize || std::memcmp(bytes.data(), kTag, 4) != 0) return false;
  if (getU32(bytes.data() + 4) != kVersion) return false;
  const uint32_t flags = getU32(bytes.data() + 8);
  if (flags & ~kBypassFlag) return false;
  if (!qv::state::decodeProgramStore(bytes.data() + kStateHeaderSize, bytes.size() - kStateHeaderSize, store))
    return false;
  bypass = (flags & kBypassFlag) != 0;
  return true;
}

void loadFactoryState(CPresetSystemEffect& store, bool& bypass) {
  // The factory rows set the five panel parameters; the spare values go back to 0.0.
  if (CProgram* programs = store.getPrograms())
    for (int k = 0; k < CPresetSystemEffect::kNumPrograms; ++k)
      for (int i = 0; i < CProgram::kNumValues; ++i) programs[k].setValue(i, 0.0f);
  store.loadFactoryPresets();
  store.setSelectedProgram(0);
  store.setProgram(0);
  if (CProgram* programs = store.getPrograms()) {
    char name[CProgram::kNameSize];
    programs[0].getName(name);
    store.setCurrentProgramName(name);
  }
  bypass = false;
}

}  // namespace qv::vst3ed
