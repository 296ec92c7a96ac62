/*
 * Builds the bar's controls from the program store, turns control events into store calls, and
 * copies the results back to the name field and menu. Events arrive through valueChanged by tag,
 * or directly through stepProgram and the four file methods, which hand this object to the file
 * operations as their display. Reports from the effect are only marked in pending;
 * applyPendingUpdates later reads the store and redraws names on the GUI thread. The control
 * pointers are null outside open and close, so display code tests them before use. Menu positions
 * come in two numberings, with and without the separator, and the two must not be mixed.
 */
#include "editor/preset_system_editor.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "controls/message_view.h"
#include "controls/ps_on_off_button.h"
#include "controls/ps_rocker_switch.h"
#include "controls/save_load_button.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/text_edit.h"
#include "platform/system/dialogs.h"
#include "platform/system/files.h"
#include "presets/preset_system_effect.h"
#include "resources/bitmap_catalog.h"
#include "resources/panel_layout.h"

namespace {

using qv::resources::BitmapId;

// One entry per program, with the separator after program 0.
constexpr long kMenuEntries = CPresetSystemEffect::kNumPrograms + 1;
// Highest valid program index: the bound of the menu loops and the upper limit in stepProgram.
constexpr int kLastProgram = CPresetSystemEffect::kNumPrograms - 1;

// Leaves an empty string when the store has no programs, and forces a zero into the last byte, so
// callers can pass the buffer on as a C string in either case. The index is not checked here;
// callers keep it within 0 to kLastProgram.
void programName(CPresetSystemEffect* store, int program, char (&name)[CProgram::kNameSize]) {
  name[0] = 0;
  if (CProgram* programs = store->getPrograms()) programs[program].getName(name);
  name[CProgram::kNameSize - 1] = 0;
}

}  // namespace

// The cast gives null for an effect that is not a CPresetSystemEffect. The editor then still
// exists, but open returns false and the actions that need a store do nothing.
CPresetSystemEditor::CPresetSystemEditor(AudioEffect* effect)
    : AEffGUIEditor(effect), programStore(dynamic_cast<CPresetSystemEffect*>(effect)) {
  if (programStore) programStore->setEditorLink(this);
  // A working directory too long for the dialogs' folder field would be cut to a
  // folder that does not exist: the dialogs then start where the system likes.
  const std::string folder = qv::system::currentDirectory();
  // A folder of 259 characters is kept; one of 260 leaves fileFolder empty.
  if (folder.size() <= qv::files::kMaxPathField) fileMemory.fileFolder = folder;
}

CPresetSystemEditor::~CPresetSystemEditor() = default;

// The effect holds raw pointers to this object, as its editor and as its link. Both are cleared so
// that it cannot call an editor that no longer exists.
void CPresetSystemEditor::unregisterFromEffect() {
  if (!effect) return;
  // When the effect itself deletes its editor it has already let go of it, and
  // its program store is gone: nothing is left to unregister from, and a gesture
  // that the closing panel still ends must not reach the half-destroyed effect.
  if (effect->getEditor() != this) {
    // Nulling both pointers makes later callbacks stop at their own null tests, for instance in
    // valueChanged and stepProgram.
    effect = nullptr;
    programStore = nullptr;
    return;
  }
  effect->setEditor(nullptr);
  if (programStore) programStore->setEditorLink(nullptr);
}

// ---- building the bar ----------------------------------------------------------

namespace {

using qv::layout::Spot;

// A bar button's rectangle: its spot and the size of one frame of its bitmap.
CRect buttonRect(int bitmap, Spot spot) {
  // Frames are stacked vertically, so one frame is the full width by height / frames: a 20 x 60
  // bitmap with 3 frames gives a 20 x 20 button. The id must be one the catalog lists, because the
  // entry is read without a test.
  const qv::resources::BitmapEntry* entry = qv::resources::findBitmapEntry(bitmap);
  return CRect(spot.left, spot.top, spot.left + entry->width, spot.top + entry->height / entry->frames);
}

}  // namespace

// The derived editor must have created the frame before calling this. All conditions are tested
// before the first control is made, so a false return leaves the frame without a partly built bar.
bool CPresetSystemEditor::open(void* /*ptr*/) {
  if (!frame || !programStore || !programStore->getPrograms()) return false;
  addNameField();
  addProgramMenu();
  addProgramStepper();
  addBarButtons();
  return true;
}

