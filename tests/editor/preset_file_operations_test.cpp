// Bank and preset files through scripted dialogs, on real files in a temporary folder.
#include "editor/preset_file_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <limits>
#include <map>

#include "presets/preset_file_format.h"
#include "platform/system/dialogs.h"
#include "platform/system/files.h"
#include "plugin/vezi_vaze.h"
#include "presets/float_bytes.h"
#include "tests/support/vst_host.h"

namespace {

using namespace qv::files;
using qv::system::FileDialogRequest;

// Answers each dialog with the next scripted path (or a cancel) and records what it was asked.
struct ScriptedDialogs : qv::system::Dialogs {
  // A script entry of std::nullopt is a cancel, the same as finding the queue empty, so a test
  // that scripts nothing cancels each dialog it opens.
  std::deque<std::optional<std::string>> answers;
  std::vector<FileDialogRequest> requests;
  std::vector<std::pair<std::string, std::string>> errors;

  // The request is stored before an answer is looked up, so a cancelled dialog still leaves its
  // record in requests. One scripted answer is used up per call, in the order they were pushed.
  std::optional<std::string> chooseFile(const FileDialogRequest& r) override {
    requests.push_back(r);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void showError(const std::string& caption, const std::string& text) override { errors.push_back({caption, text}); }
};

// Stands in for the preset bar and keeps the last text or number given to each call. Entries are
// keyed by menu entry, so writing one twice still counts once in entries.size(). menuProgram
// starts at -1 to tell "nothing selected yet" from program 0.
struct RecordingBar : PresetBarDisplay {
  std::map<int, std::string> entries;
  int menuProgram = -1;
  std::string nameField, shown;
  void setMenuEntry(int entry, const char* name) override { entries[entry] = name; }
  void selectMenuProgram(int program) override { menuProgram = program; }
  void setNameFieldText(const char* name) override { nameField = name; }
  void showProgramName(const char* name) override { shown = name; }
  void* dialogOwnerWindow() override { return nullptr; }
};

namespace fs = std::filesystem;

// A path the test's own file calls take beyond MAX_PATH (Windows needs the \\?\ form).
fs::path longPathForTest(const fs::path& p) {
#if defined(_WIN32)
  // Windows takes a path with this prefix literally, without resolving relative parts, so the path
  // has to be made absolute first.
  return fs::path(L"\\\\?\\" + fs::absolute(p).wstring());
#else
  return p;
#endif
}

// The same folder, however it is spelled (separators, trailing separator).
bool sameFolder(std::string a, std::string b) {
  // Both strings are copies, so trimming them leaves the caller's paths alone. The size test stops
  // at one character, which keeps a bare "/" as the root instead of making it empty.
  for (std::string* s : {&a, &b})
    while (s->size() > 1 && (s->back() == '/' || s->back() == '\\')) s->pop_back();
  std::error_code ec;
  // With an error code, equivalent() returns false for a folder that does not exist instead of
  // throwing, so the test's expectation fails in the ordinary way.
  return fs::equivalent(fs::path(a), fs::path(b), ec);
}

// Looks at the names directly inside the folder, not in its subfolders, and matches the part
// anywhere in a name.
bool anyFileContains(const std::string& folder, const std::string& part) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(part) != std::string::npos) return true;
  return false;
}

