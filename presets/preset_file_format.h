// Bank (.qnb) and preset (.qnp) files: pure encode/decode with explicit byte order.
//
//   header   4 bytes  plug-in ID "QVMR" as a 32-bit integer, least significant byte first
//                     ("RMVQ" on disk; the forward order is accepted when reading)
//            1 byte   format tag: 55 bank, 33 preset
//   record   24 bytes name, zero-filled (a 24-character name has no terminating zero)
//            48 bytes 12 values, IEEE 754 single precision, least significant byte first
//
// Bank: header + 33 records = 2381 bytes. Preset: header + 1 record = 77 bytes.
// Two older lengths read differently: a 4325-byte bank holds 32 names back to back
// and no values; a 149-byte preset holds only a name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "presets/program_count.h"

namespace qv::files {

constexpr int kBankPrograms = kNumPrograms;
constexpr int kValuesPerProgram = 12;
static_assert(kValuesPerProgram == kNumParameters, "a record holds one value per parameter, no more, no less");
constexpr size_t kHeaderSize = 5;
constexpr size_t kRecordSize = 72;
constexpr size_t kBankSize = kHeaderSize + kBankPrograms * kRecordSize;  // 2381
constexpr size_t kPresetSize = kHeaderSize + kRecordSize;                // 77
constexpr size_t kNamesOnlyBankSize = 4325;
constexpr size_t kNameOnlyPresetSize = 149;
constexpr uint8_t kBankTag = 55;
constexpr uint8_t kPresetTag = 33;

struct ProgramRecord {
  std::string name;  // at most 24 characters
  std::array<float, kValuesPerProgram> values{};
  bool hasValues = true;  // false for the names-only lengths
};

enum class DecodeResult {
  Ok,
  InvalidId,  // the first four bytes are not the plug-in ID in either order, or the file is cut short
  NotBank,
  NotPreset,
};

std::vector<uint8_t> encodeBank(const std::vector<ProgramRecord>& programs);  // 33 programs
std::vector<uint8_t> encodePreset(const ProgramRecord& program);

// Decodes a whole file. Programs come back with their values as stored (not clamped).
DecodeResult decodeBank(const std::vector<uint8_t>& bytes, std::vector<ProgramRecord>& programs);
DecodeResult decodePreset(const std::vector<uint8_t>& bytes, ProgramRecord& program);

}  // namespace qv::files
