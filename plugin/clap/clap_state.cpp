/*
 * Packs a fixed header and the effect's program store into one block of bytes and reads such a
 * block back. decodeState checks the whole header before it hands the rest to the effect, and sets
 * the bypass last, after the store has been accepted.
 */
#include "plugin/clap/clap_state.h"

#include <cstring>

#include "presets/float_bytes.h"

namespace qv::claped {

namespace {
constexpr uint8_t kTag[4] = {'Q', 'V', 'C', 'L'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kBypassFlag = 1u << 0;
}  // namespace

std::vector<uint8_t> encodeState(const EffectCore& effect, bool bypass) {
  uint8_t header[kStateHeaderSize];
  std::memcpy(header, kTag, 4);
  u32ToBytes(kVersion, header + 4);
  u32ToBytes(bypass ? kBypassFlag : 0u, header + 8);
  std::vector<uint8_t> out(header, header + kStateHeaderSize);
  const std::vector<uint8_t> programs = effect.saveProgramStore();
  out.insert(out.end(), programs.begin(), programs.end());
  return out;
}

bool decodeState(const uint8_t* bytes, size_t size, EffectCore& effect, bool& bypass) {
  if (!bytes || size < kStateHeaderSize || std::memcmp(bytes, kTag, 4) != 0) return false;
  if (u32FromBytes(bytes + 4) != kVersion) return false;
  const uint32_t flags = u32FromBytes(bytes + 8);
  // A flag bit this version does not know refuses the state: flags 0 and 1 pass, 2 and 3 do not.
  if ((flags & ~kBypassFlag) != 0) return false;
  if (!effect.loadProgramStore(bytes + kStateHeaderSize, size - kStateHeaderSize)) return false;
  bypass = (flags & kBypassFlag) != 0;
  return true;
}

}  // namespace qv::claped
