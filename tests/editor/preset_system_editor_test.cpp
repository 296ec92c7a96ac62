// The preset bar of the panel: what it shows at open, the menu, the arrows, the
// name field, names reported by the host, the memory buttons, hover highlighting
// and the folder the file dialogs start from, all through synthetic input.
#include "editor/preset_system_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "controls/anim_knob3.h"
#include "controls/message_view.h"
#include "controls/ps_on_off_button.h"
#include "controls/ps_rocker_switch.h"
#include "controls/save_load_button.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/switches.h"
#include "platform/gui/text_edit.h"
#include "platform/system/dialogs.h"
#include "platform/system/files.h"
#include "resources/bitmap_catalog.h"
#include "resources/panel_layout.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/gui_driver.h"
#include "platform/gui/headless/png_writer.h"

namespace {

namespace fs = std::filesystem;
using qvtest::EditorFixture;

// Centres of the bar's controls, from the panel layout the editor builds from.
CPoint centreOf(int bitmap, qv::layout::Spot spot) {
  // The spot is the control's top left corner, so half the size is added to it. The height is that
  // of one frame, since a bitmap may hold several frames stacked while the control shows one. The
  // id must be in the catalog, as the entry is dereferenced directly.
  const auto* entry = qv::resources::findBitmapEntry(bitmap);
  return CPoint(spot.left + entry->width / 2, spot.top + qv::resources::frameHeightOf(bitmap) / 2);
}
using namespace qv::layout;
namespace ids = qv::resources;
// These constants are computed at start-up in the order written here, so one that uses another, as
// the arrow points use kArrows and kArrowQuarter, must stay below it.
const CPoint kNameField((kNameLeft + kNameRight) / 2, (kNameTop + kNameBottom) / 2);
const CPoint kMenu((kMenuLeft + kMenuRight) / 2, (kMenuTop + kMenuBottom) / 2);
const CPoint kArrows = centreOf(ids::kProgramArrows, kArrowsSpot);
// Both arrows share one bitmap, so the middle of each half lies a quarter of the width in from its
// side. With a width of 40 the quarter is 10, and the two points sit 10 and 30 pixels from the
// left edge.
const long kArrowQuarter = ids::findBitmapEntry(ids::kProgramArrows)->width / 4;
const CPoint kLeftArrow(kArrowsSpot.left + kArrowQuarter, kArrows.v);
const CPoint kRightArrow(kArrowsSpot.left + ids::findBitmapEntry(ids::kProgramArrows)->width - kArrowQuarter, kArrows.v);
const CPoint kLoadBank = centreOf(ids::kLoadBank, kLoadBankSpot);
const CPoint kSaveBank = centreOf(ids::kSaveBank, kSaveBankSpot);
const CPoint kLoadPreset = centreOf(ids::kLoadPreset, kLoadPresetSpot);
const CPoint kSavePreset = centreOf(ids::kSavePreset, kSavePresetSpot);
const CPoint kRecallA = centreOf(ids::kRecallA, kRecallASpot);
const CPoint kRecallB = centreOf(ids::kRecallB, kRecallBSpot);
const CPoint kStoreA = centreOf(ids::kStoreA, kStoreASpot);
const CPoint kStoreB = centreOf(ids::kStoreB, kStoreBSpot);

// The buffer has one character more than the longest entry, for the terminator, and starts zeroed
// so that a failed lookup reads as an empty string. The check is EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::string entry(COptionMenu* menu, long index) {
  char text[COptionMenu::kMaxEntryLength + 1] = {};
  EXPECT_TRUE(menu->getEntry(index, text)) << index;
  return text;
}

// The helpers ask the editor for its controls at each call instead of keeping pointers, so a test
// may close and reopen the panel between two calls.
class PresetBar : public EditorFixture {
 protected:
  CPresetSystemEditor* bar() const { return editor(); }
  COptionMenu* menu() const { return bar()->getProgramMenu(); }
  std::string field() const { return bar()->getNameField()->getText(); }
  int current() const { return effect->getCurrentProgram(); }
  void clickAt(CPoint p) { click(p.h, p.v); }
  void hoverAt(CPoint p) { hover(p.h, p.v); }
};

