/*
 * Wraps the program store's bytes in a twelve-byte header and takes them apart again. Both readers
 * check the header before the store code sees the remaining bytes, and both set bypass last, so a
 * rejected state leaves the caller's bypass as it was.
 */
#include "plugin/vst3/vst3_state.h"

#include <cstring>

#include "presets/float_bytes.h"

namespace qv::vst3ed {

namespace {
constexpr uint8_t kTag[4] = {'Q', 'V', '3', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kBypassFlag = 1u << 0;

// The header's flags, or false when the header is not ours.
bool readHeader(const std::vector<uint8_t>& bytes, uint32_t& flags) {
  // The size test must come first: it keeps the compare and both word reads inside the bytes.
  if (bytes.size() < kStateHeaderSize || std::memcmp(bytes.data(), kTag, 4) != 0) return false;
  if (u32FromBytes(bytes.data() + 4) != kVersion) return false;
  flags = u32FromBytes(bytes.data() + 8);
  // An undefined bit rejects the state: flags of 3 leave 2 after the mask and fail, while 0 and 1
  // pass.
  return (flags & ~kBypassFlag) == 0;
}
}  // namespace

std::vector<uint8_t> encodeState(EffectCore& store, bool bypass) {
  uint8_t header[kStateHeaderSize];
  std::memcpy(header, kTag, 4);
  u32ToBytes(kVersion, header + 4);
  u32ToBytes(bypass ? kBypassFlag : 0u, header + 8);
  std::vector<uint8_t> out(header, header + kStateHeaderSize);
  const std::vector<uint8_t> programs = store.saveProgramStore();
  out.insert(out.end(), programs.begin(), programs.end());
  return out;
}

bool decodeState(const std::vector<uint8_t>& bytes, EffectCore& store, bool& bypass) {
  uint32_t flags = 0;
  if (!readHeader(bytes, flags)) return false;
  // A stream of exactly twelve bytes gets here with a length of zero, and the store's loader
  // decides on it.
  if (!store.loadProgramStore(bytes.data() + kStateHeaderSize, bytes.size() - kStateHeaderSize)) return false;
  bypass = (flags & kBypassFlag) != 0;
  return true;
}

bool peekState(const std::vector<uint8_t>& bytes, float (&values)[kNumParameters], bool& bypass) {
  uint32_t flags = 0;
  if (!readHeader(bytes, flags)) return false;
  if (!EffectCore::peekProgramStore(bytes.data() + kStateHeaderSize, bytes.size() - kStateHeaderSize, values))
    return false;
  bypass = (flags & kBypassFlag) != 0;
  return true;
}

void loadFactoryState(EffectCore& store, bool& bypass) {
  store.loadFactoryBank();
  bypass = false;
}

}  // namespace qv::vst3ed