void CPresetSystemEditor::addNameField() {
  using namespace qv::layout;
  char name[CProgram::kNameSize];
  programName(programStore, programStore->getCurrentProgram(), name);
  // The name field shows the part of the panel that lies under it.
  CBitmap* fieldBackground = new CBitmap(BitmapId::kPanelBackground);
  nameField = new CTextEdit(CRect(kNameLeft, kNameTop, kNameRight, kNameBottom), this, kNameFieldTag, name,
                            fieldBackground);
  // The background is the picture of the whole panel, so the offset has to equal the field's own
  // top left corner for the two to line up.
  nameField->setBackOffset(CPoint(kNameLeft, kNameTop));
  nameField->setBackColor(kFieldColor);
  nameField->setFont(kNormalFontSmall);
  nameField->setFontColor(kTextColor);
  nameField->setFrameColor(kTextColor);
  nameField->setHoriAlign(kCenterText);
  // Leaves room for the closing zero, so a typed name fits a program's name buffer.
  nameField->setMaxLength(CProgram::kNameSize - 1);
  frame->addView(nameField);
  // Gives up the reference that came from new, once the field has been handed the bitmap. The
  // button bitmaps below are treated the same way.
  fieldBackground->forget();
}

// Program 0 goes to entry 0, the separator to entry 1 and program k to entry k + 1, so program 5
// sits at entry 6. Entry 0 is also rewritten with the selected program's name by the methods that
// change the selection.
void CPresetSystemEditor::addProgramMenu() {
  using namespace qv::layout;
  programMenu = new COptionMenu(CRect(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom), this, kProgramMenuTag);
  char name[CProgram::kNameSize];
  char entry[COptionMenu::kMaxEntryLength + 1];
  programName(programStore, 0, name);
  std::snprintf(entry, sizeof entry, "%s", name);
  programMenu->addEntry(entry, 0);
  programMenu->addEntry("-", 1);
  for (int k = 1; k <= kLastProgram; ++k) {
    programName(programStore, k, name);
    programMenu->addEntry(name, qv::files::menuEntryOf(k));
  }
  programMenu->setNbItemsPerColumn(16);
  programMenu->setStyle(kCheckStyle | kNoDrawStyle);
  // With false the separator is not counted, so a program number can be passed as it is. Passing
  // menuEntryOf(k) here would select the program after the intended one.
  programMenu->setCurrent(programStore->getCurrentProgram(), false);
  frame->addView(programMenu);
}

void CPresetSystemEditor::addProgramStepper() {
  CBitmap* arrows = new CBitmap(BitmapId::kProgramArrows);
  programStepper = new CPSRockerSwitch(buttonRect(BitmapId::kProgramArrows, qv::layout::kArrowsSpot), this, arrows,
                                       CPoint(0, 0));
  frame->addView(programStepper);
  arrows->forget();
}

void CPresetSystemEditor::addBarButtons() {
  using namespace qv::layout;
  // Each row points at the member that receives its button, so one loop can create the control,
  // store it for idle and the getters, and add it to the frame.
  struct FileButton {
    CSaveLoadButton** field;
    long tag;
    int bitmap;
    Spot spot;
    long kind;
  };
  // clang-format off
  const FileButton fileButtons[] = {
      {&loadBankButton,   kLoadBankTag,   BitmapId::kLoadBank,   kLoadBankSpot,   CSaveLoadButton::kLoadBank},
      {&saveBankButton,   kSaveBankTag,   BitmapId::kSaveBank,   kSaveBankSpot,   CSaveLoadButton::kSaveBank},
      {&loadPresetButton, kLoadPresetTag, BitmapId::kLoadPreset, kLoadPresetSpot, CSaveLoadButton::kLoadPreset},
      {&savePresetButton, kSavePresetTag, BitmapId::kSavePreset, kSavePresetSpot, CSaveLoadButton::kSavePreset},
  };
  // clang-format on
  for (const FileButton& b : fileButtons) {
    CBitmap* bitmap = new CBitmap(b.bitmap);
    *b.field = new CSaveLoadButton(buttonRect(b.bitmap, b.spot), this, b.tag, bitmap,
                                   qv::resources::frameHeightOf(b.bitmap), CPoint(0, 0), b.kind);
    frame->addView(*b.field);
    bitmap->forget();
  }

  struct MemoryButton {
    CPSOnOffButton** field;
    long tag;
    int bitmap;
    Spot spot;
  };
  const MemoryButton memoryButtons[] = {
      {&recallAButton, kRecallATag, BitmapId::kRecallA, kRecallASpot},
      {&recallBButton, kRecallBTag, BitmapId::kRecallB, kRecallBSpot},
      {&storeAButton, kStoreATag, BitmapId::kStoreA, kStoreASpot},
      {&storeBButton, kStoreBTag, BitmapId::kStoreB, kStoreBSpot},
  };
  for (const MemoryButton& b : memoryButtons) {
    CBitmap* bitmap = new CBitmap(b.bitmap);
    *b.field = new CPSOnOffButton(buttonRect(b.bitmap, b.spot), this, b.tag, bitmap);
    frame->addView(*b.field);
    bitmap->forget();
  }
}

