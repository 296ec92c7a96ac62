/*
 * Checks the binary form of a settings key: a map of named, typed values goes through
 * encodeKeyFile and must come back unchanged from decodeKeyFile. One case pins the exact bytes;
 * the others shorten or damage a good encoding and expect no value at all rather than partial
 * contents.
 */
#include "platform/system/key_file_format.h"

#include <gtest/gtest.h>

namespace {

using qv::system::KeyContents;
using qv::system::ValueType;

KeyContents sample() {
  KeyContents c;
  c["param  0"] = {ValueType::Binary, {0x00, 0x00, 0x80, 0x3F}};
  c["name"] = {ValueType::String, {'V', 'o', 'x', 0}};
  c["empty"] = {ValueType::Binary, {}};
  return c;
}

TEST(KeyFileFormat, RoundTrip) {
  const KeyContents c = sample();
  const auto decoded = qv::system::decodeKeyFile(qv::system::encodeKeyFile(c));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), c.size());
  for (const auto& [name, value] : c) {
    ASSERT_TRUE(decoded->count(name)) << name;
    EXPECT_EQ(decoded->at(name).type, value.type);
    EXPECT_EQ(decoded->at(name).data, value.data);
  }
}

TEST(KeyFileFormat, ExplicitLittleEndianLayout) {
  KeyContents c;
  c["ab"] = {ValueType::Binary, {7, 8}};
  // Magic, version 1, value count 1, then the value: 16-bit name length 2, the name, type byte 3,
  // 32-bit data length 2 and the data.
  const std::vector<uint8_t> expected = {'Q', 'V', 'S', 'K', 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 'a', 'b', 3, 2, 0, 0, 0, 7, 8};
  EXPECT_EQ(qv::system::encodeKeyFile(c), expected);
}

TEST(KeyFileFormat, EveryTruncationIsRefused) {
  const auto bytes = qv::system::encodeKeyFile(sample());
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(qv::system::decodeKeyFile(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n))) << n;
}

TEST(KeyFileFormat, DamagedFilesAreRefused) {
  const auto good = qv::system::encodeKeyFile(sample());
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // The sample holds three values, so a count of 9 runs past the end; 0xFF in the count's top byte
  // makes it 0xFF000003.
  const Case cases[] = {
      {"magic", 0, 'X'}, {"version", 4, 2}, {"count too high", 8, 9}, {"count absurd", 11, 0xFF},
  };
  for (const Case& c : cases) {
    auto bad = good;
    bad[c.offset] = c.value;
    EXPECT_FALSE(qv::system::decodeKeyFile(bad)) << c.what;
  }
  auto trailing = good;
  trailing.push_back(0);
  EXPECT_FALSE(qv::system::decodeKeyFile(trailing)) << "trailing bytes";

  KeyContents one;
  one["x"] = {ValueType::Binary, {1}};
  auto badType = qv::system::encodeKeyFile(one);
  // Offset 15 is 12 header bytes, 2 name length bytes and the one-letter name.
  badType[15] = 9;  // type byte of the only value
  EXPECT_FALSE(qv::system::decodeKeyFile(badType));
  auto hugeSize = qv::system::encodeKeyFile(one);
  // The length at offsets 16 to 19 becomes 0x7F000001, with one data byte following.
  hugeSize[19] = 0x7F;  // top byte of the data length
  EXPECT_FALSE(qv::system::decodeKeyFile(hugeSize));
}

}  // namespace
