/*
 * Maps the settings interface onto registry calls, with one open registry handle per key object.
 * The store picks the root and opens the handle, and the key object then owns it and closes it
 * when destroyed. Values pass through as raw bytes.
 */
#include "platform/system/registry_settings_store.h"

#include <windows.h>

namespace qv::system {

namespace {

class RegistryKey : public SettingsKey {
 public:
  explicit RegistryKey(HKEY key) : key(key) {}
  ~RegistryKey() override { RegCloseKey(key); }

  bool setValue(const std::string& name, ValueType type, const void* data, size_t size) override {
    // The type can be cast directly because ValueType uses the registry's own numbers.
    return RegSetValueExA(key, name.c_str(), 0, static_cast<DWORD>(type), static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
  }

  bool queryValue(const std::string& name, std::vector<uint8_t>& data, ValueType* type) override {
    DWORD kind = 0, size = 0;
    // The first query asks for the size alone. If the value grows before the second one, that call
    // fails and the caller's data stays untouched.
    if (RegQueryValueExA(key, name.c_str(), nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
    std::vector<uint8_t> buffer(size);
    if (RegQueryValueExA(key, name.c_str(), nullptr, &kind, buffer.empty() ? nullptr : buffer.data(), &size) !=
        ERROR_SUCCESS)
      return false;
    buffer.resize(size);
    data = std::move(buffer);
    // Every registry type other than REG_SZ is reported as Binary.
    if (type) *type = kind == REG_SZ ? ValueType::String : ValueType::Binary;
    return true;
  }

 private:
  HKEY key;
};

HKEY create(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace

std::unique_ptr<SettingsKey> RegistrySettingsStore::createKey(const std::string& path) {
  HKEY key = create(HKEY_LOCAL_MACHINE, path);
  if (!key) key = create(HKEY_CURRENT_USER, path);
  if (!key) return nullptr;
  return std::make_unique<RegistryKey>(key);
}

std::unique_ptr<SettingsKey> RegistrySettingsStore::openKey(const std::string& path) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    // The handle has query rights only, so setValue on a key opened here returns false.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
      return std::make_unique<RegistryKey>(key);
  }
  return nullptr;
}

}  // namespace qv::system
