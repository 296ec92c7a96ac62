// The whole program store as one block of bytes, for hosts that save an effect's
// state in their projects:
//
//   4 bytes  "QVST"
//   4 bytes  version, 1 (unsigned, least significant byte first)
//   4 bytes  the selected program, 0 - 32 (unsigned, least significant byte first)
//   2381     a bank file: 33 programs, names and values (see preset_file_format.h)
//
// GUI/main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPresetSystemEffect;

namespace qv::state {

constexpr uint32_t kProgramStoreVersion = 1;
constexpr size_t kProgramStoreHeaderSize = 12;
constexpr size_t kProgramStoreSize = kProgramStoreHeaderSize + 2381;

std::vector<uint8_t> encodeProgramStore(CPresetSystemEffect& store);

// Restores the 33 programs and the selected program exactly as saved, and makes
// program 0's values the live parameter values. False, with the store untouched,
// for anything damaged, foreign or of another version: a wrong length, tag or
// version, a selection outside 0 - 32, a bank the file codec refuses, or a value
// that is not a number in 0.0 - 1.0.
bool decodeProgramStore(const uint8_t* data, size_t size, CPresetSystemEffect& store);

}  // namespace qv::state