// ---- at open -----------------------------------------------------------------------

TEST_F(PresetBar, OpensOnTheSelectedProgram) {
  // Program 0 is the live program at entry 0, and program k from 1 to 32 sits at entry k + 1
  // because of the separator.
  struct Case {
    int program;
    long entry;  // raw menu position: the separator sits at 1
  };
  for (const Case c : {Case{7, 8}, Case{0, 0}, Case{1, 2}, Case{32, 33}}) {
    SCOPED_TRACE(c.program);
    effect->selectProgram(c.program);
    // The name is set after the selection because selecting a program also renames the live one.
    // With program 7 selected, entry 0 must then read "Live edit" while the name field shows
    // program 7's own name.
    effect->getPrograms()[0].setName("Live edit");  // the live program, edited since
    ASSERT_TRUE(open());
    // With true the menu counts the separator, with false it leaves it out: for program 7 the two
    // answers are 8 and 7.
    EXPECT_EQ(menu()->getCurrent(nullptr, true), c.entry);
    EXPECT_EQ(menu()->getCurrent(nullptr, false), c.program);
    EXPECT_EQ(field(), programName(c.program));
    // 33 programs, 0 to 32, and the separator. A wrong count ends the test here, before entries
    // are read by position.
    ASSERT_EQ(menu()->getNbEntries(), 34);
    EXPECT_EQ(entry(menu(), 0), "Live edit");
    EXPECT_EQ(entry(menu(), 1), "-");
    EXPECT_TRUE(menu()->isSeparator(1));
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(entry(menu(), k + 1), programName(k)) << k;
    EXPECT_EQ(menu()->getNbItemsPerColumn(), 16);
    EXPECT_EQ(menu()->getStyle(), kCheckStyle | kNoDrawStyle);
    close();
  }
}

// ---- choosing and stepping ----------------------------------------------------------

TEST_F(PresetBar, ChoosingFromTheMenuSelectsThatProgram) {
  ASSERT_TRUE(open());
  clickAt(kMenu);
  ASSERT_TRUE(menu()->isPopupOpen());
  // A column holds 16 entries, so entry 6 is in the first one. Its row covers 91 to 105 pixels
  // below the top of the list, and 1 + 90 + 7 = 98 is the middle of it.
  const CRect list = menu()->getPopup()->getViewSize();
  // Entry 6 (program 5): first column, seventh row of 15-pixel rows.
  const CPoint entry6(list.left + 20, list.top + 1 + 6 * 15 + 7);
  // Emptied just before the choice, so the automation looked for at the end can only come from it.
  host.clearMessages();
  click(entry6.h, entry6.v);
  ASSERT_FALSE(menu()->isPopupOpen());

  EXPECT_EQ(current(), 5);
  EXPECT_EQ(menu()->getCurrent(nullptr, true), 6);
  EXPECT_EQ(field(), programName(5));
  // Selecting copies the program into the live one, so entry 0 takes its name as well.
  EXPECT_EQ(entry(menu(), 0), programName(5));
  for (VstInt32 i = 0; i < 12; ++i)
    EXPECT_FLOAT_EQ(effect->getParameter(i), effect->getPrograms()[5].getValue(i)) << i;
  EXPECT_FALSE(automated(5).empty()) << "the host hears the program's values";
}

TEST_F(PresetBar, ArrowsStepWithinTheBankWithoutWrapping) {
  struct Case {
    int from;
    bool next;
    int to;
  };
  // The first two cases push against the ends of the bank and must stay put. The others take one
  // step, including 1 to 0, where the step also crosses the separator, and those that arrive next
  // to an end.
  const Case cases[] = {{0, false, 0}, {32, true, 32}, {1, false, 0}, {7, true, 8}, {7, false, 6}, {31, true, 32}};
  ASSERT_TRUE(open());
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " previous"));
    effect->selectProgram(c.from);
    effect->setParameter(5, 0.123f);  // edited: a new selection restores the program's value
    // Cleared after the selection and the edit, so what those two calls report to the host is not
    // mistaken for the effect of the click.
    host.clearMessages();
    clickAt(c.next ? kRightArrow : kLeftArrow);
    EXPECT_EQ(current(), c.to);
    EXPECT_EQ(menu()->getCurrent(nullptr, false), c.to);
    EXPECT_EQ(field(), programName(c.to));
    EXPECT_EQ(entry(menu(), 0), programName(c.to));
    EXPECT_FLOAT_EQ(effect->getParameter(5), effect->getPrograms()[c.to].getValue(5));
    // At the ends the program number is the same before and after the click, so the host messages
    // are what shows that a selection took place.
    EXPECT_FALSE(automated(5).empty()) << "selected again even when the number stays";
  }
}

