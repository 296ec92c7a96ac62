/*
 * Turns the raw bytes of a PE file into a PeImage by walking it front to back: MZ header, PE
 * signature, COFF header, optional header, section table, then the export, import and delay-import
 * directories. Bytes does the raw reads, and Image translates the load addresses found in the
 * directories into file offsets, so the section list must be built before either table reader can
 * run. The integer reads are unchecked: callers first prove the range with has() or offsetOf().
 * The first failure ends the parse with a reason in error.
 */
#include "tests/support/pe_image.h"

namespace qvtest {

namespace {

constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr uint32_t kExportDirectory = 0, kImportDirectory = 1, kDelayImportDirectory = 13;
constexpr uint16_t kFileIsDll = 0x2000;
constexpr size_t kMaxTableEntries = 65536;  // far beyond any real module

class Bytes {
 public:
  explicit Bytes(const std::vector<uint8_t>& b) : b_(b) {}
  // Compares n with the bytes left instead of adding at + n, which could wrap. In a 12-byte file
  // has(10, 3) fails because 2 bytes remain, while has(12, 0) holds.
  bool has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  uint16_t u16(size_t at) const { return static_cast<uint16_t>(b_[at] | (b_[at + 1] << 8)); }
  uint32_t u32(size_t at) const {
    return static_cast<uint32_t>(b_[at]) | (static_cast<uint32_t>(b_[at + 1]) << 8) |
           (static_cast<uint32_t>(b_[at + 2]) << 16) | (static_cast<uint32_t>(b_[at + 3]) << 24);
  }
  // A zero-terminated string that must end inside the file.
  bool cstr(size_t at, std::string& out) const {
    for (size_t i = at; i < b_.size(); ++i)
      if (b_[i] == 0) {
        out.assign(reinterpret_cast<const char*>(b_.data() + at), i - at);
        return true;
      }
    return false;
  }

 private:
  // Only a reference, so the vector must outlive this object; Image refers to Bytes in the same
  // way.
  const std::vector<uint8_t>& b_;
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

class Image {
 public:
  Image(const Bytes& bytes, std::vector<Section> sections) : bytes_(bytes), sections_(std::move(sections)) {}

  // File offset of an address, when it lies in a section's stored data.
  bool offsetOf(uint32_t rva, size_t n, size_t& offset) const {
    // The whole range must lie in the stored data of one section. With a section at 0x1000, raw
    // size 0x200 and raw offset 0x400, address 0x1010 gives offset 0x410, but 0x1200 finds nothing
    // even if the section is larger in memory. The 64-bit sum keeps into + n from wrapping.
    for (const Section& s : sections_) {
      if (rva < s.virtualAddress) continue;
      const uint64_t into = rva - s.virtualAddress;
      if (into + n > s.rawSize) continue;
      offset = static_cast<size_t>(s.rawOffset + into);
      return bytes_.has(offset, n);
    }
    return false;
  }
  // Only the first byte has to map into a section; the terminator is then searched for up to the
  // end of the file.
  bool stringAt(uint32_t rva, std::string& out) const {
    size_t at;
    return offsetOf(rva, 1, at) && bytes_.cstr(at, out);
  }

