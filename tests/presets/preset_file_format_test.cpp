/*
 * Pins down the bytes of bank and preset files, then checks that decoding reverses encoding and
 * refuses what does not fit. Both kinds start with a four-byte ID and one byte for the kind, 55
 * for a bank and 33 for a preset, followed by records of 72 bytes: a 24-byte name and twelve
 * floats. Most tests start from sampleBank and alter its encoded bytes. Length decides as well: a
 * shortened file is refused, but two particular lengths are accepted as files that carry names
 * only.
 */
#include "presets/preset_file_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "presets/float_bytes.h"

namespace {

using namespace qv::files;

std::vector<ProgramRecord> sampleBank() {
  std::vector<ProgramRecord> bank(kBankPrograms);
  for (int k = 0; k < kBankPrograms; ++k) {
    bank[k].name = "Program " + std::to_string(k);
    // No two values in the bank are equal, from 0 for the first to 395 / 400 for the last, so a
    // record or value read from the wrong place shows up.
    for (int i = 0; i < kValuesPerProgram; ++i) bank[k].values[i] = (k * 12 + i) / 400.0f;
  }
  bank[7].name = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters: no terminator in the file
  bank[8].name = "";
  return bank;
}

TEST(PresetFileFormat, BankLayout) {
  const auto bytes = encodeBank(sampleBank());
  // 5 + 33 * 72 = 2381, where 72 is 24 bytes of name and 12 * 4 of values.
  ASSERT_EQ(bytes.size(), 2381u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RMVQ");
  EXPECT_EQ(bytes[4], 55);
  // Program 1's record: name zero-filled, then value 0 (12/400) little-endian.
  const uint8_t* record1 = bytes.data() + 5 + 72;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record1)), "Program 1");
  // "Program 1" takes bytes 0 to 8, and the rest of the name field must be zero.
  for (int i = 9; i < 24; ++i) EXPECT_EQ(record1[i], 0) << i;
  uint8_t expected[4];
  qv::floatToBytes(12 / 400.0f, expected);
  EXPECT_EQ(0, std::memcmp(record1 + 24, expected, 4));
  // The 24-character name fills its field.
  EXPECT_EQ(0, std::memcmp(bytes.data() + 5 + 7 * 72, "ABCDEFGHIJKLMNOPQRSTUVWX", 24));
}

TEST(PresetFileFormat, PresetLayout) {
  ProgramRecord p;
  p.name = "Vox";
  p.values[0] = 1.0f;
  const auto bytes = encodePreset(p);
  ASSERT_EQ(bytes.size(), 77u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RMVQ");
  EXPECT_EQ(bytes[4], 33);
  // Value 0 starts at 5 + 24 = 29, after the header and the name.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 29, bytes.begin() + 33), (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
}

TEST(PresetFileFormat, RoundTrips) {
  const auto bank = sampleBank();
  std::vector<ProgramRecord> back;
  ASSERT_EQ(decodeBank(encodeBank(bank), back), DecodeResult::Ok);
  ASSERT_EQ(back.size(), bank.size());
  for (int k = 0; k < kBankPrograms; ++k) {
    EXPECT_EQ(back[k].name, bank[k].name) << k;
    EXPECT_EQ(back[k].values, bank[k].values) << k;
    EXPECT_TRUE(back[k].hasValues);
  }
  ProgramRecord p;
  // Program 7's name has no terminator in the file, so the decoder must stop at the end of the
  // field and not run on into the values.
  ASSERT_EQ(decodePreset(encodePreset(bank[7]), p), DecodeResult::Ok);
  EXPECT_EQ(p.name, bank[7].name);
  EXPECT_EQ(p.values, bank[7].values);
}

TEST(PresetFileFormat, ForwardOrderIdIsAccepted) {
  auto bytes = encodePreset(sampleBank()[3]);
  // Only the order of the ID's four letters changes; the rest of the file stays as encoded.
  std::memcpy(bytes.data(), "QVMR", 4);
  ProgramRecord p;
  EXPECT_EQ(decodePreset(bytes, p), DecodeResult::Ok);
  EXPECT_EQ(p.name, "Program 3");
}

TEST(PresetFileFormat, RefusedFiles) {
  const auto bank = encodeBank(sampleBank());
  const auto preset = encodePreset(sampleBank()[2]);
  const std::string text = "This is a text file, not a preset.\n";
  std::vector<uint8_t> textBytes(text.begin(), text.end());
  std::vector<ProgramRecord> programs;
  ProgramRecord p;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    DecodeResult asBank, asPreset;
  };
  // A file of the other kind is named as such even when it is cut short: a bank less one byte is
  // NotPreset to the preset decoder, but InvalidId to the bank decoder, whose length check it
  // fails.
  const Case cases[] = {
      {"text file", textBytes, DecodeResult::InvalidId, DecodeResult::InvalidId},
      {"empty file", {}, DecodeResult::InvalidId, DecodeResult::InvalidId},
      {"only the ID", {'R', 'M', 'V', 'Q'}, DecodeResult::InvalidId, DecodeResult::InvalidId},
      {"preset", preset, DecodeResult::NotBank, DecodeResult::Ok},
      {"bank", bank, DecodeResult::Ok, DecodeResult::NotPreset},
      {"bank cut short", std::vector<uint8_t>(bank.begin(), bank.end() - 1), DecodeResult::InvalidId,
       DecodeResult::NotPreset},
      {"preset cut short", std::vector<uint8_t>(preset.begin(), preset.begin() + 40), DecodeResult::NotBank,
       DecodeResult::InvalidId},
  };
  for (const Case& c : cases) {
    // The vector may still hold the bank of an earlier case. Emptied first, it shows that a
    // refused decode adds nothing.
    programs.clear();
    EXPECT_EQ(decodeBank(c.bytes, programs), c.asBank) << c.what;
    EXPECT_EQ(decodePreset(c.bytes, p), c.asPreset) << c.what;
    if (c.asBank != DecodeResult::Ok) {
      EXPECT_TRUE(programs.empty()) << c.what;
    }
  }
}

