// Reads what a Windows loader would see in a PE file (a DLL or an EXE): the
// machine, the DLL flag, the exported names and the DLLs it imports. Plain byte
// reading with explicit little-endian order, so it builds on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

constexpr uint16_t kMachineI386 = 0x014c;
constexpr uint16_t kMachineAmd64 = 0x8664;

struct PeExport {
  std::string name;
  uint32_t rva;  // address of the exported code (or forwarder text)
};

struct PeImage {
  uint16_t machine = 0;
  bool isDll = false;
  bool is64 = false;                 // PE32+ optional header
  std::vector<PeExport> exports;     // named exports, in the table's order
  std::vector<std::string> imports;  // DLL names of the import table
  std::vector<std::string> delayImports;
};

// False with a reason for anything a loader would reject or that points outside
// the file; never reads out of bounds.
bool parsePeImage(const std::vector<uint8_t>& file, PeImage& image, std::string& error);

}  // namespace qvtest
