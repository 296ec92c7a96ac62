// Settings on systems without a registry: one file per key in the user's
// configuration folder, shared by every instance of the user's.
//
// A key opened for writing holds an exclusive lock on it until it is closed and
// is then replaced as a whole (temporary file, then rename), so two instances
// storing at once never leave a torn or mixed key, and neither loses values of
// the other. A damaged or unreadable file reads as a missing key.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/system/settings_store.h"

namespace qv::system {

class FileSettingsStore : public SettingsStore {
 public:
  // folder holds the keys under the product path SOFTWARE\Quarnsound\QNVM01.
  explicit FileSettingsStore(std::string folder);

  // $QUARN_SETTINGS_DIR, else $XDG_CONFIG_HOME/Quarnsound/QNVM01, else ~/.config/Quarnsound/QNVM01.
  static std::string defaultFolder();

  std::unique_ptr<SettingsKey> createKey(const std::string& path) override;
  std::unique_ptr<SettingsKey> openKey(const std::string& path) override;

  // The key file for a registry-style path below the product path; empty when the
  // path lies elsewhere or names anything but one plain subkey.
  std::string fileFor(const std::string& path) const;

  // How long a key waits for a lock another process holds (1 s; all keys of one
  // SettingsPatience scope together), and the clock and pause it waits with: the
  // steady clock and a real sleep unless a test replaces them.
  struct LockTiming {
    std::chrono::nanoseconds patience = std::chrono::seconds(1);
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::nanoseconds)> sleep;
  };
  void setLockTiming(LockTiming timing);

 private:
  bool lockWithin(int fd, int operation) const;

  std::string folder;
  LockTiming timing;
};

}  // namespace qv::system