// Gives each test a new effect, a folder of its own on disk and scripted dialogs. Tests queue a
// path, run one of the file operations, then look at the programs, the bar, the remembered
// FileMemory and the files written.
class PresetFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The file operations can change the process's current directory, so the one in force at the
    // start is kept for TearDown to restore. It also serves as the remembered folder, which lets
    // tests see whether an operation replaced it.
    startDir = qv::system::currentDirectory();
    const fs::path dir = fs::temp_directory_path() / ("qv-files-" + std::to_string(std::random_device{}()));
    // create_directories returns false for a folder that already exists, so a random number met
    // twice stops the test here instead of mixing its files with older ones.
    ASSERT_TRUE(fs::create_directories(dir));
    // The trailing separator is part of folder: the helpers and tests append file names to it
    // directly.
    folder = dir.string() + static_cast<char>(fs::path::preferred_separator);
    host.beginDirect();
    effect = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(effect->getAeffect());
    memory.fileFolder = startDir;
  }
  void TearDown() override {
    host.closeEffect();
    // Leaves the temporary folder before deleting it, because Windows does not remove a directory
    // that is some process's current one.
    qv::system::setCurrentDirectory(startDir);
    std::error_code ec;
    // ReadOnlyFilesLoad leaves this file without write permission, which can block its removal on
    // Windows. In the other tests the file does not exist, and the error code absorbs that.
    fs::permissions(folder + "locked.qnp", fs::perms::owner_all, ec);
    fs::remove_all(folder, ec);
  }

  // Reads the name out of the effect's own program list, not from what the bar was told, so the
  // two can be checked separately.
  std::string name(int k) {
    char n[CProgram::kNameSize];
    effect->getPrograms()[k].getName(n);
    return n;
  }
  // Queues one answer for one dialog, so it must be called again before every operation that
  // should not be cancelled.
  void answer(const std::string& fileName) { dialogs.answers.push_back(folder + fileName); }
  void write(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before an operation opens it.
    std::ofstream(folder + fileName, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> read(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    // Reads at most 1 MiB. A failure is recorded without stopping the test, and the size or
    // content check of the caller then fails as well.
    EXPECT_TRUE(qv::system::readWholeFile(folder + fileName, bytes, 1 << 20));
    return bytes;
  }
  // Checks the caption of every error so far and returns their texts in order. The list is not
  // emptied, so a test that looks at several operations in turn clears dialogs.errors itself.
  std::vector<std::string> errorTexts() {
    std::vector<std::string> out;
    for (auto& e : dialogs.errors) {
      EXPECT_EQ(e.first, "Error...");
      out.push_back(e.second);
    }
    return out;
  }

  std::string startDir, folder;
  ScriptedDialogs dialogs;
  qv::system::ScopedDialogs scoped{dialogs};
  RecordingBar bar;
  FileMemory memory;
  qvtest::TestHost host;
  VeziVaze* effect = nullptr;
};

// No answers are queued, so all four operations stop at their dialog, and the requests they left
// are compared in call order.
TEST_F(PresetFiles, DialogsAskWithTheirTitlesFiltersAndChecks) {
  loadBank(effect, bar, memory);
  saveBank(effect, bar, memory);
  loadPreset(effect, bar, memory);
  savePreset(effect, bar, memory);
  ASSERT_EQ(dialogs.requests.size(), 4u);
  struct Expected {
    const char* title;
    const char* filter;
    const char* extension;
    bool open;
  };
  const Expected expected[4] = {
      {"Select bank to load...", "Quarn Banks", "qnb", true},
      {"Save bank as...", "Quarn Banks", "qnb", false},
      {"Select preset to load...", "Quarn Presets", "qnp", true},
      {"Save preset as...", "Quarn Presets", "qnp", false},
  };
  for (int i = 0; i < 4; ++i) {
    const FileDialogRequest& r = dialogs.requests[i];
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(r.title, expected[i].title);
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].name, "All Files");
    EXPECT_EQ(r.filters[0].pattern, "*.*");
    EXPECT_EQ(r.filters[1].name, expected[i].filter);
    EXPECT_EQ(r.filters[1].pattern, std::string("*.") + expected[i].extension);
    // Counted from zero: 1 preselects the filter of the file kind, not "All Files".
    EXPECT_EQ(r.selectedFilter, 1);
    EXPECT_EQ(r.defaultExtension, expected[i].extension);
    EXPECT_EQ(r.mode == FileDialogRequest::Mode::Open, expected[i].open);
    // The two flags are opposites: a file to load must exist, while a save may name a new file and
    // asks before replacing an old one.
    EXPECT_EQ(r.fileMustExist, expected[i].open);
    EXPECT_EQ(r.confirmOverwrite, !expected[i].open);
    EXPECT_EQ(r.initialFolder, startDir);
  }
  EXPECT_TRUE(dialogs.errors.empty()) << "cancelled dialogs stop silently";
}

