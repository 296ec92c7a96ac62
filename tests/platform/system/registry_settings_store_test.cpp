// The registry back end, checked with the registry API itself (runs under Wine).
#include "platform/system/registry_settings_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/system/memory_settings_store.h"
#include "plugin/vezi_vaze.h"
#include "tests/support/vst_host.h"

namespace {

using qv::system::RegistrySettingsStore;
using qv::system::ValueType;

const char* kRoot = "SOFTWARE\\Quarnsound\\QNVM01";

// Keeps a missing value apart from one that exists with no data, which an empty string alone could
// not do.
struct RawValue {
  bool found = false;
  DWORD type = 0;
  std::string data;
};

// Reads past the store, so a test sees the stored type and bytes themselves. A missing key and a
// missing value both come back with found false, and so does a value longer than the 256-byte
// buffer, since the query then fails.
RawValue readRaw(HKEY root, const std::string& path, const char* name) {
  RawValue v;
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return v;
  char buffer[256];
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, name, nullptr, &v.type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
    v.found = true;
    // size went in as the buffer's capacity and comes back as the stored length, so zero bytes and
    // a string's terminator are kept.
    v.data.assign(buffer, size);
  }
  RegCloseKey(key);
  return v;
}

// Deletes the keys the plug-in itself uses, so settings already stored there are lost when these
// tests run. Results are ignored because a key is often not there.
void removeAll() {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kRoot) + "\\MemoA").c_str());
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kRoot) + "\\Preferences").c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\MemoA").c_str());
}

class Registry : public testing::Test {
 protected:
  // Clearing beforehand as well keeps leftovers of an interrupted run from being taken for values
  // written by this test.
  void SetUp() override { removeAll(); }
  void TearDown() override { removeAll(); }
  RegistrySettingsStore store;
  // Declared after store because it refers to it: it is built second and destroyed first.
  qv::system::ScopedSettingsStore scoped{store};
};

TEST_F(Registry, MemoriesLandInTheMachineKeyWithTheirTypes) {
  qvtest::TestHost host;
  host.beginDirect();
  VeziVaze* fx = new VeziVaze(qvtest::TestHost::callback());
  host.endDirect(fx->getAeffect());
  fx->selectProgram(24);
  fx->storeMemoA();
  const std::string memo = std::string(kRoot) + "\\MemoA";
  // The number is padded with spaces to three characters, hence two spaces before 0 and one before
  // 11.
  const RawValue p0 = readRaw(HKEY_LOCAL_MACHINE, memo, "param  0");
  ASSERT_TRUE(p0.found);
  EXPECT_EQ(p0.type, static_cast<DWORD>(REG_BINARY));
  // 0.5 is 0x3F000000 as a float, stored lowest byte first. The explicit length is needed because
  // the literal begins with zero bytes.
  EXPECT_EQ(p0.data, std::string("\x00\x00\x00\x3F", 4)) << "0.5 (Clear), little-endian";
  EXPECT_TRUE(readRaw(HKEY_LOCAL_MACHINE, memo, "param 11").found);
  const RawValue name = readRaw(HKEY_LOCAL_MACHINE, memo, "name");
  EXPECT_EQ(name.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(name.data, std::string("Vox\0", 4));

  const RawValue vu = readRaw(HKEY_LOCAL_MACHINE, std::string(kRoot) + "\\Preferences", "VUreference");
  ASSERT_TRUE(vu.found) << "construction writes the missing preferences";
  EXPECT_EQ(vu.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(vu.data, std::string("\x00\x00\x60\xC1", 4)) << "-14.0";

  // Moves off the stored program, so the recall has to bring the 0.5 back.
  fx->selectProgram(1);
  fx->recallMemoA();
  EXPECT_EQ(fx->getParameter(0), 0.5f);
  host.closeEffect();
}

// Both roots get the same value name with different text, so the answer shows which one was read.
// The user's copy is written with the API because createKey writes to the machine key.
TEST_F(Registry, ReadsPreferTheUsersKey) {
  {
    auto machine = store.createKey(std::string(kRoot) + "\\MemoA");
    ASSERT_NE(machine, nullptr);
    // Eight bytes are the seven letters and the terminator.
    machine->setValue("name", ValueType::String, "machine", 8);
  }
  HKEY user;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\MemoA").c_str(), 0, nullptr, 0, KEY_WRITE,
                            nullptr, &user, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(user, "name", 0, REG_SZ, reinterpret_cast<const BYTE*>("user"), 5);
  RegCloseKey(user);
  auto key = store.openKey(std::string(kRoot) + "\\MemoA");
  ASSERT_NE(key, nullptr);
  std::vector<uint8_t> data;
  ValueType type{};
  ASSERT_TRUE(key->queryValue("name", data, &type));
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("user\0", 5));
  EXPECT_EQ(type, ValueType::String);
  EXPECT_FALSE(key->queryValue("missing", data));
}

TEST_F(Registry, MissingKeyOpensAsNothing) {
  EXPECT_EQ(store.openKey(std::string(kRoot) + "\\NeverWritten"), nullptr);
}

}  // namespace