TEST(PresetFileFormat, ReducedLengths) {
  // 4325 bytes: 32 names back to back, no values.
  std::vector<uint8_t> names(4325, 0);
  std::memcpy(names.data(), "RMVQ", 4);
  names[4] = 55;
  std::memcpy(names.data() + 5, "First", 5);
  std::memcpy(names.data() + 5 + 24, "Second", 6);
  // The last name starts at 5 + 31 * 24 = 749.
  std::memcpy(names.data() + 5 + 31 * 24, "Last", 4);
  std::vector<ProgramRecord> programs;
  ASSERT_EQ(decodeBank(names, programs), DecodeResult::Ok);
  // This length yields 32 programs, one fewer than a full bank, so a caller has to go by the size
  // it gets back.
  ASSERT_EQ(programs.size(), 32u);
  EXPECT_EQ(programs[0].name, "First");
  EXPECT_EQ(programs[1].name, "Second");
  EXPECT_EQ(programs[31].name, "Last");
  // The flag is how a caller learns that the file held no values for this program.
  EXPECT_FALSE(programs[5].hasValues);

  // 149 bytes: a name only.
  std::vector<uint8_t> nameOnly(149, 0xEE);
  std::memcpy(nameOnly.data(), "RMVQ", 4);
  nameOnly[4] = 33;
  // Eight bytes, the zero included. The 0xEE after it would otherwise be read as part of the name.
  std::memcpy(nameOnly.data() + 5, "Renamed\0", 8);
  ProgramRecord p;
  ASSERT_EQ(decodePreset(nameOnly, p), DecodeResult::Ok);
  EXPECT_EQ(p.name, "Renamed");
  EXPECT_FALSE(p.hasValues);
}

TEST(PresetFileFormat, ValuesComeBackAsStored) {
  ProgramRecord p;
  // Decoding a preset does not check ranges: values outside 0 to 1 and NaN come back as they were,
  // so whoever applies them has to decide what to do.
  p.values = {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 0.25f};
  ProgramRecord back;
  ASSERT_EQ(decodePreset(encodePreset(p), back), DecodeResult::Ok);
  EXPECT_EQ(back.values[0], 1.5f);
  EXPECT_EQ(back.values[1], -0.1f);
  // NaN is not equal to itself, so an equality check would fail here even for a correct result.
  EXPECT_TRUE(std::isnan(back.values[2]));
}

}  // namespace
