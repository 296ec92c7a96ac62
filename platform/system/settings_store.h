// Persistent settings shared by every instance of the plug-in on the machine:
// keys holding named values, as in the Windows registry. Back ends: the registry
// (Windows), one file per key (elsewhere), memory (tests).
//
// GUI/main thread only: every call may allocate, block on a lock or touch the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::system {

enum class ValueType : uint8_t { Binary = 3, String = 1 };  // REG_BINARY, REG_SZ

class SettingsKey {
 public:
  virtual ~SettingsKey() = default;  // closes the key; a written file store key is committed here
  // Stores one value as a whole. false when it could not be written.
  virtual bool setValue(const std::string& name, ValueType type, const void* data, size_t size) = 0;
  // The whole value and its type; false when it is missing or unreadable.
  virtual bool queryValue(const std::string& name, std::vector<uint8_t>& data, ValueType* type = nullptr) = 0;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Creates or opens a key for writing (and reading); null when that is not possible.
  // path is a registry-style path such as "SOFTWARE\\Quarnsound\\QNVM01\\MemoA".
  virtual std::unique_ptr<SettingsKey> createKey(const std::string& path) = 0;
  // Opens an existing key for reading; null when it does not exist or cannot be read.
  virtual std::unique_ptr<SettingsKey> openKey(const std::string& path) = 0;
};

// One instantiation's worth of settings calls (an effect's constructor reading its
// preferences, a panel reading its size): while the outermost of these lives on a
// thread, every wait of that thread's calls for a lock another process holds comes
// out of one budget, the store's patience for a single key. Once that is spent the
// calls go on without waiting: a key that cannot be locked is read as it is (or as
// missing) and is not written, so the caller goes on with its defaults. Nested
// scopes share the outermost one's budget. Stores without locks ignore it.
class SettingsPatience {
 public:
  SettingsPatience();
  ~SettingsPatience();
  SettingsPatience(const SettingsPatience&) = delete;
  SettingsPatience& operator=(const SettingsPatience&) = delete;

  // The scope in force on this thread, or null.
  static SettingsPatience* current();
  // Waiting still allowed, in nanoseconds; negative: no budget taken yet (the store's own).
  long long remainingNanoseconds = -1;

 private:
  bool outermost;
};

// The store of this platform, or the one a test installed with ScopedSettingsStore.
SettingsStore& settingsStore();

// Replaces the platform store for as long as it lives (tests).
class ScopedSettingsStore {
 public:
  explicit ScopedSettingsStore(SettingsStore& store);
  ~ScopedSettingsStore();
  ScopedSettingsStore(const ScopedSettingsStore&) = delete;
  ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;

 private:
  SettingsStore* previous;
};

}  // namespace qv::system
