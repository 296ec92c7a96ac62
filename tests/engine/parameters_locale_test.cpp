// The parameter texts under a host that set a numeric locale with a decimal
// comma: the shown numbers keep ".", and typed numbers are read with ".".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "engine/parameters.h"

namespace {

class CommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    // A missing locale gives null and skips the test, since that says nothing about the code.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale (LOCPATH or the system's)";
    char probe[16];
    // Proves that the C library now writes a comma; without it the tests could pass with no comma
    // in play.
    std::snprintf(probe, sizeof probe, "%.2f", 2.25);
    ASSERT_STREQ(probe, "2,25") << "the locale writes a decimal comma";
  }
  // The locale is process-wide, so later tests would inherit the comma if it were not put back.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, ShownNumbersKeepThePoint) {
  struct Case {
    int index;
    float v;
    const char* text;
  };
  for (const Case& c : {Case{qv::kCompression, 0.225f, "2.25"}, Case{qv::kTime, 0.35f, "3.50"},
                        Case{qv::kOutput, 1.0f, "30.00"}, Case{qv::kOutput, 0.0f, "0.00"},
                        Case{qv::kCompression, 0.775f, "7.75"}}) {
    char text[16] = {};
    qv::formatValueText(c.index, c.v, text);
    EXPECT_STREQ(text, c.text) << c.index;
  }
}

TEST_F(CommaLocale, TypedNumbersAreReadWithThePoint) {
  double v = -1.0;
  ASSERT_TRUE(qv::normalisedFromText(qv::kOutput, "4.5 dB", v));
  // 4.5 of 30 dB is 0.15; below, 1.5:1 is step 1 of 6.
  EXPECT_NEAR(v, 0.15, 1e-12);
  ASSERT_TRUE(qv::normalisedFromText(qv::kRatio, "1.5:1", v));
  EXPECT_NEAR(v, 1.0 / 6, 1e-12);
  v = -1.0;
  // The text is refused whole rather than read as 4 up to the comma.
  EXPECT_FALSE(qv::normalisedFromText(qv::kOutput, "4,5", v)) << "the point is the separator";
  EXPECT_EQ(v, -1.0);
}

}  // namespace
