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
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  uint8_t chunk[4096];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > maxBytes) {
      ok = false;
      break;
    }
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
  HANDLE h = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                              written == bytes.size());
  ok = FlushFileBuffers(h) && ok;
  ok = CloseHandle(h) && ok;
  if (ok) ok = MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
#else
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = (::fsync(fd) == 0) && ok;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
#endif
}

}  // namespace qv::system
