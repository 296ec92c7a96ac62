/*
 * Loads a bank or preset file in two stages: readBytes brings the whole file into memory, then the
 * plug-in's decoder fills the records and decoded turns its verdict into a message. The && between
 * the stages keeps the decoder from running on a failed read, whose reason stays in error.
 * findBankProgram then picks a program from the decoded list.
 */
#include "tools/render/program_files.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "editor/preset_file_operations.h"
#include "platform/system/files.h"

namespace qvrender {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;  // far beyond any bank

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  struct stat st {};
  // stat comes first because it sets errno, which lets a missing file be reported with the
  // system's own reason.
  if (stat(path.c_str(), &st) != 0) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  // The type is tested before reading, since opening a FIFO could wait for a writer without end.
  if (!S_ISREG(st.st_mode) || !qv::system::readWholeFile(path, bytes, kMaxFileBytes)) {
    error = "cannot load '" + path + "': " + qv::files::kInvalidFileMessage;
    return false;
  }
  return true;
}

bool decoded(qv::files::DecodeResult result, const std::string& path, std::string& error) {
  using qv::files::DecodeResult;
  const char* message = nullptr;
  switch (result) {
    case DecodeResult::Ok: return true;
    case DecodeResult::InvalidId: message = qv::files::kInvalidFileMessage; break;
    case DecodeResult::NotBank: message = qv::files::kNotBankMessage; break;
    case DecodeResult::NotPreset: message = qv::files::kNotPresetMessage; break;
  }
  error = "cannot load '" + path + "': " + message;
  return false;
}

}  // namespace

bool readBankFile(const std::string& path, std::vector<qv::files::ProgramRecord>& programs, std::string& error) {
  std::vector<uint8_t> bytes;
  return readBytes(path, bytes, error) && decoded(qv::files::decodeBank(bytes, programs), path, error);
}

bool readPresetFile(const std::string& path, qv::files::ProgramRecord& program, std::string& error) {
  std::vector<uint8_t> bytes;
  return readBytes(path, bytes, error) && decoded(qv::files::decodePreset(bytes, program), path, error);
}

int findBankProgram(const std::vector<qv::files::ProgramRecord>& programs, const std::string& nameOrNumber) {
  // Digits alone are taken as a number, so a program whose name is "12" cannot be found by that
  // name.
  if (!nameOrNumber.empty() && nameOrNumber.find_first_not_of("0123456789") == std::string::npos) {
    const long n = std::strtol(nameOrNumber.c_str(), nullptr, 10);
    // At most two digits are accepted: "7" and "07" both give 7, "007" gives -1.
    return n < static_cast<long>(programs.size()) && nameOrNumber.size() <= 2 ? static_cast<int>(n) : -1;
  }
  // When names repeat, the lowest number wins.
  for (size_t k = 0; k < programs.size(); ++k)
    if (strcasecmp(programs[k].name.c_str(), nameOrNumber.c_str()) == 0) return static_cast<int>(k);
  return -1;
}

}  // namespace qvrender
