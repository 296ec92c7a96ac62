#include "platform/system/settings_store.h"

#include <atomic>

#if defined(_WIN32)
#include "platform/system/registry_settings_store.h"
#else
#include "platform/system/file_settings_store.h"
#endif

namespace qv::system {

namespace {
std::atomic<SettingsStore*> installed{nullptr};
// The scope open on this thread. In the initial-exec model the variable lives in
// the static TLS block: reaching it never calls __tls_get_addr, so a host that
// unloads the module leaves no stale dynamic TLS entry behind (the leak checker
// of the sanitizer builds crashed on one at exit).
#if defined(_WIN32)
thread_local SettingsPatience* patience = nullptr;
#else
__attribute__((tls_model("initial-exec"))) thread_local SettingsPatience* patience = nullptr;
#endif

SettingsStore& platformStore() {
#if defined(_WIN32)
  static RegistrySettingsStore store;
#else
  // The folder is read from the environment once per process.
  static FileSettingsStore store(FileSettingsStore::defaultFolder());
#endif
  return store;
}
}  // namespace

SettingsStore& settingsStore() {
  SettingsStore* s = installed.load();
  return s ? *s : platformStore();
}

SettingsPatience::SettingsPatience() : outermost(patience == nullptr) {
  if (outermost) patience = this;
}
SettingsPatience::~SettingsPatience() {
  if (outermost) patience = nullptr;
}
SettingsPatience* SettingsPatience::current() { return patience; }

ScopedSettingsStore::ScopedSettingsStore(SettingsStore& store) : previous(installed.exchange(&store)) {}

ScopedSettingsStore::~ScopedSettingsStore() { installed.store(previous); }

}  // namespace qv::system
