// The few file-system operations the preset files need, on both platforms.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::system {

// The process's current working directory, with a trailing separator; empty when unknown.
std::string currentDirectory();
bool setCurrentDirectory(const std::string& folder);

// The path separator of this platform ('\\' on Windows, '/' elsewhere). On Windows
// '/' separates too.
bool isPathSeparator(char c);

// Paths may be longer than Windows' MAX_PATH (absolute ones, there).
// Reads a whole file opened for reading only. false when it cannot be opened or
// read, or is larger than maxBytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes);

// Writes bytes to a temporary file beside path, then renames it over path, so that
// the previous file survives any failure. false when anything failed; no temporary
// file is left behind.
bool replaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace qv::system
