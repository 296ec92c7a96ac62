/*
 * Converts between program records and the bytes of bank and preset files, working on memory
 * alone. The two encoders share one header writer and one record writer, so their output differs
 * in the tag and the number of records. The two decoders test the ID, then the tag, then the
 * length, and write to the caller's output after these tests have passed, so a refused file leaves
 * it as it was. An exact total length selects the older layouts that carry names without values.
 */
#include "presets/preset_file_format.h"

#include <algorithm>
#include <cstring>

#include "engine/identity.h"
#include "presets/float_bytes.h"

namespace qv::files {

namespace {

constexpr size_t kNameField = 24;
// The unique id ("QVMR") with its first character in the most significant byte,
// written least significant byte first.
constexpr const char* kId = kIdentity.uniqueId;
constexpr uint8_t kIdOnDisk[4] = {uint8_t(kId[3]), uint8_t(kId[2]), uint8_t(kId[1]), uint8_t(kId[0])};
constexpr uint8_t kIdForward[4] = {uint8_t(kId[0]), uint8_t(kId[1]), uint8_t(kId[2]), uint8_t(kId[3])};

void putHeader(std::vector<uint8_t>& out, uint8_t tag) {
  out.insert(out.end(), kIdOnDisk, kIdOnDisk + 4);
  out.push_back(tag);
}

void putName(std::vector<uint8_t>& out, const std::string& name) {
  uint8_t field[kNameField] = {};
  std::memcpy(field, name.data(), std::min(name.size(), kNameField));
  out.insert(out.end(), field, field + kNameField);
}

void putRecord(std::vector<uint8_t>& out, const ProgramRecord& p) {
  putName(out, p.name);
  for (float v : p.values) {
    uint8_t b[4];
    floatToBytes(v, b);
    out.insert(out.end(), b, b + 4);
  }
}

std::string readName(const uint8_t* field) {
  // With no zero in the field, find returns its end, so a full 24-character name is read without
  // running on into the values behind it.
  const uint8_t* end = std::find(field, field + kNameField, uint8_t{0});
  return std::string(field, end);
}

bool idMatches(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 &&
         (std::memcmp(bytes.data(), kIdOnDisk, 4) == 0 || std::memcmp(bytes.data(), kIdForward, 4) == 0);
}

}  // namespace

std::vector<uint8_t> encodeBank(const std::vector<ProgramRecord>& programs) {
  std::vector<uint8_t> out;
  out.reserve(kBankSize);
  putHeader(out, kBankTag);
  // Missing programs are written as default records (empty name, twelve zeros) and surplus ones
  // are dropped, so the bank has its fixed size whatever the caller passes.
  for (int k = 0; k < kBankPrograms; ++k) putRecord(out, k < static_cast<int>(programs.size()) ? programs[k] : ProgramRecord{});
  return out;
}

std::vector<uint8_t> encodePreset(const ProgramRecord& program) {
  std::vector<uint8_t> out;
  out.reserve(kPresetSize);
  putHeader(out, kPresetTag);
  putRecord(out, program);
  return out;
}

DecodeResult decodeBank(const std::vector<uint8_t>& bytes, std::vector<ProgramRecord>& programs) {
  // idMatches is content with 4 bytes, but the tag test reads the fifth; the size test here covers
  // that gap.
  if (!idMatches(bytes) || bytes.size() < kHeaderSize) return DecodeResult::InvalidId;
  if (bytes[4] != kBankTag) return DecodeResult::NotBank;
  const bool namesOnly = bytes.size() == kNamesOnlyBankSize;
  const int count = namesOnly ? kBankPrograms - 1 : kBankPrograms;
  // Names-only records lie 24 bytes apart: 5 + 32 * 24 = 773 bytes are used and the rest of the
  // 4325 is ignored.
  const size_t recordSize = namesOnly ? kNameField : kRecordSize;
  // A file that ends before its last record is refused before anything is taken from it.
  if (bytes.size() < kHeaderSize + count * recordSize) return DecodeResult::InvalidId;
  // A names-only bank yields 32 entries, not 33, so callers must go by the size of the vector.
  programs.assign(count, ProgramRecord{});
  for (int k = 0; k < count; ++k) {
    const uint8_t* record = bytes.data() + kHeaderSize + k * recordSize;
    ProgramRecord& p = programs[k];
    p.name = readName(record);
    p.hasValues = !namesOnly;
    if (namesOnly) continue;
    for (int i = 0; i < kValuesPerProgram; ++i) p.values[i] = floatFromBytes(record + kNameField + 4 * i);
  }
  return DecodeResult::Ok;
}

DecodeResult decodePreset(const std::vector<uint8_t>& bytes, ProgramRecord& program) {
  if (!idMatches(bytes) || bytes.size() < kHeaderSize) return DecodeResult::InvalidId;
  if (bytes[4] != kPresetTag) return DecodeResult::NotPreset;
  const bool nameOnly = bytes.size() == kNameOnlyPresetSize;
  if (bytes.size() < kHeaderSize + (nameOnly ? kNameField : kRecordSize)) return DecodeResult::InvalidId;
  const uint8_t* record = bytes.data() + kHeaderSize;
  // Clears values left from an earlier use, so a name-only preset comes back with zeros.
  program = ProgramRecord{};
  program.name = readName(record);
  program.hasValues = !nameOnly;
  if (!nameOnly)
    for (int i = 0; i < kValuesPerProgram; ++i) program.values[i] = floatFromBytes(record + kNameField + 4 * i);
  return DecodeResult::Ok;
}

}  // namespace qv::files
