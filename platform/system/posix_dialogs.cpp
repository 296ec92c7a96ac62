// File choosers and messages on desktops without the Win32 dialogs: zenity or
// kdialog, started with an argument vector (never through a shell), modal to
// the caller because it waits for them.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/dialogs.h"

extern char** environ;

namespace qv::system {

namespace {

// Looks for an executable in each PATH folder, skipping empty entries. "/usr/bin:/bin" is tried as
// "/usr/bin/zenity", then "/bin/zenity".
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

struct Result {
  int status = -1;  // exit status, -1 when it could not run
  std::string out;
};

// Runs a program, collects its standard output and waits for it to end. args[0] is the program
// name, looked up on PATH by posix_spawnp.
Result run(const std::vector<std::string>& args) {
  Result result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions take effect in the child: its standard output becomes the pipe's write end, and
  // it drops the read end, which belongs to this process.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  // The pointers refer to the strings in args, which stay alive throughout the call; the list must
  // end with a null.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent must close its own write end, or the read loop below would never see the end of the
  // output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return result;
  }
  char buffer[4096];
  // The pipe is drained before waitpid, since a child blocked on a full pipe could not exit.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and counts as -1, like one that did not start.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string withoutNewline(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The dot must belong to the last path component: "/a.b/c" has no extension, "/a/c.qnb" has one.
// In "/a/.c" the dot directly after the slash marks a hidden file, not an extension.
bool hasExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

class PosixDialogs : public Dialogs {
 public:
  std::optional<std::string> chooseFile(const FileDialogRequest& r) override {
    // Folder and proposed name are joined into one starting path; without a name it ends in a
    // slash and so denotes the folder.
    std::string start = r.initialFolder;
    if (!start.empty() && start.back() != '/') start += '/';
    start += r.proposedName;
    Result answer;
    if (onPath("zenity")) {
      std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + r.title, "--filename=" + start};
      if (r.mode == FileDialogRequest::Mode::Save) {
        args.push_back("--save");
        if (r.confirmOverwrite) args.push_back("--confirm-overwrite");
      }
      // zenity preselects the first filter given.
      std::vector<FileFilter> ordered;
      // The bounds check lets an out-of-range selection, such as -1, leave the filters in their
      // given order. With selection 1 of A, B, C the order becomes B, A, C.
      if (r.selectedFilter >= 0 && r.selectedFilter < static_cast<int>(r.filters.size()))
        ordered.push_back(r.filters[r.selectedFilter]);
      for (int i = 0; i < static_cast<int>(r.filters.size()); ++i)
        if (i != r.selectedFilter) ordered.push_back(r.filters[i]);
      for (const FileFilter& f : ordered) args.push_back("--file-filter=" + f.name + " | " + f.pattern);
      answer = run(args);
    } else if (onPath("kdialog")) {
      std::string filter;
      // kdialog takes the filters as one argument, a "pattern|name" line for each.
      for (const FileFilter& f : r.filters) filter += (filter.empty() ? "" : "\n") + f.pattern + "|" + f.name;
      answer = run({"kdialog", "--title", r.title,
                    r.mode == FileDialogRequest::Mode::Save ? "--getsavefilename" : "--getopenfilename", start,
                    filter});
    } else {
      showError("Error...", "No file chooser found: install zenity or kdialog.");
      return std::nullopt;
    }
    // Cancelling makes either program exit with a nonzero status, so it gives the same empty
    // result as a failed start.
    if (answer.status != 0) return std::nullopt;
    std::string path = withoutNewline(answer.out);
    if (path.empty()) return std::nullopt;
    if (r.mode == FileDialogRequest::Mode::Save && !r.defaultExtension.empty() && !hasExtension(path))
      path += "." + r.defaultExtension;
    // stat follows symbolic links, so a link to a regular file is accepted while a folder is
    // refused.
    if (r.mode == FileDialogRequest::Mode::Open && r.fileMustExist) {
      struct stat st;
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    }
    return path;
  }

  void showError(const std::string& caption, const std::string& text) override {
    // Any exit status from 0 up means the program ran, so the message counts as shown. -1 moves on
    // to the next means: kdialog, then the fallback, then standard error.
    if (onPath("zenity") && run({"zenity", "--error", "--title=" + caption, "--text=" + text, "--no-markup"}).status >= 0)
      return;
    if (onPath("kdialog") && run({"kdialog", "--title", caption, "--error", text}).status >= 0) return;
    if (fallback) {
      fallback(caption, text);
      return;
    }
    std::fprintf(stderr, "%s %s\n", caption.c_str(), text.c_str());
  }

  ErrorFallback fallback;
};

// One instance serves both functions below, so a fallback set through the first is seen by callers
// of the second. It is built on first use.
PosixDialogs& posixDialogs() {
  static PosixDialogs d;
  return d;
}

}  // namespace

void setErrorFallback(ErrorFallback f) { posixDialogs().fallback = std::move(f); }

Dialogs& platformDialogs() { return posixDialogs(); }

}  // namespace qv::system