 private:
  const Bytes& bytes_;
  std::vector<Section> sections_;
};

bool readExports(const Bytes& bytes, const Image& image, uint32_t rva, PeImage& pe, std::string& error) {
  size_t dir;
  if (!image.offsetOf(rva, 40, dir)) {
    error = "export directory outside the file";
    return false;
  }
  const uint32_t numFunctions = bytes.u32(dir + 20);
  const uint32_t numNames = bytes.u32(dir + 24);
  // Checked before the counts are multiplied, because the products below are 32-bit: a count of
  // 0x40000001 times 4 would wrap to 4 and pass the range checks.
  if (numFunctions > kMaxTableEntries || numNames > kMaxTableEntries) {
    error = "implausible export table size";
    return false;
  }
  size_t functions, names, ordinals;
  if (!image.offsetOf(bytes.u32(dir + 28), numFunctions * 4, functions) ||
      !image.offsetOf(bytes.u32(dir + 32), numNames * 4, names) ||
      !image.offsetOf(bytes.u32(dir + 36), numNames * 2, ordinals)) {
    error = "export tables outside the file";
    return false;
  }
  for (uint32_t i = 0; i < numNames; ++i) {
    PeExport e;
    // The name and ordinal tables run in parallel, and the ordinal is a zero-based index into the
    // function table. If name 0 has ordinal 3, its address is read at functions + 12. Functions
    // without a name are not reported.
    const uint16_t ordinal = bytes.u16(ordinals + 2 * i);
    if (ordinal >= numFunctions || !image.stringAt(bytes.u32(names + 4 * i), e.name)) {
      error = "export " + std::to_string(i) + " points outside its tables";
      return false;
    }
    e.rva = bytes.u32(functions + 4 * ordinal);
    pe.exports.push_back(e);
  }
  return true;
}

// Walks a zero-terminated array of descriptors of `size` bytes whose DLL name
// address sits at `nameField`.
bool readDllNames(const Bytes& bytes, const Image& image, uint32_t rva, size_t size, size_t nameField,
                  std::vector<std::string>& out, std::string& error) {
  for (size_t i = 0; i < kMaxTableEntries; ++i) {
    size_t at;
    if (!image.offsetOf(static_cast<uint32_t>(rva + i * size), static_cast<uint32_t>(size), at)) {
      error = "import table outside the file";
      return false;
    }
    const uint32_t nameRva = bytes.u32(at + nameField);
    // The table ends at a descriptor that is zero throughout, not merely at one with a zero name.
    // The test goes in 4-byte steps, so size must be a multiple of 4, as 20 and 32 are.
    bool blank = true;
    for (size_t k = 0; k < size; k += 4) blank = blank && bytes.u32(at + k) == 0;
    if (blank) return true;
    std::string name;
    if (!image.stringAt(nameRva, name)) {
      error = "import " + std::to_string(i) + " names a DLL outside the file";
      return false;
    }
    out.push_back(name);
  }
  error = "import table without an end";
  return false;
}

}  // namespace

bool parsePeImage(const std::vector<uint8_t>& file, PeImage& image, std::string& error) {
  const Bytes bytes(file);
  PeImage pe;
  if (!bytes.has(0, 64) || file[0] != 'M' || file[1] != 'Z') {
    error = "no MZ header";
    return false;
  }
  // The field takes bytes 0x3c to 0x3f, the last four of the 64 checked above.
  const size_t pe_at = bytes.u32(0x3c);
  if (!bytes.has(pe_at, 4 + kCoffHeaderSize) || bytes.u32(pe_at) != 0x00004550) {
    error = "no PE signature";
    return false;
  }
  const size_t coff = pe_at + 4;
  pe.machine = bytes.u16(coff);
  const uint16_t numSections = bytes.u16(coff + 2);
  const uint16_t optionalSize = bytes.u16(coff + 16);
  pe.isDll = (bytes.u16(coff + 18) & kFileIsDll) != 0;
  const size_t optional = coff + kCoffHeaderSize;
  if (!bytes.has(optional, optionalSize) || optionalSize < 2) {
    error = "truncated optional header";
    return false;
  }
  const uint16_t magic = bytes.u16(optional);
  if (magic != 0x10b && magic != 0x20b) {
    error = "unknown optional header kind";
    return false;
  }
  pe.is64 = magic == 0x20b;
  // The fixed part is 16 bytes longer in PE32+, so the directories start at 112 instead of 96.
  // With 16 directories of 8 bytes the header then needs at least 240 bytes.
  const size_t countField = pe.is64 ? 108 : 92;
  const size_t directories = countField + 4;
  if (optionalSize < directories) {
    error = "optional header too short for its data directories";
    return false;
  }
  const uint32_t numDirectories = bytes.u32(optional + countField);
  if (numDirectories > 16 || directories + numDirectories * 8 > optionalSize) {
    error = "data directories do not fit the optional header";
    return false;
  }
  // Located by the size the COFF header declares, so extra bytes after the directories are
  // skipped.
  const size_t sectionTable = optional + optionalSize;
  if (!bytes.has(sectionTable, numSections * kSectionHeaderSize)) {
    error = "truncated section table";
    return false;
  }
  std::vector<Section> sections;
  for (size_t i = 0; i < numSections; ++i) {
    const size_t s = sectionTable + i * kSectionHeaderSize;
    // The size in memory comes before the address in the file, hence the offsets 12, 8, 16, 20 in
    // the order of Section's members.
    sections.push_back({bytes.u32(s + 12), bytes.u32(s + 8), bytes.u32(s + 16), bytes.u32(s + 20)});
  }
  const Image mapped(bytes, std::move(sections));

  // Gives the address half of an entry. A directory beyond the declared count reads as 0, and the
  // calls below treat 0 as absent and leave that list empty.
  auto directory = [&](uint32_t n) -> uint32_t {
    return n < numDirectories ? bytes.u32(optional + directories + 8 * n) : 0;
  };
  if (directory(kExportDirectory) && !readExports(bytes, mapped, directory(kExportDirectory), pe, error)) return false;
  if (directory(kImportDirectory) &&
      !readDllNames(bytes, mapped, directory(kImportDirectory), 20, 12, pe.imports, error))
    return false;
  if (directory(kDelayImportDirectory) &&
      !readDllNames(bytes, mapped, directory(kDelayImportDirectory), 32, 4, pe.delayImports, error))
    return false;
  // The caller's image changes only on full success; a failed parse leaves it as it was.
  image = std::move(pe);
  return true;
}

}  // namespace qvtest