// ---- names ---------------------------------------------------------------------------

TEST_F(PresetBar, TypedNamesAreCutTo24CharactersEverywhere) {
  struct Case {
    int program;
    std::string typed;
    std::string stored;
  };
  // The long name has 30 characters and loses the last six, ending at X. The third name has
  // exactly 24 and must come through whole. Program 0 is included because its own entry and the
  // live entry are the same one.
  const Case cases[] = {
      {4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWX"},
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWX"},
      {9, "Exactly twenty-four char", "Exactly twenty-four char"},
      {32, "Short", "Short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    effect->selectProgram(c.program);
    ASSERT_TRUE(open());
    clickAt(kNameField);
    // Forty backspaces are more than the 24 characters a name can hold, so the field is empty
    // before typing. The surplus ones find nothing to delete.
    for (int i = 0; i < 40; ++i) key(kVKeyBack);
    type(c.typed);
    // Return commits the text. The checks below then follow it into the field, the program's
    // entry, the live entry and the two stored names.
    key(kVKeyReturn);

    EXPECT_EQ(field(), c.stored);
    EXPECT_EQ(entry(menu(), qv::files::menuEntryOf(c.program)), c.stored);
    EXPECT_EQ(entry(menu(), 0), c.stored);
    EXPECT_EQ(programName(c.program), c.stored);
    EXPECT_EQ(programName(0), c.stored);
    close();
    ASSERT_TRUE(open());  // rebuilt from the store
    EXPECT_EQ(field(), c.stored);
    close();
  }
}

TEST_F(PresetBar, HostRenameWhileOpenShowsEverywhere) {
  effect->selectProgram(3);
  ASSERT_TRUE(open());
  const std::string before = field();
  char name[] = "Named by the host, far too long";
  // The rename reaches the store at once, but the controls are only touched in idle, so the field
  // is read once before idle and again after it.
  host.dispatch(effSetProgramName, 0, 0, name);
  EXPECT_EQ(field(), before) << "the bar is the GUI thread's: it shows the name in idle";
  idle();
  EXPECT_EQ(field(), "Named by the host, far t");
  // Program 3 sits at entry 4. The 24 character limit cuts the host's text after the t of "too".
  EXPECT_EQ(entry(menu(), 4), "Named by the host, far t");
  EXPECT_EQ(entry(menu(), 0), "Named by the host, far t");
  EXPECT_EQ(entry(menu(), 5), programName(4)) << "other entries keep their names";
}

// A host loads a saved state while the panel is open: the store changes under it
// (names written straight into the programs) and the panel hears it as one call.
TEST_F(PresetBar, ReplacedStoreWhileOpenShowsInTheSameMenu) {
  effect->selectProgram(3);
  ASSERT_TRUE(open());
  COptionMenu* const before = menu();
  // Copied as strings before the store changes, for comparison with the entries that must keep
  // their old text.
  const std::string seven = programName(7), three = programName(3);
  CProgram* programs = effect->getPrograms();
  ASSERT_NE(programs, nullptr);
  programs[7].setName("Loaded seven");
  programs[32].setName("Loaded last");
  // The selection moves before the live name is set, because that name also goes to the selected
  // program. In the other order "Loaded live" would land on program 3, which the last check rules
  // out.
  effect->setSelectedProgram(5);
  effect->setCurrentProgramName("Loaded live");
  // Comes last: this one call tells the panel about the changes above, and the panel then reads
  // the store in idle.
  effect->notifyProgramsReplaced();
  EXPECT_EQ(entry(menu(), qv::files::menuEntryOf(7)), seven) << "shown in idle, not before";
  idle();
  EXPECT_EQ(menu(), before) << "the same menu, not a new panel";
  EXPECT_EQ(entry(menu(), qv::files::menuEntryOf(7)), "Loaded seven");
  EXPECT_EQ(entry(menu(), qv::files::menuEntryOf(32)), "Loaded last");
  EXPECT_EQ(field(), "Loaded live");
  EXPECT_EQ(entry(menu(), 0), "Loaded live");
  EXPECT_EQ(menu()->getCurrent(nullptr, false), 5);
  EXPECT_EQ(entry(menu(), qv::files::menuEntryOf(5)), "Loaded live");
  EXPECT_EQ(entry(menu(), qv::files::menuEntryOf(3)), three) << "the old selection keeps its name";
}

// ---- memories --------------------------------------------------------------------------

TEST_F(PresetBar, MemoryButtonsStoreAndRecallTheirOwnMemory) {
  ASSERT_TRUE(open());
  // The three settings differ in both parameters: 1.0 and 0.2 go to A, 0.5 and 0.7 to B, and 0.0
  // and 0.95 stay live. A recall that does nothing or reads the other memory therefore gives a
  // wrong number.
  const auto set = [&](float process, float compression) {
    effect->setParameter(0, process);
    effect->setParameter(5, compression);
  };
  set(1.0f, 0.2f);
  clickAt(kStoreA);
  set(0.5f, 0.7f);
  clickAt(kStoreB);
  set(0.0f, 0.95f);

  clickAt(kRecallA);
  EXPECT_FLOAT_EQ(effect->getParameter(0), 1.0f);
  EXPECT_FLOAT_EQ(effect->getParameter(5), 0.2f);
  // The control must follow the recall too, not just the parameter. The knob is checked after A
  // and the switch after B.
  EXPECT_FLOAT_EQ(editor()->getCompressionKnob()->getValue(), 0.2f);
  clickAt(kRecallB);
  EXPECT_FLOAT_EQ(effect->getParameter(0), 0.5f);
  EXPECT_FLOAT_EQ(effect->getParameter(5), 0.7f);
  EXPECT_FLOAT_EQ(editor()->getProcessSwitch()->getValue(), 0.5f);
}

// A dialog service that records what it is asked and answers from a script.
struct ScriptedDialogs : qv::system::Dialogs {
  // Used from front to back, one for each dialog. When none is left the dialog counts as
  // cancelled, so a test that wants a cancel simply queues nothing.
  std::deque<std::optional<std::string>> answers;
  std::vector<qv::system::FileDialogRequest> requests;
  std::vector<std::string> errors;
  std::optional<std::string> chooseFile(const qv::system::FileDialogRequest& r) override {
    // Recorded before the answer is looked up, so cancelled dialogs appear in the list as well.
    requests.push_back(r);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void showError(const std::string& /*caption*/, const std::string& text) override { errors.push_back(text); }
};

TEST_F(PresetBar, ArrowAndFileTagsReachingValueChangedDoNothingThere) {
  ScriptedDialogs dialogs;
  // Declared after the dialogs it refers to, so it is destroyed before them.
  qv::system::ScopedDialogs scoped(dialogs);
  effect->selectProgram(6);
  ASSERT_TRUE(open());
  host.clearMessages();
  // The arrows and the four file buttons act from elsewhere, so valueChanged must ignore their
  // tags. Calling it directly leaves out the controls' own mouse handling, and whatever happened
  // would come from the editor.
  CControl* controls[] = {bar()->getProgramStepper(), bar()->getLoadBankButton(), bar()->getSaveBankButton(),
                          bar()->getLoadPresetButton(), bar()->getSavePresetButton()};
  for (CControl* c : controls) {
    SCOPED_TRACE(c->getTag());
    c->setValue(1.0f);
    bar()->valueChanged(nullptr, c);
  }
  EXPECT_EQ(current(), 6);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(dialogs.requests.empty());
}

// ---- hover highlighting --------------------------------------------------------------

TEST_F(PresetBar, OnlyTheButtonUnderTheMouseLightsUp) {
  ASSERT_TRUE(open());
  struct Case {
    const char* where;
    CPoint at;
    int lit;    // index into the buttons below, -1 none
    long half;  // arrows
  };
  const Case cases[] = {
      {"load bank", kLoadBank, 0, CPSRockerSwitch::kNoHalf},
      {"save bank", kSaveBank, 1, CPSRockerSwitch::kNoHalf},
      {"load preset", kLoadPreset, 2, CPSRockerSwitch::kNoHalf},
      {"save preset", kSavePreset, 3, CPSRockerSwitch::kNoHalf},
      {"recall A", kRecallA, 4, CPSRockerSwitch::kNoHalf},
      {"recall B", kRecallB, 5, CPSRockerSwitch::kNoHalf},
      {"store A", kStoreA, 6, CPSRockerSwitch::kNoHalf},
      {"store B", kStoreB, 7, CPSRockerSwitch::kNoHalf},
      {"left arrow", kLeftArrow, -1, CPSRockerSwitch::kLeftHalf},
      {"right arrow", kRightArrow, -1, CPSRockerSwitch::kRightHalf},
      {"name field", kNameField, -1, CPSRockerSwitch::kNoHalf},
      {"panel", CPoint(20, 20), -1, CPSRockerSwitch::kNoHalf},
      {"load bank again", kLoadBank, 0, CPSRockerSwitch::kNoHalf},
  };
  const auto lit = [&] {
    std::vector<bool> out = {bar()->getLoadBankButton()->getHighlight(),   bar()->getSaveBankButton()->getHighlight(),
                             bar()->getLoadPresetButton()->getHighlight(), bar()->getSavePresetButton()->getHighlight(),
                             bar()->getRecallAButton()->getHighlight(),    bar()->getRecallBButton()->getHighlight(),
                             bar()->getStoreAButton()->getHighlight(),     bar()->getStoreBButton()->getHighlight()};
    return out;
  };
  // The cases run in order on one open panel, so each also checks that the button lit by the case
  // before goes dark again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    hoverAt(c.at);
    idle();
    const std::vector<bool> now = lit();
    // With lit at -1 no index matches, so each of the eight buttons must be dark.
    for (int i = 0; i < int(now.size()); ++i) EXPECT_EQ(now[i], i == c.lit) << "button " << i;
    EXPECT_EQ(bar()->getProgramStepper()->getHighlightedHalf(), c.half);
  }

  // The mouse leaves the window: nothing stays lit.
  hoverAt(kRightArrow);
  // The arrow is lit first, so that the checks after the mouse has left have something to see go
  // out.
  idle();
  window()->mouseInside = false;
  idle();
  for (bool on : lit()) EXPECT_FALSE(on);
  EXPECT_EQ(bar()->getProgramStepper()->getHighlightedHalf(), CPSRockerSwitch::kNoHalf);

  // While the about screen shows it takes the mouse: no button lights up.
  hoverAt(kLoadBank);
  idle();
  // Proves that this point lights the button while the panel is free. The same hover is repeated
  // below with the modal view open, so the difference is due to that view.
  ASSERT_TRUE(bar()->getLoadBankButton()->getHighlight());
  click(200, 34);
  ASSERT_NE(frame()->getModalView(), nullptr);
  hoverAt(kLoadBank);
  idle();
  for (bool on : lit()) EXPECT_FALSE(on);
}

// ---- files -----------------------------------------------------------------------------

class PresetBarFiles : public PresetBar {
 protected:
  void SetUp() override {
    PresetBar::SetUp();
    // Taken before a file operation can change the current directory, so that TearDown can put it
    // back.
    startDir = qv::system::currentDirectory();
    const fs::path dir = fs::temp_directory_path() / ("qv-bar-" + std::to_string(std::random_device{}()));
    // create_directories returns true only if it made a new directory, so a name that already
    // exists fails here instead of mixing with older files.
    ASSERT_TRUE(fs::create_directories(dir));
    // Ends in a separator, so the tests can append a file name directly.
    folder = dir.string() + static_cast<char>(fs::path::preferred_separator);
  }
  void TearDown() override {
    PresetBar::TearDown();
    // Restored before the folder is removed, since some systems refuse to delete the current
    // directory. The error code overload keeps a failed removal from throwing.
    qv::system::setCurrentDirectory(startDir);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Asks the file system whether both paths lead to the same directory, so different spellings and
  // links match. Trailing separators are stripped first, but a lone one is kept because it is the
  // root. A path that cannot be resolved gives false.
  static bool sameFolder(std::string a, std::string b) {
    for (std::string* s : {&a, &b})
      while (s->size() > 1 && (s->back() == '/' || s->back() == '\\')) s->pop_back();
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec);
  }
  std::string startDir, folder;
  // Must stay above scoped: members are destroyed in reverse order, so the replacement ends before
  // the object it refers to.
  ScriptedDialogs dialogs;
  qv::system::ScopedDialogs scoped{dialogs};
};

TEST_F(PresetBarFiles, DialogsStartInTheLastFolderAcrossCloseAndOpen) {
  ASSERT_TRUE(open());
  clickAt(kLoadBank);  // cancelled
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_TRUE(sameFolder(dialogs.requests[0].initialFolder, startDir)) << dialogs.requests[0].initialFolder;

  dialogs.answers.push_back(folder + "kept.qnp");
  // A successful save makes its folder the starting point for later dialogs of both kinds, and
  // this must survive the close and reopen that follow.
  clickAt(kSavePreset);
  ASSERT_TRUE(fs::exists(folder + "kept.qnp"));
  close();
  ASSERT_TRUE(open());

  clickAt(kLoadPreset);  // cancelled
  clickAt(kSaveBank);    // cancelled
  // Requests are numbered in click order: 0 is the first load bank, 1 the save preset, 2 the load
  // preset and 3 the save bank. The last two came after the reopening.
  ASSERT_EQ(dialogs.requests.size(), 4u);
  for (size_t i : {size_t(2), size_t(3)}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(sameFolder(dialogs.requests[i].initialFolder, folder)) << dialogs.requests[i].initialFolder;
  }
  EXPECT_EQ(dialogs.requests[2].proposedName, "kept.qnp");
  // Preset and bank names are remembered apart: no bank has been saved or loaded yet, so nothing
  // is proposed.
  EXPECT_EQ(dialogs.requests[3].proposedName, "");
  EXPECT_EQ(bar()->getFileMemory().presetFileName, "kept.qnp");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PresetBarFiles, LoadedFilesShowOnTheBar) {
  effect->selectProgram(3);
  ASSERT_TRUE(open());
  const std::string name3 = programName(3);
  dialogs.answers.push_back(folder + "three.qnp");
  clickAt(kSavePreset);
  dialogs.answers.push_back(folder + "bank.qnb");
  // The bank is written while program 5 still has its own name. Loading it at the end must
  // therefore undo the name that the preset brings in between.
  clickAt(kSaveBank);

  // A preset loads into the selected program and its name shows.
  clickAt(kRightArrow);
  // Two steps, 3 to 4 to 5, so the preset goes into a program other than the one it was saved
  // from.
  clickAt(kRightArrow);
  ASSERT_EQ(current(), 5);
  dialogs.answers.push_back(folder + "three.qnp");
  clickAt(kLoadPreset);
  EXPECT_EQ(programName(5), name3);
  EXPECT_EQ(field(), name3);
  EXPECT_EQ(entry(menu(), 6), name3);

  // A bank brings the names back into the menu.
  dialogs.answers.push_back(folder + "bank.qnb");
  clickAt(kLoadBank);
  ASSERT_TRUE(dialogs.errors.empty());
  for (int k = 1; k <= 32; ++k) EXPECT_EQ(entry(menu(), k + 1), programName(k)) << k;
  // The loop above would also pass if the load had changed nothing, because it compares the menu
  // with the store. This line shows that program 5 got its name back.
  EXPECT_NE(programName(5), name3);
  EXPECT_EQ(field(), programName(current()));
}

#if !defined(_WIN32)
// A desktop with neither zenity nor kdialog: the file buttons cannot open a
// chooser, and the message saying so is drawn in the panel (there is no message
// tool to show it either) until the user clicks it away.
class PresetBarWithoutDesktopTools : public PresetBar {
 protected:
  void SetUp() override {
    PresetBar::SetUp();
    // The pointer from getenv may become invalid once setenv runs, so the text is copied into a
    // string first.
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    emptyDir = fs::temp_directory_path() / ("qv-nopath-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(fs::create_directories(emptyDir));
    // PATH now names only an empty directory, so a search for either tool finds nothing. The
    // setting holds for the whole process, which is why TearDown has to restore it for later
    // tests.
    setenv("PATH", emptyDir.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    std::error_code ec;
    fs::remove_all(emptyDir, ec);
    PresetBar::TearDown();
  }
  std::string savedPath;
  fs::path emptyDir;
};

TEST_F(PresetBarWithoutDesktopTools, FileButtonsShowTheMissingChooserInThePanel) {
  // One file button and one way of closing its message each. The message view is
  // released when it closes: nothing of it is used afterwards.
  enum class Close { kClickOnTheBox, kEscape, kReturn, kClickOnTheArrow };
  struct Case {
    CPoint button;
    Close close;
  };
  const Case cases[] = {{kLoadBank, Close::kClickOnTheBox},
                        {kSaveBank, Close::kEscape},
                        {kLoadPreset, Close::kReturn},
                        {kSavePreset, Close::kClickOnTheArrow}};
  ASSERT_TRUE(open());
  // Kept to show at the end that neither the failed file operations nor the typed letter touched
  // the live program's name.
  const std::string before = programName(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button.h << "," << c.button.v);
    clickAt(c.button);
    // Gives null both when no modal view is open and when the open one is of another type.
    auto* message = dynamic_cast<CMessageView*>(frame()->getModalView());
    ASSERT_NE(message, nullptr) << "no message in the panel";
    EXPECT_EQ(message->getCaption(), "Error...");
    EXPECT_NE(message->getText().find("zenity or kdialog"), std::string::npos) << message->getText();
    const CRect box = message->getViewSize();
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= kPanelWidth && box.bottom <= kPanelHeight) << "box off the panel";
    // Comparing addresses works because the loop variable is a reference into the array. With a
    // copy the condition would never hold and no render would be written.
    if (&c == &cases[0]) {
      idle();  // draws the message; kept as a render to look at
      EXPECT_TRUE(qv::gui::writePng(frame()->getSurface(), qvtest::renderPath("panel_message")));
    }

    // While it shows, the panel's controls take no input: a right click on the
    // arrow neither steps the program nor closes the message, nor does a key
    // other than Enter and Escape.
    press(kRightArrow.h, kRightArrow.v, kRButton);
    release(kRightArrow.h, kRightArrow.v);
    key(0, 'x');
    EXPECT_EQ(current(), 0);
    // Only the pointer is compared here. From this point on the message may be released, so the
    // steps below use the copied box.
    ASSERT_EQ(frame()->getModalView(), message) << "closed by a right click or a letter";

    switch (c.close) {
      case Close::kClickOnTheBox: clickAt(centreOf(box)); break;
      case Close::kEscape: key(kVKeyEscape); break;
      case Close::kReturn: key(kVKeyReturn); break;
      case Close::kClickOnTheArrow: clickAt(kRightArrow); break;  // a click anywhere closes it
    }
    EXPECT_EQ(frame()->getModalView(), nullptr);
    // The arrow case is the telling one: had its click also reached the stepper, the program would
    // now be 1.
    EXPECT_EQ(current(), 0) << "the click that closed the message went on to the arrow";
  }
  EXPECT_EQ(programName(0), before);

  // Outside a file operation the panel is not a message target.
  qv::system::dialogs().showError("Error...", "elsewhere");
  // The message goes to the same service as before, but with no file button at work it must not
  // open a view in the panel.
  EXPECT_EQ(frame()->getModalView(), nullptr);
}
#endif

}  // namespace
