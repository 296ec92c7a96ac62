// Registry keys under Wine's registry: values written through a created
// key are read back through it and through a later openKey, with their types;
// missing keys and values give a defined "no" and leave the caller's buffer alone.
// Every case works below its own key, removed afterwards.
#include "platform/system/registry_settings_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

using qv::system::RegistrySettingsStore;
using qv::system::ValueType;

class RegistryStore : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test name keeps cases apart and the process id keeps simultaneous runs apart, so no case
    // finds another's values. MissingKeysAndValuesAnswerNo depends on this: its first openKey must
    // meet a path that nobody has created.
    path = std::string("SOFTWARE\\QuarnsoundTests\\") + info->name() + "-" + std::to_string(GetCurrentProcessId());
  }
  void TearDown() override {
    // Runs after the test body's key objects are destroyed. The tree is deleted under both roots
    // and the results are ignored, because a root that never held the path just reports an error.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegDeleteTreeA(root, path.c_str());
  }

  RegistrySettingsStore store;
  std::string path;
};

struct Sample {
  const char* name;
  ValueType type;
  std::vector<uint8_t> data;
};

// The bytes include zeros and values above 0x7F, which text handling would cut short or alter. The
// text sample counts its terminator as data, five bytes in all, and the empty sample separates a
// value of length zero from a missing one.
const std::vector<Sample> kSamples = {
    {"binary", ValueType::Binary, {0x00, 0x01, 0xfe, 0xff, 0x80, 0x7f}},
    {"text", ValueType::String, {'0', '.', '7', '5', 0}},
    {"empty", ValueType::Binary, {}},
};

TEST_F(RegistryStore, CreatedKeyReadsBackWhatItWrote) {
  auto key = store.createKey(path);
  ASSERT_NE(key, nullptr);
  for (const Sample& s : kSamples) {
    ASSERT_TRUE(key->setValue(s.name, s.type, s.data.data(), s.data.size())) << s.name;
    // The filler byte must disappear: for the empty sample, a query that succeeds without clearing
    // the buffer would leave 0x42 behind and fail the comparison.
    std::vector<uint8_t> back = {0x42};
    ValueType type = ValueType::String;
    ASSERT_TRUE(key->queryValue(s.name, back, &type)) << s.name << ": a created key must be readable too";
    EXPECT_EQ(back, s.data) << s.name;
    EXPECT_EQ(type, s.type) << s.name;
  }
}

TEST_F(RegistryStore, ValuesOutliveTheKeyAndAreFoundByOpenKey) {
  {
    auto key = store.createKey(path);
    ASSERT_NE(key, nullptr);
    for (const Sample& s : kSamples) ASSERT_TRUE(key->setValue(s.name, s.type, s.data.data(), s.data.size()));
  }
  auto key = store.openKey(path);
  ASSERT_NE(key, nullptr);
  for (const Sample& s : kSamples) {
    std::vector<uint8_t> back;
    // Starts from the type the sample does not have, so a query that never sets the type fails:
    // the text sample, for example, starts as Binary.
    ValueType type = s.type == ValueType::Binary ? ValueType::String : ValueType::Binary;
    ASSERT_TRUE(key->queryValue(s.name, back, &type)) << s.name;
    EXPECT_EQ(back, s.data) << s.name;
    EXPECT_EQ(type, s.type) << s.name;
  }
}

TEST_F(RegistryStore, RewritingAValueReplacesItWhole) {
  auto key = store.createKey(path);
  ASSERT_NE(key, nullptr);
  const uint8_t longer[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t shorter[] = {9, 9};
  ASSERT_TRUE(key->setValue("v", ValueType::Binary, longer, sizeof longer));
  // The two bytes must replace all eight: a result of 9, 9, 3, 4 and so on would mean the old tail
  // survived.
  ASSERT_TRUE(key->setValue("v", ValueType::Binary, shorter, sizeof shorter));
  // Lets go of the writing key first, so the value is read through a newly opened one.
  key.reset();
  auto reopened = store.openKey(path);
  ASSERT_NE(reopened, nullptr);
  std::vector<uint8_t> back;
  ASSERT_TRUE(reopened->queryValue("v", back));
  EXPECT_EQ(back, std::vector<uint8_t>(shorter, shorter + sizeof shorter));
}

TEST_F(RegistryStore, MissingKeysAndValuesAnswerNo) {
  EXPECT_EQ(store.openKey(path), nullptr);
  auto key = store.createKey(path);
  ASSERT_NE(key, nullptr);
  // Recognisable contents, checked after each failed query, first through the created key and then
  // through the opened one.
  std::vector<uint8_t> untouched = {7, 7};
  EXPECT_FALSE(key->queryValue("absent", untouched));
  EXPECT_EQ(untouched, (std::vector<uint8_t>{7, 7}));
  auto opened = store.openKey(path);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(opened->queryValue("absent", untouched));
  EXPECT_EQ(untouched, (std::vector<uint8_t>{7, 7}));
}

}  // namespace
