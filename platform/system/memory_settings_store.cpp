/*
 * Implements the settings interface on nested maps owned by the store. Each opened key is a thin
 * handle that refers to its map directly, so writes show at once to every other handle on that
 * path.
 */
#include "platform/system/memory_settings_store.h"

namespace qv::system {

namespace {
class MemoryKey : public SettingsKey {
 public:
  explicit MemoryKey(MemorySettingsStore::Key& key) : key(key) {}
  bool setValue(const std::string& name, ValueType type, const void* data, size_t size) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    key[name] = {type, std::vector<uint8_t>(bytes, bytes + size)};
    return true;
  }
  bool queryValue(const std::string& name, std::vector<uint8_t>& data, ValueType* type) override {
    auto it = key.find(name);
    if (it == key.end()) return false;
    data = it->second.data;
    if (type) *type = it->second.type;
    return true;
  }

 private:
  // The handle borrows the map entry. Adding other keys does not move it, but the store must
  // outlive the handle.
  MemorySettingsStore::Key& key;
};
}  // namespace

std::unique_ptr<SettingsKey> MemorySettingsStore::createKey(const std::string& path) {
  if (refuseCreate) return nullptr;
  // Indexing creates an empty key when the path is new.
  return std::make_unique<MemoryKey>(keys[path]);
}

std::unique_ptr<SettingsKey> MemorySettingsStore::openKey(const std::string& path) {
  auto it = keys.find(path);
  if (it == keys.end()) return nullptr;
  return std::make_unique<MemoryKey>(it->second);
}

}  // namespace qv::system
