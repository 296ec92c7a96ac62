// The CLAP edition's state: a 12-byte header (tag "QVCL", version 1, flags with
// the bypass in bit 0, little-endian) and then the effect's whole program store
// as its saved bytes (the 33 programs with names and values, the selected one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/effect_core.h"

namespace qv::claped {

constexpr size_t kStateHeaderSize = 12;
// More than any store can be: a longer stream is not ours.
constexpr size_t kMaxStateBytes = size_t(1) << 20;

std::vector<uint8_t> encodeState(const EffectCore& effect, bool bypass);
// False, with the effect and bypass untouched, for bytes that are not a whole state of ours.
bool decodeState(const uint8_t* bytes, size_t size, EffectCore& effect, bool& bypass);

}  // namespace qv::claped
