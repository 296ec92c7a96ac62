#include "plugin/vst3/vst3_state.h"

#include <cstring>

#include "presets/float_bytes.h"
#include "presets/program_store_state.h"
#include "presets/preset_system_effect.h"

namespace qv::vst3ed {

namespace {
constexpr uint8_t kTag[4] = {'Q', 'V', '3', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kBypassFlag = 1u << 0;
}  // namespace

std::vector<uint8_t> encodeState(CPresetSystemEffect& store, bool bypass) {
  uint8_t header[kStateHeaderSize];
  std::memcpy(header, kTag, 4);
  u32ToBytes(kVersion, header + 4);
  u32ToBytes(bypass ? kBypassFlag : 0u, header + 8);
  std::vector<uint8_t> out(header, header + kStateHeaderSize);
  const std::vector<uint8_t> programs = qv::state::encodeProgramStore(store);
  out.insert(out.end(), programs.begin(), programs.end());
  return out;
}

bool decodeState(const std::vector<uint8_t>& bytes, CPresetSystemEffect& store, bool& bypass) {
  if (bytes.size() < kStateHeaderSize || std::memcmp(bytes.data(), kTag, 4) != 0) return false;
  if (u32FromBytes(bytes.data() + 4) != kVersion) return false;
  const uint32_t flags = u32FromBytes(bytes.data() + 8);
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
