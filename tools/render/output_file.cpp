/*
 * Writes a finished byte buffer to a path. outputTarget picks the route: a new or regular file is
 * written under a temporary name and then renamed, so that readers see the old content or the
 * complete new one, while something else that exists, such as a device or pipe, is written
 * directly. checkOutput follows the same choice without creating anything, and writeOutputFile
 * makes the choice afresh.
 */
#include "tools/render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qvrender {

namespace {

// "out.wav" gives ".", "/out.wav" gives "/" and "a/b.wav" gives "a".
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string cannotWrite(const std::string& path, const std::string& why) { return "cannot write '" + path + "': " + why; }

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, and the callers build their message from it.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

OutputTarget outputTarget(const std::string& path) {
  OutputTarget target;
  target.path = path;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      target.replaced = false;
      return target;
    }
    // Through a link: the file it names is replaced, the link stays.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) target.path = resolved;
  }
  // In the target's own folder, because rename cannot cross file systems; the process number keeps
  // parallel runs apart.
  target.temporary = target.path + ".partial-" + std::to_string(::getpid());
  return target;
}

bool checkOutput(const std::string& path, std::string& error) {
  const OutputTarget target = outputTarget(path);
  struct stat st;
  if (!target.replaced) {
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      error = cannotWrite(path, "it is a folder");
      return false;
    }
    if (::access(path.c_str(), W_OK) != 0) {
      error = cannotWrite(path, std::strerror(errno));
      return false;
    }
    return true;
  }
  const std::string folder = folderOf(target.path);
  if (::stat(folder.c_str(), &st) != 0) {
    error = cannotWrite(path, "the folder '" + folder + "' does not exist");
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = cannotWrite(path, "'" + folder + "' is not a folder");
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = cannotWrite(path, "the folder '" + folder + "' is not writable");
    return false;
  }
  return true;
}

bool writeOutputFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
  const OutputTarget target = outputTarget(path);
  if (!target.replaced) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = cannotWrite(path, std::strerror(errno));
      return false;
    }
    const bool written = writeAll(fd, bytes);
    // Saved at once, since close may change errno.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      error = cannotWrite(path, std::strerror(written ? errno : writeErrno));
      return false;
    }
    return true;
  }

  // O_EXCL refuses a name that already exists. That case returns without the unlink below, as the
  // file there is not ours.
  const int fd = ::open(target.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = cannotWrite(path, std::strerror(errno));
    return false;
  }
  // Flushed before the rename, so a late disk error shows while the old file is still in place.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int why = errno;
  // close runs in either case, but its error counts only if nothing failed earlier.
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && ::rename(target.temporary.c_str(), target.path.c_str()) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    ::unlink(target.temporary.c_str());
    error = cannotWrite(path, std::strerror(why));
  }
  return ok;
}

}  // namespace qvrender
