// Loading and saving bank and preset files from the preset bar: the file
// dialogs, the program store updates, the bar's display and the error messages.
// GUI thread only; the dialogs are modal.
#pragma once

#include <string>

class CPresetSystemEffect;

namespace qv::files {

// What the operations need of the preset bar. Each call is skipped by the bar when
// its control does not exist.
class PresetBarDisplay {
 public:
  virtual void setMenuEntry(int entry, const char* name) = 0;
  virtual void selectMenuProgram(int program) = 0;  // setCurrent with separator counting off
  virtual void setNameFieldText(const char* name) = 0;
  virtual void showProgramName(const char* name) = 0;
  virtual void* dialogOwnerWindow() = 0;  // native window of the panel, or null

 protected:
  ~PresetBarDisplay() = default;
};

// Folder and file names the dialogs start from; kept for the editor's whole life.
struct FileMemory {
  std::string fileFolder;      // with its trailing separator
  std::string bankFileName;
  std::string presetFileName;
};

// Longest folder or file name kept (the fields hold 260 characters with the zero).
constexpr size_t kMaxPathField = 259;

// Menu position of program k: entry 0 is program 0, entry 1 the separator.
inline int menuEntryOf(int program) { return program == 0 ? 0 : program + 1; }

extern const char* const kMessageCaption;        // "Error..."
extern const char* const kInvalidFileMessage;    // "Error #01: Invalid preset file!"
extern const char* const kNotBankMessage;        // "Not a bank file!"
extern const char* const kNotPresetMessage;      // "Error #02: Not a preset file!"
extern const char* const kCouldNotSaveMessage;   // "Error #03: Could not save file!"

void loadBank(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory);
void saveBank(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory);
void loadPreset(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory);
void savePreset(CPresetSystemEffect* effect, PresetBarDisplay& bar, FileMemory& memory);

}  // namespace qv::files
