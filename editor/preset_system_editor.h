// The editor base that owns the preset bar along the bottom of the panel: the
// program name field, the program menu, the previous/next arrows, the load and
// save buttons for preset and bank files and the A/B memory buttons. It is the
// control listener of every control on the panel, and the effect's link for
// program names shown while the panel is open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/pending_panel_updates.h"
#include "editor/preset_file_operations.h"
#include "controls/preset_system_listener.h"
#include "platform/gui/aeffguieditor.h"
#include "presets/editor_link.h"
#include "platform/gui/color.h"

class CPresetSystemEffect;
class CTextEdit;
class COptionMenu;
class CPSRockerSwitch;
class CSaveLoadButton;
class CPSOnOffButton;

class CPresetSystemEditor : public AEffGUIEditor,
                            public CPresetSystemListener,
                            public CPresetEditorLink,
                            protected qv::files::PresetBarDisplay {
 public:
  // The bar's tags; where its controls sit is in qv::layout (resources/panel_layout.h).
  static constexpr long kNameFieldTag = 43;
  static constexpr long kStepperTag = 44;
  static constexpr long kLoadBankTag = 45;
  static constexpr long kSaveBankTag = 46;
  static constexpr long kLoadPresetTag = 47;
  static constexpr long kSavePresetTag = 48;
  static constexpr long kProgramMenuTag = 49;
  static constexpr long kRecallATag = 50;
  static constexpr long kRecallBTag = 51;
  static constexpr long kStoreATag = 52;
  static constexpr long kStoreBTag = 53;
  static constexpr CColor kFieldColor{207, 222, 235, 255};
  static constexpr CColor kTextColor{76, 76, 72, 255};
  // How long Store A and Store B show their pressed frame after a store.
  static constexpr uint64_t kStoreFlashMs = 330;

  // Registers with the effect as its editor and as its program-name link. The
  // file dialogs start in the process's current working directory.
  explicit CPresetSystemEditor(AudioEffect* effect);
  ~CPresetSystemEditor() override;

  // ---- host GUI thread ------------------------------------------------------
  // Adds the bar to the frame the derived editor has built; false without a
  // frame or without a program store.
  bool open(void* ptr) override;
  // Forgets the bar's controls (the frame owns and deletes them).
  void close() override;
  // Hover highlighting of the nine bar buttons.
  void idle() override;

  // ---- control listener (GUI thread) -----------------------------------------
  // Acts on the bar's own tags 43 - 53 only.
  void valueChanged(CDrawContext* context, CControl* control) override;
  long controlModifierClicked(CDrawContext* context, CControl* control, long button) override;
  void loadBank() override;
  void saveBank() override;
  void loadPreset() override;
  void savePreset() override;
  // Previous or next program, limited to 0 - 32 (no wrap-around).
  void stepProgram(bool next) override;

  // An error message shown over the panel as its modal view (desktops without a
  // message tool); printed to stderr when the panel is closed or busy.
  void showPanelMessage(const std::string& caption, const std::string& text);

  // ---- program names ------------------------------------------------------------
  // A name to show (preset file, or the effect's new name taken in idle): the name
  // field, the current menu entry and entry 0 show it. GUI thread.
  void showProgramName(const char* name) override;
  // The effect's program name changed. Any thread: recorded only, shown in idle.
  void programNameChanged() override;
  // A saved state replaced every program. Any thread: recorded only; in idle the
  // menu takes every program's name and the field the effect's, in the same panel.
  void programsReplaced() override;
  // The user typed a name: cut to 24 characters, shown and stored.
  virtual void renameProgram(const char* name);
  // The user picked program `index` in the menu.
  virtual void chooseProgram(int index, const char* name);

  // ---- time ---------------------------------------------------------------------
  // Milliseconds of a monotonic clock; the panel's timers (store flash, value
  // read-out) run on it, in idle. Tests put a clock of their own in.
  using Clock = std::function<uint64_t()>;
  void setClock(Clock clock);
  uint64_t nowMs() const;

  // ---- state, for the panel's owner and tests ---------------------------------
  const qv::files::FileMemory& getFileMemory() const { return fileMemory; }
  CTextEdit* getNameField() const { return nameField; }
  COptionMenu* getProgramMenu() const { return programMenu; }
  CPSRockerSwitch* getProgramStepper() const { return programStepper; }
  CSaveLoadButton* getSaveBankButton() const { return saveBankButton; }
  CSaveLoadButton* getLoadBankButton() const { return loadBankButton; }
  CSaveLoadButton* getSavePresetButton() const { return savePresetButton; }
  CSaveLoadButton* getLoadPresetButton() const { return loadPresetButton; }
  CPSOnOffButton* getRecallAButton() const { return recallAButton; }
  CPSOnOffButton* getRecallBButton() const { return recallBButton; }
  CPSOnOffButton* getStoreAButton() const { return storeAButton; }
  CPSOnOffButton* getStoreBButton() const { return storeBButton; }

 protected:
  template <typename Operation>
  void runFileOperation(Operation operation);

  // What the file operations update on the bar; each skips a missing control.
  void setMenuEntry(int entry, const char* name) override;
  void selectMenuProgram(int program) override;
  void setNameFieldText(const char* name) override;
  void* dialogOwnerWindow() override;

  // GUI thread: shows what the effect reported since the last call (here the
  // program name; the panel adds its parameters). Idle calls it, and so does every
  // action of the panel's own that changes the effect, so that the panel shows the
  // result at once.
  virtual void applyPendingUpdates();

  // Null pointers for the bar's controls.
  void forgetBarControls();
  // The parts of the bar, added to the frame in this order by open.
  void addNameField();
  void addProgramMenu();
  void addProgramStepper();
  void addBarButtons();
  // Clears the effect's editor pointer and program-name link, unless the effect
  // is the one deleting its editor.
  void unregisterFromEffect();

  Clock clock;
  // The effect's program store; null when the effect has none.
  CPresetSystemEffect* programStore = nullptr;
  // What the effect reported from any thread, for the next idle.
  PendingPanelUpdates pending;
  // Folder and file names the dialogs start from, kept across close and open.
  qv::files::FileMemory fileMemory;

  CTextEdit* nameField = nullptr;
  COptionMenu* programMenu = nullptr;
  CPSRockerSwitch* programStepper = nullptr;
  CSaveLoadButton* saveBankButton = nullptr;
  CSaveLoadButton* loadBankButton = nullptr;
  CSaveLoadButton* savePresetButton = nullptr;
  CSaveLoadButton* loadPresetButton = nullptr;
  CPSOnOffButton* recallAButton = nullptr;
  CPSOnOffButton* recallBButton = nullptr;
  CPSOnOffButton* storeAButton = nullptr;
  CPSOnOffButton* storeBButton = nullptr;
};
