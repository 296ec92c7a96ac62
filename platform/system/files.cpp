/*
 * Gives the program its working-directory calls and whole-file reads and writes on Windows and
 * POSIX, reporting failure as false or an empty string. On Windows the file calls first pass their
 * path through widePath, while the directory calls use the ANSI functions directly. A save goes
 * into a new sibling file that is flushed, closed and then renamed over the target, and that order
 * keeps the old contents in place until the new ones are complete.
 */
#include "platform/system/files.h"

#include <cstdio>
#include <random>

#if defined(_WIN32)
#include <direct.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace qv::system {

#if defined(_WIN32)
namespace {
// A path for the wide file functions: paths beyond MAX_PATH in their \\?\ form,
// which lifts the limit (absolute paths with a drive or a server only; others as they are).
std::wstring widePath(const std::string& path) {
  // The length -1 makes the count include the terminating zero, so "C:\a" gives n = 5 and is cut
  // back to 4 characters below. A failed conversion gives an empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? size_t(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
  wide.resize(wcslen(wide.c_str()));
  if (wide.size() < MAX_PATH - 12) return wide;  // 12: room for CreateDirectory's 8.3 name
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  if (wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
  // "\\server\share\x" becomes "\\?\UNC\server\share\x"; a path that already starts with "\\?" is
  // left alone.
  if (wide.size() > 2 && wide[0] == L'\\' && wide[1] == L'\\' && wide[2] != L'?') return L"\\\\?\\UNC\\" + wide.substr(2);
  return wide;
}
}  // namespace
#endif

bool isPathSeparator(char c) {
#if defined(_WIN32)
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::string currentDirectory() {
#if defined(_WIN32)
  const DWORD n = GetCurrentDirectoryA(0, nullptr);
  if (n == 0) return {};
  std::string dir(n, '\0');
  const DWORD written = GetCurrentDirectoryA(n, dir.data());
  // The first call counted the terminator and this one does not, so written >= n means the
  // directory changed to a longer one in between.
  if (written == 0 || written >= n) return {};
  dir.resize(written);
  if (!dir.empty() && !isPathSeparator(dir.back())) dir += '\\';
  return dir;
#else
  std::vector<char> buffer(PATH_MAX + 1);
  if (!::getcwd(buffer.data(), buffer.size())) return {};
  std::string dir = buffer.data();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
#endif
}

bool setCurrentDirectory(const std::string& folder) {
#if defined(_WIN32)
  return SetCurrentDirectoryA(folder.c_str()) != 0;
#else
  return ::chdir(folder.c_str()) == 0;
#endif
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
#if defined(_WIN32)
  std::FILE* f = _wfopen(widePath(path).c_str(), L"rb");
#else
  std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
  if (!f) return false;
  bytes.clear();
  uint8_t chunk[4096];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Testing after each chunk limits the excess held in memory to 4096 bytes; a file of exactly
    // maxBytes passes.
    if (bytes.size() > maxBytes) {
      ok = false;
      break;
    }
    // A short read is either the end or an error, and ferror tells which.
    if (n < sizeof chunk) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  return ok;
}

bool replaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::random_device random;
  const std::string temporary = path + ".saving-" + std::to_string(random() & 0xFFFFFF);
#if defined(_WIN32)
  const std::wstring wideTemporary = widePath(temporary), wideTarget = widePath(path);
  // CREATE_NEW fails if the name is taken, so an existing file is not overwritten by the temporary
  // one.
  HANDLE h = CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                              written == bytes.size());
  // The call stands before && so that the flush, and the close after it, run even when the write
  // failed.
  ok = FlushFileBuffers(h) && ok;
  ok = CloseHandle(h) && ok;
  if (ok)
    ok = MoveFileExW(wideTemporary.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileW(wideTemporary.c_str());
  return ok;
#else
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  // write may accept part of the data, so the loop resumes at done until all of it is stored.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // Syncing before the rename keeps path from naming data that has not reached the disk.
  ok = (::fsync(fd) == 0) && ok;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
#endif
}

}  // namespace qv::system
