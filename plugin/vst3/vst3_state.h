// The VST 3 edition's component state: the shared program store codec wrapped in
// the edition's own header, which also carries the host bypass.
//
//   4 bytes  "QV3E"
//   4 bytes  version, 1 (unsigned, least significant byte first)
//   4 bytes  flags (bit 0: bypass on; the other bits zero)
//   ...      the program store (program_store_state.h)
//
// GUI/main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/effect_core.h"

namespace qv::vst3ed {

constexpr size_t kStateHeaderSize = 12;
// Larger streams are not ours; reading stops there.
constexpr size_t kMaxStateBytes = 1 << 16;

std::vector<uint8_t> encodeState(EffectCore& store, bool bypass);
// True with the store restored and bypass set; false, with the store and bypass
// untouched, for anything damaged, foreign or of another version.
bool decodeState(const std::vector<uint8_t>& bytes, EffectCore& store, bool& bypass);
// The current values and bypass a state holds, read without an effect; false as decodeState.
bool peekState(const std::vector<uint8_t>& bytes, float (&values)[kNumParameters], bool& bypass);
// The factory bank, program 0 selected and applied, bypass off: what a damaged or
// foreign state loads as.
void loadFactoryState(EffectCore& store, bool& bypass);

}  // namespace qv::vst3ed
