/*
 * Saves the program store as one block and restores it, using the bank file codec for the programs
 * themselves. Encoding takes a snapshot into records and puts its own header in front. Decoding
 * works in two stages: everything is checked on a decoded copy, and the store is changed only
 * after the last check has passed. The restore then sets the selection, the live values and the
 * programs, in that order.
 */
#include "presets/program_store_state.h"

#include <cmath>
#include <cstring>

#include "presets/float_bytes.h"
#include "presets/preset_file_format.h"
#include "presets/preset_system_effect.h"

namespace qv::state {

namespace {

constexpr uint8_t kTag[4] = {'Q', 'V', 'S', 'T'};

bool isNormalised(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN

}  // namespace

std::vector<uint8_t> encodeProgramStore(CPresetSystemEffect& store) {
  std::vector<files::ProgramRecord> records(files::kBankPrograms);
  // Without programs the records keep their defaults, so the block still has its full size, with
  // empty names and zero values.
  if (CProgram* programs = store.getPrograms()) {
    for (int k = 0; k < files::kBankPrograms; ++k) {
      char name[CProgram::kNameSize];
      programs[k].getName(name);
      records[k].name = name;
      for (int i = 0; i < files::kValuesPerProgram; ++i) records[k].values[i] = programs[k].getValue(i);
    }
  }
  uint8_t header[kProgramStoreHeaderSize];
  std::memcpy(header, kTag, 4);
  u32ToBytes(kProgramStoreVersion, header + 4);
  u32ToBytes(static_cast<uint32_t>(store.getCurrentProgram()), header + 8);
  std::vector<uint8_t> out(header, header + kProgramStoreHeaderSize);
  out.reserve(kProgramStoreSize);
  const std::vector<uint8_t> bank = files::encodeBank(records);
  out.insert(out.end(), bank.begin(), bank.end());
  return out;
}

bool decodeProgramStore(const uint8_t* data, size_t size, CPresetSystemEffect& store) {
  CProgram* programs = store.getPrograms();
  // The exact size (12 + 2381 = 2393) is settled before a byte is read, so the fixed offsets below
  // stay inside the data.
  if (!programs || !data || size != kProgramStoreSize) return false;
  if (std::memcmp(data, kTag, 4) != 0 || u32FromBytes(data + 4) != kProgramStoreVersion) return false;
  const uint32_t selected = u32FromBytes(data + 8);
  // Compared unsigned, so a stored FFFFFFFF is refused as too large instead of turning into -1.
  if (selected >= static_cast<uint32_t>(files::kBankPrograms)) return false;

  std::vector<files::ProgramRecord> records;
  const std::vector<uint8_t> bank(data + kProgramStoreHeaderSize, data + size);
  if (files::decodeBank(bank, records) != files::DecodeResult::Ok) return false;
  if (records.size() != static_cast<size_t>(files::kBankPrograms)) return false;
  // CProgram::setValue would quietly clamp a bad value, so it has to be caught here to refuse the
  // block.
  for (const files::ProgramRecord& r : records) {
    if (!r.hasValues) return false;
    for (float v : r.values)
      if (!isNormalised(v)) return false;
  }

  // The live values go through the effect's own parameter path (engine, panel),
  // whose hook also writes the selected program; the programs are written last,
  // so they end exactly as saved.
  store.setSelectedProgram(static_cast<int>(selected));
  for (int i = 0; i < files::kValuesPerProgram; ++i) store.setParameter(i, records[0].values[i]);
  // This call notifies the editor link; the setName calls in the loop below do not.
  store.setCurrentProgramName(records[0].name.c_str());
  for (int k = 0; k < files::kBankPrograms; ++k) {
    programs[k].setName(records[k].name.c_str());
    for (int i = 0; i < files::kValuesPerProgram; ++i) programs[k].setValue(i, records[k].values[i]);
  }
  return true;
}

}  // namespace qv::state
