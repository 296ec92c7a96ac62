// The Win32 common file dialogs and MessageBoxA.
#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "platform/system/dialogs.h"

namespace qv::system {

namespace {

// The dialog structure in its original 76-byte form, which every Windows version accepts.
constexpr DWORD kOpenFileNameSize = 76;
constexpr DWORD kPathBufferSize = 32768;  // room for long paths; callers check what they keep

class Win32Dialogs : public Dialogs {
 public:
  std::optional<std::string> chooseFile(const FileDialogRequest& r) override {
    // "All Files\0*.*\0Quarn Banks\0*.qnb\0\0"
    std::string filter;
    // The zeros are added with push_back because appending a "\0" literal would add nothing: it
    // reads as an empty string.
    for (const FileFilter& f : r.filters) {
      filter += f.name;
      filter.push_back('\0');
      filter += f.pattern;
      filter.push_back('\0');
    }
    // This extra zero ends the list; the dialog reads pairs until it meets an empty string.
    filter.push_back('\0');

    std::vector<char> path(kPathBufferSize, 0);
    // Copying at most one byte less than the buffer keeps the final zero, so a very long name is
    // cut but still terminated.
    r.proposedName.copy(path.data(), std::min<size_t>(r.proposedName.size(), kPathBufferSize - 1));

    OPENFILENAMEA ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = kOpenFileNameSize;
    ofn.hwndOwner = static_cast<HWND>(r.ownerWindow);
    ofn.lpstrFilter = filter.c_str();
    // The dialog counts filters from 1, so selectedFilter 0 becomes 1.
    ofn.nFilterIndex = static_cast<DWORD>(r.selectedFilter + 1);
    // The same buffer carries the proposed name in and the chosen path out.
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = kPathBufferSize;
    ofn.lpstrInitialDir = r.initialFolder.empty() ? nullptr : r.initialFolder.c_str();
    ofn.lpstrTitle = r.title.c_str();
    // With a null here the dialog adds no extension to a name typed without one.
    ofn.lpstrDefExt = r.defaultExtension.empty() ? nullptr : r.defaultExtension.c_str();
    ofn.Flags = OFN_HIDEREADONLY;
    if (r.explorerStyle) ofn.Flags |= OFN_EXPLORER;
    if (r.fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (r.pathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
    if (r.confirmOverwrite) ofn.Flags |= OFN_OVERWRITEPROMPT;

    const BOOL ok = r.mode == FileDialogRequest::Mode::Open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    // Cancelling and a dialog error both return zero and are not told apart.
    if (!ok) return std::nullopt;
    return std::string(path.data());
  }

  void showError(const std::string& caption, const std::string& text) override {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
  }
};

}  // namespace

// showError has MessageBoxA at hand, so the fallback is ignored on this platform.
void setErrorFallback(ErrorFallback) {}

Dialogs& platformDialogs() {
  static Win32Dialogs d;
  return d;
}

}  // namespace qv::system
