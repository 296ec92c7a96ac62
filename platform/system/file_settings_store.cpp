#include "platform/system/file_settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/system/key_file_format.h"

namespace qv::system {

namespace {

constexpr const char* kProductPath = "SOFTWARE\\Quarnsound\\QNVM01\\";
constexpr size_t kMaxKeyFileBytes = 1 << 20;
// Pause between tries while another process holds a key's lock.
constexpr auto kLockRetry = std::chrono::milliseconds(2);

// What a file of the settings folder is opened for: its contents, or only its lock.
enum class Use { Contents, LockOnly };

// Opens a file of the settings folder only if it is what it should be: a regular
// file, not a symbolic link (which could point anywhere), not a FIFO or a device
// (which could block or answer forever). -1 otherwise, or when it does not exist.
int openRegular(const std::string& path, int flags, Use use, mode_t mode = 0) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // Regular files ignore O_NONBLOCK for reading and writing; cleared all the same
  // where there is reading (flock does not look at it).
  if (use == Use::Contents) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return fd;
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder and those above it, made where missing; an existing folder costs one stat.
bool makeFolders(const std::string& folder) {
  if (isFolder(folder)) return true;
  std::string partial;
  for (size_t i = 0; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (i < folder.size()) partial += folder[i];
  }
  return isFolder(folder);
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
  const int fd = openRegular(file, O_RDONLY, Use::Contents);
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

FileSettingsStore::FileSettingsStore(std::string f) : folder(std::move(f)) { setLockTiming({}); }

void FileSettingsStore::setLockTiming(LockTiming t) {
  if (!t.now) t.now = [] { return std::chrono::steady_clock::now(); };
  if (!t.sleep) t.sleep = [](std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); };
  timing = std::move(t);
}

// flock with a bounded wait: false when another process holds the lock longer than
// the patience left (this key's own, or what the thread's SettingsPatience scope has
// left; the time waited is taken from that scope).
bool FileSettingsStore::lockWithin(int fd, int operation) const {
  if (::flock(fd, operation | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK && errno != EINTR) return false;
  SettingsPatience* scope = SettingsPatience::current();
  if (scope && scope->remainingNanoseconds < 0) scope->remainingNanoseconds = timing.patience.count();
  const std::chrono::nanoseconds allowed = scope ? std::chrono::nanoseconds(scope->remainingNanoseconds) : timing.patience;
  const auto start = timing.now();
  bool locked = false;
  for (;;) {
    const auto waited = timing.now() - start;
    if (waited >= allowed) break;
    timing.sleep(std::min<std::chrono::nanoseconds>(kLockRetry, allowed - waited));
    if (::flock(fd, operation | LOCK_NB) == 0) {
      locked = true;
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
  }
  if (scope) {
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(timing.now() - start);
    // A timed-out wait spends the whole budget, whatever the clock says.
    scope->remainingNanoseconds = locked ? std::max<long long>(0, (allowed - waited).count()) : 0;
  }
  return locked;
}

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
  const int lockFd = openRegular(file + ".lock", O_RDWR | O_CREAT, Use::LockOnly, 0600);
  if (lockFd < 0) return nullptr;
  if (!lockWithin(lockFd, LOCK_EX)) {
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
  // A shared lock while reading, so that no writer is between its read and its
  // rename. Replacements are atomic renames, so a reader that cannot have the lock
  // in time still reads a whole file, old or new.
  const int lockFd = openRegular(file + ".lock", O_RDONLY, Use::LockOnly);
  if (lockFd >= 0) lockWithin(lockFd, LOCK_SH);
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
