// Modal file choosers and error messages, behind one small interface that
// tests replace with a scripted one. GUI thread only; the calls block until
// the user answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::system {

struct FileFilter {
  std::string name;     // "Quarn Banks"
  std::string pattern;  // "*.qnb"
};

struct FileDialogRequest {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  std::string title;
  std::vector<FileFilter> filters;
  int selectedFilter = 0;        // index into filters
  std::string defaultExtension;  // without the dot, appended when the user types none
  std::string initialFolder;
  std::string proposedName;      // file name shown in the name field
  bool fileMustExist = false;    // open: refuse names that do not exist
  bool pathMustExist = false;
  bool confirmOverwrite = false; // save: ask before replacing an existing file
  bool explorerStyle = false;    // Windows: ask for the explorer-style dialog explicitly
  void* ownerWindow = nullptr;   // native window of the editor, when there is one
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The full path chosen, or nothing when the user cancelled.
  virtual std::optional<std::string> chooseFile(const FileDialogRequest& request) = 0;
  // An error message with an OK button, no owner window.
  virtual void showError(const std::string& caption, const std::string& text) = 0;
};

// Where no message tool is installed (desktops without zenity or kdialog), error
// messages go here instead, for example to a message view drawn in the panel.
// Unused on Windows, which always has MessageBoxA.
using ErrorFallback = std::function<void(const std::string& caption, const std::string& text)>;
void setErrorFallback(ErrorFallback fallback);

// The dialogs of this platform, or the ones a test installed with ScopedDialogs.
Dialogs& dialogs();

class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs& d);
  ~ScopedDialogs();
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  Dialogs* previous;
};

}  // namespace qv::system
