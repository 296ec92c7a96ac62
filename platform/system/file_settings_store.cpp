#include "platform/system/file_settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/system/key_file_format.h"

namespace qv::system {

namespace {

constexpr const char* kProductPath = "SOFTWARE\\Quarnsound\\QNVM01\\";
constexpr size_t kMaxKeyFileBytes = 1 << 20;

bool makeFolders(const std::string& folder) {
  std::string partial;
  for (size_t i = 0; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (i < folder.size()) partial += folder[i];
  }
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readWhole(int fd, std::vector<uint8_t>& out) {
  out.clear();
  uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.insert(out.end(), buffer, buffer + n);
    if (out.size() > kMaxKeyFileBytes) return false;
  }
}

bool writeWhole(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The key's contents as stored; empty when there is no file or it is damaged.
KeyContents loadKey(const std::string& file, bool* exists) {
  *exists = false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<uint8_t> bytes;
  const bool ok = readWhole(fd, bytes);
  ::close(fd);
  if (!ok) return {};
  auto decoded = decodeKeyFile(bytes);
  if (!decoded) return {};
  *exists = true;
  return *decoded;
}

class FileKey : public SettingsKey {
 public:
  FileKey(std::string file, int lockFd, KeyContents contents, bool writable)
      : file(std::move(file)), lockFd(lockFd), contents(std::move(contents)), writable(writable) {}

  ~FileKey() override {
    if (dirty) commit();
    if (lockFd >= 0) {
      ::flock(lockFd, LOCK_UN);
      ::close(lockFd);
    }
  }

  bool setValue(const std::string& name, ValueType type, const void* data, size_t size) override {
    if (!writable || name.size() > 0xFFFF || size > (1u << 16)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    contents[name] = {type, std::vector<uint8_t>(bytes, bytes + size)};
    dirty = true;
    return true;
  }

  bool queryValue(const std::string& name, std::vector<uint8_t>& data, ValueType* type) override {
    auto it = contents.find(name);
    if (it == contents.end()) return false;
    data = it->second.data;
    if (type) *type = it->second.type;
    return true;
  }

 private:
  // Temporary file beside the key, then an atomic rename over it.
  void commit() {
    std::random_device random;
    const std::string temporary = file + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(random());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool written = writeWhole(fd, encodeKeyFile(contents)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) ::unlink(temporary.c_str());
  }

  std::string file;
  int lockFd;
  KeyContents contents;
  bool writable;
  bool dirty = false;
};

bool isPlainName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::string f) : folder(std::move(f)) {}

std::string FileSettingsStore::defaultFolder() {
  if (const char* dir = std::getenv("QUARN_SETTINGS_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/Quarnsound/QNVM01";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  if (!home || !*home) return {};
  return std::string(home) + "/.config/Quarnsound/QNVM01";
}

std::string FileSettingsStore::fileFor(const std::string& path) const {
  const std::string prefix = kProductPath;
  if (folder.empty() || path.compare(0, prefix.size(), prefix) != 0) return {};
  const std::string subkey = path.substr(prefix.size());
  if (!isPlainName(subkey)) return {};
  return folder + "/" + subkey + ".key";
}

std::unique_ptr<SettingsKey> FileSettingsStore::createKey(const std::string& path) {
  const std::string file = fileFor(path);
  if (file.empty() || !makeFolders(folder)) return nullptr;
  const int lockFd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return nullptr;
  if (::flock(lockFd, LOCK_EX) != 0) {
    ::close(lockFd);
    return nullptr;
  }
  bool exists = false;
  KeyContents contents = loadKey(file, &exists);
  return std::make_unique<FileKey>(file, lockFd, std::move(contents), true);
}

std::unique_ptr<SettingsKey> FileSettingsStore::openKey(const std::string& path) {
  const std::string file = fileFor(path);
  if (file.empty()) return nullptr;
  // A shared lock while reading, so a writer's replacement is seen whole or not at all.
  const int lockFd = ::open((file + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
  if (lockFd >= 0) ::flock(lockFd, LOCK_SH);
  bool exists = false;
  KeyContents contents = loadKey(file, &exists);
  if (lockFd >= 0) {
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
  }
  if (!exists) return nullptr;
  return std::make_unique<FileKey>(file, -1, std::move(contents), false);
}

}  // namespace qv::system
