#include "editor/preset_file_operations.h"

#include <optional>
#include <vector>

#include "presets/preset_file_format.h"
#include "platform/system/dialogs.h"
#include "platform/system/files.h"
#include "presets/preset_system_effect.h"

namespace qv::files {

const char* const kMessageCaption = "Error...";
const char* const kInvalidFileMessage = "Error #01: Invalid preset file!";
const char* const kNotBankMessage = "Not a bank file!";
const char* const kNotPresetMessage = "Error #02: Not a preset file!";
const char* const kCouldNotSaveMessage = "Error #03: Could not save file!";

namespace {

using system::FileDialogRequest;

constexpr size_t kMaxFileBytes = 1 << 20;  // far beyond any bank; larger files are not ours

enum class Kind { LoadBank, SaveBank, LoadPreset, SavePreset };

FileDialogRequest requestFor(Kind kind, const FileMemory& memory, void* owner) {
  FileDialogRequest r;
  const bool bank = kind == Kind::LoadBank || kind == Kind::SaveBank;
  const bool load = kind == Kind::LoadBank || kind == Kind::LoadPreset;
  r.mode = load ? FileDialogRequest::Mode::Open : FileDialogRequest::Mode::Save;
  switch (kind) {
    case Kind::LoadBank: r.title = "Select bank to load..."; break;
    case Kind::SaveBank: r.title = "Save bank as..."; break;
    case Kind::LoadPreset: r.title = "Select preset to load..."; break;
    case Kind::SavePreset: r.title = "Save preset as..."; break;
  }
  r.filters = {{"All Files", "*.*"}, bank ? system::FileFilter{"Quarn Banks", "*.qnb"}
                                          : system::FileFilter{"Quarn Presets", "*.qnp"}};
  r.selectedFilter = 1;
  r.defaultExtension = bank ? "qnb" : "qnp";
  r.initialFolder = memory.fileFolder;
  r.proposedName = bank ? memory.bankFileName : memory.presetFileName;
  r.fileMustExist = load;
  r.pathMustExist = load;
  r.confirmOverwrite = !load;
  r.explorerStyle = kind == Kind::LoadBank;
  r.ownerWindow = owner;
  return r;
}

// The file an operation works on: the name within the folder made current, or the
// full path when the folder is too long for the remembered fields.
struct ChosenFile {
  std::string path;
  bool longPath = false;  // a failure is reported: the dialog's path did not fit the fields
};

// Asks for a file, remembers its folder and name, and makes the folder current.
// Answers the file to open, or nothing when the operation stops silently. A folder
// or name too long for the fields (260 characters) is not remembered and need not
// become current: the file is then reached by its full path, and the operations
// report what fails instead of stopping without a word.
std::optional<ChosenFile> chooseFile(Kind kind, PresetBarDisplay& bar, FileMemory& memory) {
  const auto path = system::dialogs().chooseFile(requestFor(kind, memory, bar.dialogOwnerWindow()));
  if (!path) return std::nullopt;
  size_t split = path->size();
  while (split > 0 && !system::isPathSeparator((*path)[split - 1])) --split;
  const std::string folder = path->substr(0, split);
  const std::string name = path->substr(split);
  if (folder.empty() || name.empty()) return std::nullopt;
  if (folder.size() > kMaxPathField || name.size() > kMaxPathField) {
    system::setCurrentDirectory(folder);  // where the system allows it, as for any other folder
    return ChosenFile{*path, true};
  }
  memory.fileFolder = folder;
  (kind == Kind::LoadBank || kind == Kind::SaveBank ? memory.bankFileName : memory.presetFileName) = name;
  if (!system::setCurrentDirectory(folder)) return std::nullopt;
  return ChosenFile{name, false};
}

void showError(const char* text) { system::dialogs().showError(kMessageCaption, text); }

// A file that cannot be read stops the load silently, unless its path was too long
// for the fields: then it is the invalid-file message, not nothing.
void unreadable(const ChosenFile& file) {
  if (file.longPath) showError(kInvalidFileMessage);
}

// Header and length errors share their message; the tag errors have their own.
void report(DecodeResult result) {
  switch (result) {
    case DecodeResult::InvalidId: showError(kInvalidFileMessage); break;
    case DecodeResult::NotBank: showError(kNotBankMessage); break;
    case DecodeResult::NotPreset: showError(kNotPresetMessage); break;
    case DecodeResult::Ok: break;
  }
}

ProgramRecord recordOf(CProgram& program) {
  ProgramRecord r;
  char name[CProgram::kNameSize];
  program.getName(name);
  r.name = name;
  for (int i = 0; i < kValuesPerProgram; ++i) r.values[i] = program.getValue(i);
  return r;
}

void apply(const ProgramRecord& r, CProgram& program) {
  program.setName(r.name.c_str());
  if (r.hasValues)
    for (int i = 0; i < kValuesPerProgram; ++i) program.setValue(i, r.values[i]);  // clamps; NaN reads as 0.0
}

bool ready(CPresetSystemEffect* effect) { return effect && effect->getPrograms(); }

}  // namespace

void loadBank(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory) {
  if (!ready(effect)) return;
  const auto file = chooseFile(Kind::LoadBank, bar, memory);
  if (!file) return;
  std::vector<uint8_t> bytes;
  if (!system::readWholeFile(file->path, bytes, kMaxFileBytes)) return unreadable(*file);
  std::vector<ProgramRecord> records;
  const DecodeResult result = decodeBank(bytes, records);
  if (result != DecodeResult::Ok) return report(result);

  CProgram* programs = effect->getPrograms();
  for (size_t k = 0; k < records.size(); ++k) {
    apply(records[k], programs[k]);
    char name[CProgram::kNameSize];
    programs[k].getName(name);
    bar.setMenuEntry(menuEntryOf(static_cast<int>(k)), name);
  }
  bar.selectMenuProgram(0);
  char name[CProgram::kNameSize];
  programs[0].getName(name);
  bar.setNameFieldText(name);
  effect->selectProgram(0);
}

void saveBank(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory) {
  if (!ready(effect)) return;
  const auto file = chooseFile(Kind::SaveBank, bar, memory);
  if (!file) return;
  std::vector<ProgramRecord> records;
  for (int k = 0; k < kBankPrograms; ++k) records.push_back(recordOf(effect->getPrograms()[k]));
  if (!system::replaceFile(file->path, encodeBank(records))) showError(kCouldNotSaveMessage);
}

void loadPreset(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory) {
  if (!ready(effect)) return;
  const int k = effect->getCurrentProgram();
  const auto file = chooseFile(Kind::LoadPreset, bar, memory);
  if (!file) return;
  std::vector<uint8_t> bytes;
  if (!system::readWholeFile(file->path, bytes, kMaxFileBytes)) return unreadable(*file);
  ProgramRecord record;
  const DecodeResult result = decodePreset(bytes, record);
  if (result != DecodeResult::Ok) return report(result);

  CProgram& program = effect->getPrograms()[k];
  apply(record, program);
  char name[CProgram::kNameSize];
  program.getName(name);
  bar.showProgramName(name);
  effect->selectProgram(k);
}

void savePreset(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory) {
  if (!ready(effect)) return;
  const int k = effect->getCurrentProgram();
  const auto file = chooseFile(Kind::SavePreset, bar, memory);
  if (!file) return;
  if (!system::replaceFile(file->path, encodePreset(recordOf(effect->getPrograms()[k])))) showError(kCouldNotSaveMessage);
}

}  // namespace qv::files