// Only drops the pointers and deletes nothing. Any control added to the bar needs a line here, or
// it would dangle after close and pass the null tests elsewhere.
void CPresetSystemEditor::forgetBarControls() {
  nameField = nullptr;
  programMenu = nullptr;
  programStepper = nullptr;
  saveBankButton = nullptr;
  loadBankButton = nullptr;
  savePresetButton = nullptr;
  loadPresetButton = nullptr;
  recallAButton = nullptr;
  recallBButton = nullptr;
  storeAButton = nullptr;
  storeBButton = nullptr;
}

void CPresetSystemEditor::close() { forgetBarControls(); }

// ---- hover highlighting --------------------------------------------------------

void CPresetSystemEditor::setClock(Clock newClock) { clock = std::move(newClock); }

// The steady clock does not jump when the system time is set, so a flash keeps its length. Flash
// deadlines and the time idle compares them with must both come from here; changing the clock
// during a flash would mix two time origins.
uint64_t CPresetSystemEditor::nowMs() const {
  if (clock) return clock();
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CPresetSystemEditor::idle() {
  if (!programStore || !frame) return;
  CView* view = frame->getCurrentView();
  CPoint where;
  frame->getCurrentLocation(where);

  // The first of the nine (in this order) that is the view under the mouse is
  // lit, every other one not. Each button is told its state once, so that only a
  // change of highlight redraws it.
  CSaveLoadButton* const fileButtons[] = {loadBankButton, saveBankButton, loadPresetButton, savePresetButton};
  CPSOnOffButton* const memoryButtons[] = {recallAButton, recallBButton, storeAButton, storeBButton};
  for (CSaveLoadButton* b : fileButtons)
    if (b) b->setHighlight(view == b);
  // Both arrows are one control, so it also needs the mouse position, not just whether the mouse
  // is over it.
  if (programStepper) programStepper->setHighlight(view == programStepper, where.h, where.v);
  for (CPSOnOffButton* b : memoryButtons)
    if (b) b->setHighlight(view == b);

  // Read once, so both store buttons are judged against the same moment.
  const uint64_t now = nowMs();
  for (CPSOnOffButton* b : {storeAButton, storeBButton})
    if (b) b->idleFlash(now);
}

// ---- control listener ------------------------------------------------------------

void CPresetSystemEditor::valueChanged(CDrawContext* /*context*/, CControl* control) {
  // The tag alone decides the casts below: tag 43 must belong to a CTextEdit and tag 49 to a
  // COptionMenu. A derived panel that reuses either number for another control type would break
  // them.
  if (!programStore || !control) return;
  switch (control->getTag()) {
    case kNameFieldTag: {
      char text[CTextEdit::kMaxTextLength + 1] = {};
      static_cast<CTextEdit*>(control)->getText(text);
      renameProgram(text);
      break;
    }
    case kProgramMenuTag: {
      char text[COptionMenu::kMaxEntryLength + 1] = {};
      // False again leaves out the separator, so the result is a program number: picking entry 6
      // gives 5, ready for selectProgram.
      const long index = static_cast<COptionMenu*>(control)->getCurrent(text, false);
      chooseProgram(static_cast<int>(index), text);
      break;
    }
    case kRecallATag: programStore->recallMemoA(); break;
    case kRecallBTag: programStore->recallMemoB(); break;
    case kStoreATag:
      programStore->storeMemoA();
      // The deadline is absolute: a store at 1000 ms flashes until 1330 ms, and idle ends it by
      // passing the current time to idleFlash.
      if (storeAButton) storeAButton->flashUntil(nowMs() + kStoreFlashMs);
      break;
    case kStoreBTag:
      programStore->storeMemoB();
      if (storeBButton) storeBButton->flashUntil(nowMs() + kStoreFlashMs);
      break;
    default: break;  // the arrows and the file buttons call their own operation
  }
  // The calls above may make the effect report changes, which are only marked; this shows them now
  // instead of at a later update.
  applyPendingUpdates();
}

long CPresetSystemEditor::controlModifierClicked(CDrawContext* /*context*/, CControl* /*control*/, long /*button*/) {
  return 0;
}

// While a file operation runs, an error message that no message tool can show is
// drawn in this panel (the operations run on the GUI thread, one at a time).
template <typename Operation>
void CPresetSystemEditor::runFileOperation(Operation operation) {
  if (!programStore) return;
  // The handler captures this and is installed globally, so it has to be removed once the
  // operation returns; otherwise it could outlive the editor.
  qv::system::setErrorFallback(
      [this](const std::string& caption, const std::string& text) { showPanelMessage(caption, text); });
  operation(programStore, *this, fileMemory);
  qv::system::setErrorFallback(nullptr);
  applyPendingUpdates();
}

// The qualified names are required: inside the class, plain loadBank would name the member
// function itself.
void CPresetSystemEditor::loadBank() { runFileOperation(qv::files::loadBank); }
void CPresetSystemEditor::saveBank() { runFileOperation(qv::files::saveBank); }
void CPresetSystemEditor::loadPreset() { runFileOperation(qv::files::loadPreset); }
void CPresetSystemEditor::savePreset() { runFileOperation(qv::files::savePreset); }

// A true result from setModalView hands the view to the frame. On false the view is still owned
// here and has to be released before the text is printed.
void CPresetSystemEditor::showPanelMessage(const std::string& caption, const std::string& text) {
  auto* view = frame ? new CMessageView(CMessageView::boxFor(frame->getViewSize()), caption, text) : nullptr;
  if (view && frame->setModalView(view)) return;
  // No panel, or the about screen holds the frame: the message goes to the log.
  if (view) view->forget();
  std::fprintf(stderr, "%s %s\n", caption.c_str(), text.c_str());
}

void CPresetSystemEditor::stepProgram(bool next) {
  if (!programStore) return;
  // Stepping past an end is clamped: next at 32 gives 33, then 32 again, and previous at 0 gives
  // -1, then 0. The program is selected again even when the number did not change.
  int k = programStore->getCurrentProgram() + (next ? 1 : -1);
  if (k < 0) k = 0;
  if (k > kLastProgram) k = kLastProgram;
  if (programMenu) programMenu->setCurrent(k, false);
  char name[CProgram::kNameSize];
  programName(programStore, k, name);
  if (nameField) nameField->setText(name);
  if (programMenu) programMenu->setEntry(0, name);
  programStore->selectProgram(k);
  applyPendingUpdates();
}

// ---- program names -------------------------------------------------------------

void CPresetSystemEditor::renameProgram(const char* name) {
  // The name is cut before it is shown, so the field, the menu and the store all receive the same
  // text. A null name becomes an empty one.
  char buffer[CProgram::kNameSize] = {};
  if (name) std::strncpy(buffer, name, CProgram::kNameSize - 1);
  buffer[CProgram::kNameSize - 1] = 0;
  if (nameField) nameField->setText(buffer);
  if (programMenu) {
    // Here the separator must be counted, because setEntry takes an entry position: with program 5
    // current this yields 6. For program 0 both calls write the same entry.
    programMenu->setEntry(programMenu->getCurrent(nullptr, true), buffer);
    programMenu->setEntry(0, buffer);
  }
  if (programStore) programStore->renameCurrentProgram(buffer);
}

// Unlike stepProgram, this does not move the menu's selection, since the user's pick has already
// done so. The index is a program number, not an entry position.
void CPresetSystemEditor::chooseProgram(int index, const char* name) {
  if (nameField) nameField->setText(name);
  if (programMenu) programMenu->setEntry(0, name);
  if (programStore) programStore->selectProgram(index);
}

// Touches no control, because the caller may be on a thread that must not draw.
void CPresetSystemEditor::programNameChanged() { pending.markProgramName(); }

void CPresetSystemEditor::programsReplaced() { pending.markProgramList(); }

void CPresetSystemEditor::applyPendingUpdates() {
  // Both marks are taken before either is tested, so a set list mark cannot leave the name mark
  // behind. Marks taken while the panel is closed need no redraw, as open reads the names from the
  // store.
  const bool list = pending.takeProgramList();
  const bool name = pending.takeProgramName();
  if ((!list && !name) || !programStore) return;
  char text[CProgram::kNameSize];
  if (list && programMenu) {
    // Starts at 1 because entry 0 is written by showProgramName below.
    for (int k = 1; k <= kLastProgram; ++k) {
      programName(programStore, k, text);
      programMenu->setEntry(qv::files::menuEntryOf(k), text);
    }
    programMenu->setCurrent(programStore->getCurrentProgram(), false);
  }
  programName(programStore, 0, text);
  showProgramName(text);
}

void CPresetSystemEditor::showProgramName(const char* name) {
  if (nameField) nameField->setText(name);
  if (programMenu) {
    programMenu->setEntry(programMenu->getCurrent(nullptr, true), name);
    programMenu->setEntry(0, name);
  }
}

// ---- what the file operations update -------------------------------------------

void CPresetSystemEditor::setMenuEntry(int entry, const char* name) {
  if (programMenu) programMenu->setEntry(entry, name);
}

void CPresetSystemEditor::selectMenuProgram(int program) {
  if (programMenu) programMenu->setCurrent(program, false);
}

void CPresetSystemEditor::setNameFieldText(const char* name) {
  if (nameField) nameField->setText(name);
}

// Null when there is no frame or the frame has no platform window; the dialog request then carries
// no owner.
void* CPresetSystemEditor::dialogOwnerWindow() {
  IPlatformWindow* window = frame ? frame->getPlatformWindow() : nullptr;
  return window ? window->getNativeHandle() : nullptr;
}
