// What a Windows loader sees in the built module: the right machine, a DLL,
// exactly the two undecorated entry names on one function, and imports from
// system DLLs only (the C++ runtime is linked in, so the DLL runs on a machine
// with no compiler runtime installed). The reader is checked first on a small
// hand-made image and its corruptions, so a pass means what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>

#include "tests/support/pe_image.h"
#include "tests/support/reference_file.h"

namespace qvtest {
namespace {

// ---- a minimal DLL image: one section holding an export and an import table --

constexpr size_t kSectionFile = 0x200;
// Equal to neither the file offset nor zero, so a reader that mistakes an RVA for a file position
// lands in the wrong place. RVA 0x1180, for instance, sits at file offset 0x380.
constexpr uint32_t kSectionRva = 0x1000;

// Stores the low byte first, as PE fields are laid out, whatever the host's byte order. There is
// no bounds check: the vector must already reach at + 1.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Valid only for RVAs inside the single section, 0x1000 to 0x11ff; a smaller one would wrap around
// in the unsigned subtraction.
size_t fileAt(uint32_t rva) { return kSectionFile + (rva - kSectionRva); }
// The + 1 copies the terminating NUL too, so the name ends properly whatever bytes were there
// before.
void putString(std::vector<uint8_t>& b, uint32_t rva, const char* s) { std::memcpy(&b[fileAt(rva)], s, std::strlen(s) + 1); }

// Offsets of the fields the corruption table edits.
constexpr size_t kPeHeader = 0x40;
// The headers follow one another: a 4-byte signature puts the COFF header at 0x44, its 20 bytes
// put the optional header at 0x58, and the 96 fixed PE32 bytes put the directories at 0xb8. These
// are file offsets and index the buffer directly.
constexpr size_t kCoff = kPeHeader + 4;
constexpr size_t kOptional = kCoff + 20;
constexpr size_t kDirectories = kOptional + 96;  // PE32
// These are RVAs, unlike the header offsets above, and must go through fileAt before they index
// the buffer. The blocks must not overlap when something is added.
constexpr uint32_t kExportDir = 0x1000, kFunctions = 0x1040, kNames = 0x1050, kOrdinals = 0x1060;
constexpr uint32_t kImportDir = 0x1100, kImportName = 0x1180;

// Builds the valid baseline that the corruptions start from: 0x200 bytes of headers, then 0x200
// bytes of section. The buffer starts zeroed, and several fields rely on that instead of being
// written.
std::vector<uint8_t> minimalDll() {
  std::vector<uint8_t> b(0x400, 0);
  b[0] = 'M';
  b[1] = 'Z';
  put32(b, 0x3c, kPeHeader);
  std::memcpy(&b[kPeHeader], "PE\0\0", 4);
  put16(b, kCoff, kMachineI386);
  put16(b, kCoff + 2, 1);                // sections
  put16(b, kCoff + 16, 96 + 16 * 8);     // optional header size
  put16(b, kCoff + 18, 0x2002);          // DLL, executable
  put16(b, kOptional, 0x10b);            // PE32
  put32(b, kOptional + 92, 16);          // data directories
  put32(b, kDirectories + 0, kExportDir);
  put32(b, kDirectories + 4, 40);
  put32(b, kDirectories + 8, kImportDir);
  // Two descriptors of 20 bytes: the one filled in below and an all-zero one that ends the table.
  put32(b, kDirectories + 12, 40);
  // The section table starts right after the optional header, at 0x138; its one 40-byte entry ends
  // at 0x160, well before the section data at 0x200.
  const size_t section = kOptional + 96 + 16 * 8;
  std::memcpy(&b[section], ".edata\0\0", 8);
  put32(b, section + 8, 0x200);          // virtual size
  put32(b, section + 12, kSectionRva);
  put32(b, section + 16, 0x200);         // raw size
  put32(b, section + 20, kSectionFile);

  put32(b, fileAt(kExportDir) + 20, 1);  // functions
  put32(b, fileAt(kExportDir) + 24, 2);  // names
  put32(b, fileAt(kExportDir) + 28, kFunctions);
  put32(b, fileAt(kExportDir) + 32, kNames);
  put32(b, fileAt(kExportDir) + 36, kOrdinals);
  // One function serves two names: both entries at kOrdinals stay zero, so each name resolves to
  // index 0 and thus to 0x1234.
  put32(b, fileAt(kFunctions), 0x1234);
  put32(b, fileAt(kNames), 0x1070);
  put32(b, fileAt(kNames) + 4, 0x1080);
  putString(b, 0x1070, "VSTPluginMain");
  putString(b, 0x1080, "main");

  put32(b, fileAt(kImportDir) + 12, kImportName);
  put32(b, fileAt(kImportDir) + 16, 0x1190);  // first thunk
  putString(b, kImportName, "KERNEL32.dll");
  return b;
}

// Also guards the corruption tests: if the untouched image were refused, every refusal there would
// prove nothing.
TEST(PeImageReader, ReadsAHandMadeDll) {
  PeImage image;
  std::string error;
  ASSERT_TRUE(parsePeImage(minimalDll(), image, error)) << error;
  EXPECT_EQ(image.machine, kMachineI386);
  EXPECT_TRUE(image.isDll);
  EXPECT_FALSE(image.is64);
  ASSERT_EQ(image.exports.size(), 2u);
  EXPECT_EQ(image.exports[0].name, "VSTPluginMain");
  EXPECT_EQ(image.exports[1].name, "main");
  EXPECT_EQ(image.exports[0].rva, 0x1234u);
  EXPECT_EQ(image.exports[1].rva, 0x1234u);
  EXPECT_EQ(image.imports, std::vector<std::string>{"KERNEL32.dll"});
  EXPECT_TRUE(image.delayImports.empty());
}

// One way to damage the baseline; apply edits a fresh copy in place and may also shrink it.
struct Corruption {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Corruption's namespace;
// otherwise a failure would show the parameter as raw bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.what; }

class PeImageCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(PeImageCorruption, IsRefusedWithAReason) {
  std::vector<uint8_t> file = minimalDll();
  GetParam().apply(file);
  PeImage image;
  // A marker value that no edit puts in the file, so a parser that wrote the machine field before
  // refusing would be caught.
  image.machine = 0x4242;
  std::string error;
  EXPECT_FALSE(parsePeImage(file, image, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(image.machine, 0x4242) << "a refused file must leave the result alone";
}

// Each entry breaks one aspect of the baseline. Several use extreme values to provoke overflow:
// adding the 24 bytes of signature and COFF header to 0xfffffff0 in 32 bits would wrap to 8, which
// looks like a valid offset.
INSTANTIATE_TEST_SUITE_P(
    Files, PeImageCorruption,
    ::testing::Values(
        Corruption{"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        Corruption{"no MZ", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        Corruption{"PE header beyond the end", [](std::vector<uint8_t>& b) { put32(b, 0x3c, 0xfffffff0u); }},
        Corruption{"no PE signature", [](std::vector<uint8_t>& b) { b[kPeHeader] = 'X'; }},
        Corruption{"unknown optional header", [](std::vector<uint8_t>& b) { put16(b, kOptional, 0x999); }},
        Corruption{"optional header past the end", [](std::vector<uint8_t>& b) { put16(b, kCoff + 16, 0xffff); }},
        Corruption{"too many directories", [](std::vector<uint8_t>& b) { put32(b, kOptional + 92, 0x10000); }},
        Corruption{"section table past the end", [](std::vector<uint8_t>& b) { put16(b, kCoff + 2, 0xffff); }},
        Corruption{"export directory in no section", [](std::vector<uint8_t>& b) { put32(b, kDirectories, 0x9000); }},
        Corruption{"export name outside the file", [](std::vector<uint8_t>& b) { put32(b, fileAt(kNames), 0x7fffffffu); }},
        Corruption{"export ordinal past the functions", [](std::vector<uint8_t>& b) { put16(b, fileAt(kOrdinals), 5); }},
        Corruption{"huge export table", [](std::vector<uint8_t>& b) { put32(b, fileAt(kExportDir) + 24, 0xffffffffu); }},
        Corruption{"import name never ends",
                   [](std::vector<uint8_t>& b) {
                     // Points the name at file offset 0x3fc, the last four bytes of the image;
                     // filling them with letters leaves no NUL before the end of the file.
                     put32(b, fileAt(kImportDir) + 12, kSectionRva + 0x1fc);
                     std::memset(&b[b.size() - 4], 'A', 4);
                   }},
        Corruption{"import table cut off", [](std::vector<uint8_t>& b) { b.resize(fileAt(kImportDir) + 8); }}),
    [](const ::testing::TestParamInfo<Corruption>& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "no MZ" becomes "no_MZ".
      // Names must be unique, so two labels may not differ in punctuation alone.
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// ---- the built Windows module ---------------------------------------------------

#if defined(_WIN32)

// DLLs that every Windows installation has.
bool isSystemDll(std::string name) {
  // Import tables spell names in varying case, such as "KERNEL32.dll", so the copy is lowered
  // before the exact comparison. Entries in kSystem must therefore be lower case.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kSystem[] = {"kernel32.dll", "msvcrt.dll",  "user32.dll", "gdi32.dll",
                                        "advapi32.dll", "comdlg32.dll", "shell32.dll", "ole32.dll",
                                        "comctl32.dll", "msimg32.dll", "winmm.dll"};
  return std::find(std::begin(kSystem), std::end(kSystem), name) != std::end(kSystem);
}

class BuiltModule : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests below can rely on a fully
  // parsed image.
  void SetUp() override {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(readFileBytes(QV_PLUGIN_PATH, file, error)) << error;
    ASSERT_TRUE(parsePeImage(file, image, error)) << QV_PLUGIN_PATH << ": " << error;
  }
  PeImage image;
};

TEST_F(BuiltModule, IsADllForThisMachine) {
  // The test program's own pointer size sets the expectation, so it must be built for the same
  // architecture as the module.
  const bool is64 = sizeof(void*) == 8;
  EXPECT_EQ(image.machine, is64 ? kMachineAmd64 : kMachineI386);
  EXPECT_EQ(image.is64, is64);
  EXPECT_TRUE(image.isDll);
}

TEST_F(BuiltModule, ExportsBothEntryNamesOfOneFunction) {
  std::vector<std::string> names;
  for (const PeExport& e : image.exports) names.push_back(e.name);
  // Makes the check independent of table order. Upper case sorts before lower case in ASCII, hence
  // "VSTPluginMain" ahead of "main" in the expected list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"VSTPluginMain", "main"})) << "decorated or extra exports";
  // Fatal because the next line indexes both entries, while the name comparison above lets the
  // test go on after a mismatch.
  ASSERT_EQ(image.exports.size(), 2u);
  EXPECT_EQ(image.exports[0].rva, image.exports[1].rva) << "main must be VSTPluginMain itself";
}

TEST_F(BuiltModule, ImportsOnlySystemDlls) {
  // Without this the loop below would pass on an empty list, having checked nothing.
  ASSERT_FALSE(image.imports.empty()) << "a module without imports cannot reach the system";
  for (const std::string& dll : image.imports) EXPECT_TRUE(isSystemDll(dll)) << "imports " << dll;
  // front() is evaluated only when the expectation fails, that is, when the list has an element;
  // calling it on an empty vector would be undefined.
  EXPECT_TRUE(image.delayImports.empty()) << "delay-loads " << image.delayImports.front();
}

#endif

}  // namespace
}  // namespace qvtest
