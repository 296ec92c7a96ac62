// Settings in the Windows registry. Keys are created under HKEY_LOCAL_MACHINE;
// where that cannot be written (an ordinary user on current Windows) the same
// path under HKEY_CURRENT_USER is used. Reads look in HKEY_CURRENT_USER first,
// then in HKEY_LOCAL_MACHINE.
#pragma once

#include "platform/system/settings_store.h"

namespace qv::system {

class RegistrySettingsStore : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> createKey(const std::string& path) override;
  std::unique_ptr<SettingsKey> openKey(const std::string& path) override;
};

}  // namespace qv::system