TEST_F(PresetFiles, BankRoundTripRestoresAllProgramsAndSelectsProgramZero) {
  CProgram* p = effect->getPrograms();
  for (int k = 0; k < 33; ++k)
    for (int i = 0; i < 12; ++i) p[k].setValue(i, ((k * 7 + i * 3) % 41) / 40.0f);
  // Twenty-four letters, the full width of a stored name. The 25-byte buffers below leave room for
  // the terminating zero.
  p[5].setName("ABCDEFGHIJKLMNOPQRSTUVWX");
  answer("mine.qnb");
  saveBank(effect, bar, memory);
  // The size fits a 5-byte start followed by 33 programs of 24 name bytes and 12 four-byte values:
  // 5 + 33 * 72 = 2381. A preset holds one such program: 5 + 72 = 77.
  ASSERT_EQ(read("mine.qnb").size(), 2381u);

  // The bank is loaded into a second effect with its own host, so values still in the first effect
  // cannot make the comparison pass.
  qvtest::TestHost otherHost;
  otherHost.beginDirect();
  VeziVaze* other = new VeziVaze(qvtest::TestHost::callback());
  otherHost.endDirect(other->getAeffect());
  // Starting from program 9 makes the later check for program 0 meaningful. The messages this
  // selection caused are then cleared, so those counted at the end come from the load.
  other->selectProgram(9);
  otherHost.clearMessages();
  answer("mine.qnb");
  loadBank(other, bar, memory);
  for (int k = 0; k < 33; ++k) {
    char a[25], b[25];
    p[k].getName(a);
    other->getPrograms()[k].getName(b);
    EXPECT_STREQ(a, b) << k;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p[k].getValue(i), other->getPrograms()[k].getValue(i)) << k << "/" << i;
    // at() throws if the load never set this entry. Together with the count of 33 below, it shows
    // that each program got its own entry and no others were written.
    EXPECT_EQ(bar.entries.at(menuEntryOf(k)), a);
  }
  EXPECT_EQ(bar.entries.size(), 33u);
  EXPECT_EQ(bar.menuProgram, 0);
  EXPECT_EQ(bar.nameField, name(0));
  EXPECT_EQ(other->getCurrentProgram(), 0);
  // The loaded values must reach the effect's live parameters, not just the stored programs.
  EXPECT_EQ(other->getParameter(5), p[0].getValue(5));
  EXPECT_EQ(otherHost.messagesWith(audioMasterAutomate).size(), 24u) << "the host is told of each parameter";
  otherHost.closeEffect();
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PresetFiles, PresetFromOneProgramLoadsIntoTheSelectedOne) {
  effect->selectProgram(12);
  answer("hats.qnp");
  savePreset(effect, bar, memory);
  EXPECT_EQ(read("hats.qnp").size(), 77u);
  effect->selectProgram(3);
  answer("hats.qnp");
  loadPreset(effect, bar, memory);
  EXPECT_EQ(name(3), "Hats Smasher");
  // Program 3 is the selected one, yet program 0 has to carry the loaded name too.
  EXPECT_EQ(name(0), "Hats Smasher");
  EXPECT_EQ(bar.shown, "Hats Smasher");
  EXPECT_EQ(effect->getCurrentProgram(), 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(effect->getPrograms()[3].getValue(i), effect->getPrograms()[12].getValue(i));
}

TEST_F(PresetFiles, WrongFilesGiveTheirMessageAndTouchNothing) {
  write("notes.txt", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd', '\n'});
  answer("preset.qnp");
  savePreset(effect, bar, memory);
  answer("bank.qnb");
  saveBank(effect, bar, memory);
  auto shortBank = read("bank.qnb");
  // Cuts the 2381-byte bank to 1000 bytes while its beginning stays valid, so the refusal has to
  // come from the length.
  shortBank.resize(1000);
  write("short.qnb", shortBank);
  // Renamed after both files were saved, so neither contains this name, and a load that wrongly
  // went through would replace it. The bar is blanked for the same reason.
  effect->getPrograms()[0].setName("Untouched");
  bar = RecordingBar{};

  struct Case {
    void (*operation)(CPresetSystemEffect*, PresetBarDisplay&, FileMemory&);
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {loadBank, "notes.txt", "Error #01: Invalid preset file!"},
      {loadPreset, "notes.txt", "Error #01: Invalid preset file!"},
      {loadBank, "preset.qnp", "Not a bank file!"},
      {loadPreset, "bank.qnb", "Error #02: Not a preset file!"},
      {loadBank, "short.qnb", "Error #01: Invalid preset file!"},
  };
  for (const Case& c : cases) {
    dialogs.errors.clear();
    answer(c.file);
    c.operation(effect, bar, memory);
    EXPECT_EQ(errorTexts(), std::vector<std::string>{c.message}) << c.file;
    EXPECT_EQ(name(0), "Untouched") << c.file;
    EXPECT_TRUE(bar.entries.empty() && bar.shown.empty()) << c.file;
  }
}

TEST_F(PresetFiles, ValuesAreClampedAndNonFiniteReadsAsZero) {
  ProgramRecord r;
  r.name = "Odd values";
  r.values = {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.25f};
  auto bytes = encodePreset(r);
  // The names-only files in ReducedLengthsChangeOnlyNames carry the same four letters reversed, so
  // the two tests together cover both byte orders.
  std::memcpy(bytes.data(), "QVMR", 4);  // forward-order ID
  write("odd.qnp", bytes);
  effect->selectProgram(2);
  answer("odd.qnp");
  loadPreset(effect, bar, memory);
  // 1.5 and infinity are both limited to 1, -0.1 is raised to 0, NaN becomes 0, and 0.25 passes
  // unchanged. Infinity is thus treated as a value too large, not as an unreadable one.
  const float expected[5] = {1.0f, 0.0f, 0.0f, 1.0f, 0.25f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(effect->getPrograms()[2].getValue(i), expected[i]) << i;
  EXPECT_EQ(name(2), "Odd values");
}

TEST_F(PresetFiles, ReducedLengthsChangeOnlyNames) {
  // At this length the load takes the name and leaves the values. The rest of the buffer is zero,
  // so values taken from it by mistake would differ from those remembered in before.
  std::vector<uint8_t> preset(149, 0);
  std::memcpy(preset.data(), "RMVQ", 4);
  preset[4] = 33;
  std::memcpy(preset.data() + 5, "Just a name", 11);
  write("name.qnp", preset);
  effect->selectProgram(4);
  float before[12];
  for (int i = 0; i < 12; ++i) before[i] = effect->getPrograms()[4].getValue(i);
  answer("name.qnp");
  loadPreset(effect, bar, memory);
  EXPECT_EQ(name(4), "Just a name");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(effect->getPrograms()[4].getValue(i), before[i]);

  std::vector<uint8_t> bank(4325, 0);
  std::memcpy(bank.data(), "RMVQ", 4);
  bank[4] = 55;
  // Names lie 24 bytes apart after the first 5 bytes: program 31 starts at 5 + 24 * 31 = 749. The
  // loop stops at 32 names, so program 32 has none in the file.
  for (int k = 0; k < 32; ++k) std::snprintf(reinterpret_cast<char*>(bank.data() + 5 + 24 * k), 24, "Name %d", k);
  write("names.qnb", bank);
  const float v32 = effect->getPrograms()[32].getValue(5);
  answer("names.qnb");
  loadBank(effect, bar, memory);
  EXPECT_EQ(name(31), "Name 31");
  EXPECT_EQ(name(32), "Bus Comp 3") << "program 32 keeps its name";
  EXPECT_EQ(effect->getPrograms()[32].getValue(5), v32);
  EXPECT_EQ(effect->getPrograms()[10].getValue(5), 0.75f) << "values stay";
}

TEST_F(PresetFiles, ReadOnlyFilesLoad) {
  answer("locked.qnp");
  savePreset(effect, bar, memory);
  // Takes away write permission for everyone, so the load succeeds only if it opens the file for
  // reading alone.
  fs::permissions(folder + "locked.qnp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  effect->selectProgram(7);
  answer("locked.qnp");
  loadPreset(effect, bar, memory);
  EXPECT_EQ(name(7), "Current");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PresetFiles, FolderAndNamesAreRememberedAndTheFolderBecomesCurrent) {
  // Ends in a separator because memory.fileFolder is compared with it as an exact string further
  // down.
  const std::string sub = (fs::path(folder) / "sub").string() + static_cast<char>(fs::path::preferred_separator);
  fs::create_directory(sub);
  dialogs.answers.push_back(sub + "a.qnb");
  saveBank(effect, bar, memory);
  EXPECT_EQ(memory.fileFolder, sub);
  EXPECT_EQ(memory.bankFileName, "a.qnb");
  // Compared as folders and not as text, since the system may report the same directory in another
  // spelling, for instance with a symbolic link resolved.
  EXPECT_TRUE(sameFolder(qv::system::currentDirectory(), sub)) << qv::system::currentDirectory();
  EXPECT_TRUE(fs::exists(sub + "a.qnb"));
  // Drops the request of the save, so that indexes 0 and 1 below belong to the two loads.
  dialogs.requests.clear();
  loadBank(effect, bar, memory);    // cancelled
  loadPreset(effect, bar, memory);  // cancelled
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[0].initialFolder, sub);
  EXPECT_EQ(dialogs.requests[0].proposedName, "a.qnb");
  EXPECT_EQ(dialogs.requests[1].initialFolder, sub);
  EXPECT_EQ(dialogs.requests[1].proposedName, "") << "each kind proposes its own last name";
}

TEST_F(PresetFiles, PathsWithoutAFolderOrANameStopWithNoChange) {
  dialogs.answers.push_back("no-folder.qnb");
  saveBank(effect, bar, memory);
  dialogs.answers.push_back(folder);  // a folder, no file name
  saveBank(effect, bar, memory);
  EXPECT_EQ(memory.fileFolder, startDir);
  EXPECT_EQ(memory.bankFileName, "");
  EXPECT_TRUE(sameFolder(qv::system::currentDirectory(), startDir));
  // Neither answer names a usable file, and both are treated like a cancel: no message, nothing
  // remembered, no change of directory.
  EXPECT_TRUE(dialogs.errors.empty());
  // A file name no file system takes: not remembered, and the failed save says so.
  dialogs.answers.push_back(folder + std::string(300, 'x'));
  // 300 characters exceed the 255 that common file systems allow for one name. Unlike the two
  // answers above, this path has a folder and a name, so the save is tried and its failure is
  // reported.
  saveBank(effect, bar, memory);
  EXPECT_EQ(memory.bankFileName, "");
  EXPECT_EQ(memory.fileFolder, startDir);
  EXPECT_EQ(errorTexts(), std::vector<std::string>{"Error #03: Could not save file!"});
}

// A folder longer than the remembered folder field (and than Windows' MAX_PATH):
// the operations still read and write there; the memory keeps what it had, as the
// path would not fit; what cannot be done there says so instead of doing nothing.
TEST_F(PresetFiles, FoldersLongerThanTheFieldsStillWork) {
  fs::path deep = fs::path(folder);
  // Five nested names of 60 letters add 5 * 61 = 305 characters with their separators, while each
  // name alone stays within the usual limit of 255.
  for (int i = 0; i < 5; ++i) deep /= std::string(60, char('a' + i));
  const fs::path created = longPathForTest(deep);
  std::error_code ec;
  fs::create_directories(created, ec);
  ASSERT_FALSE(ec) << ec.message();
  // The dialogs answer with the plain spelling, not the prefixed one used to create the folders,
  // so the operations have to cope with the length themselves.
  const std::string longFolder = deep.string() + static_cast<char>(fs::path::preferred_separator);
  ASSERT_GT(longFolder.size(), 300u);
  struct Case {
    const char* what;
    void (*save)(CPresetSystemEffect*, PresetBarDisplay&, FileMemory&);
    void (*load)(CPresetSystemEffect*, PresetBarDisplay&, FileMemory&);
    const char* file;
    size_t bytes;
  };
  const Case cases[] = {{"bank", saveBank, loadBank, "deep.qnb", 2381}, {"preset", savePreset, loadPreset, "deep.qnp", 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    effect->selectProgram(0);
    effect->setProgramName(const_cast<char*>("Far Away"));
    dialogs.answers.push_back(longFolder + c.file);
    c.save(effect, bar, memory);
    // The text after << is evaluated only when the expectation fails, that is when errors has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().second;
    EXPECT_EQ(fs::file_size(longPathForTest(deep / c.file), ec), c.bytes) << ec.message();
    // Changes the name after the save, so finding "Far Away" again proves that the load read the
    // file.
    effect->setProgramName(const_cast<char*>("Changed"));
    dialogs.answers.push_back(longFolder + c.file);
    c.load(effect, bar, memory);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().second;
    EXPECT_EQ(name(0), "Far Away") << "not loaded";
    EXPECT_EQ(memory.fileFolder, startDir);
  }
  // A save that fails there, and a load of something that is no file, are reported.
  fs::create_directories(longPathForTest(deep / "blocked.qnb" / "inside"), ec);
  // A folder with another folder inside now stands under this name, so it can be neither replaced
  // by a saved file nor read as one.
  dialogs.answers.push_back(longFolder + "blocked.qnb");
  saveBank(effect, bar, memory);
  dialogs.answers.push_back(longFolder + "blocked.qnb");
  loadBank(effect, bar, memory);
  EXPECT_EQ(errorTexts(), (std::vector<std::string>{"Error #03: Could not save file!", "Error #01: Invalid preset file!"}));
  EXPECT_EQ(name(0), "Far Away");
  // Removes the deep tree from its first 60-letter folder down in the long form, because TearDown
  // deletes with the plain path, which can be too long on Windows.
  fs::remove_all(longPathForTest(fs::path(folder) / std::string(60, 'a')), ec);
}

TEST_F(PresetFiles, AFailedSaveKeepsThePreviousFileAndSaysSo) {
  answer("keep.qnp");
  effect->selectProgram(24);
  savePreset(effect, bar, memory);
  const auto previous = read("keep.qnp");
  // A folder where the file should go: the rename cannot replace it.
  fs::create_directory(folder + "blocked.qnb");
  // A file inside keeps the folder from being empty, so it cannot simply be swapped for the saved
  // bank.
  std::ofstream(folder + "blocked.qnb" + static_cast<char>(fs::path::preferred_separator) + "inside") << "x";
  answer("blocked.qnb");
  saveBank(effect, bar, memory);
  EXPECT_EQ(errorTexts(), std::vector<std::string>{"Error #03: Could not save file!"});
  // The preset saved earlier in the same folder must still hold the same bytes after the failed
  // save.
  EXPECT_EQ(read("keep.qnp"), previous);
  // Looks for "saving" anywhere in a name, so a leftover is found whatever else its name contains.
  EXPECT_FALSE(anyFileContains(folder, "saving")) << "no temporary file left";
}

}  // namespace
