// Settings kept in memory: for tests, and as the model the other back ends follow.
#pragma once

#include <map>

#include "platform/system/settings_store.h"

namespace qv::system {

class MemorySettingsStore : public SettingsStore {
 public:
  struct Value {
    ValueType type;
    std::vector<uint8_t> data;
  };
  using Key = std::map<std::string, Value>;

  std::unique_ptr<SettingsKey> createKey(const std::string& path) override;
  std::unique_ptr<SettingsKey> openKey(const std::string& path) override;

  // Direct access for tests.
  std::map<std::string, Key> keys;
  bool refuseCreate = false;  // simulates a store that cannot be written
};

}  // namespace qv::system
