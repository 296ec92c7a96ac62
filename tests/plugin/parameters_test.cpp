// Parameters through the host interface: names, labels, displays, clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/vst_host.h"

namespace {

// Each test gets its own host with the module loaded and one effect created, so values set in one
// test do not reach the next. Values go through the effect's own function pointers, while names,
// labels and displays come through the dispatcher, the two routes a host uses. A failed assertion
// in SetUp keeps the test body from running without an effect.
class Parameters : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
    ASSERT_NE(host.instantiate(), nullptr);
  }
  void set(VstInt32 index, float v) { host.effect()->setParameter(host.effect(), index, v); }
  float get(VstInt32 index) { return host.effect()->getParameter(host.effect(), index); }
  std::string display(VstInt32 index) { return host.dispatchString(effGetParamDisplay, index); }

  qvtest::TestHost host;
};

TEST_F(Parameters, NamesAndLabels) {
  // Unnamed slots answer one space, not an empty string, and so does index 12, one past the last
  // slot.
  const char* names[12] = {"Process", " ", "Ratio", " ", "Time", "Compression", "Output", " ", " ", " ", " ", " "};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(host.dispatchString(effGetParamName, i), names[i]) << i;
    EXPECT_EQ(host.dispatchString(effGetParamLabel, i), " ") << i;
  }
  EXPECT_EQ(host.dispatchString(effGetParamName, 12), " ");
  EXPECT_EQ(host.dispatchString(effGetParamDisplay, 12), " ");
}

TEST_F(Parameters, StartsWithTheDefaultProgram) {
  const float expected[12] = {1.0f, 0, 0.5f, 0, 0.5f, 0.5f, 0.0f, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(get(i), expected[i]) << i;
  EXPECT_EQ(display(0), "Valve");
  EXPECT_EQ(display(2), "3:1");
  EXPECT_EQ(display(4), "5.00");
  EXPECT_EQ(display(5), "5.00");
  EXPECT_EQ(display(6), "0.00");
}

TEST_F(Parameters, ClampingAndIgnoredIndices) {
  struct Case {
    VstInt32 index;
    float value;
    float stored;
    const char* display;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN must end as 0, an infinity at the nearer limit. Slot 9 shows nothing but still stores its
  // value.
  const Case cases[] = {
      {4, 1.7f, 1.0f, "10.00"}, {6, -0.2f, 0.0f, "0.00"}, {5, nan, 0.0f, "0.00"},
      {5, inf, 1.0f, "10.00"},  {5, -inf, 0.0f, "0.00"},  {9, 0.3f, 0.3f, " "},
      {0, nan, 0.0f, "Off"},    {2, nan, 0.0f, "1.2:1"},
  };
  for (const Case& c : cases) {
    set(c.index, c.value);
    EXPECT_EQ(get(c.index), c.stored) << c.index << " <- " << c.value;
    EXPECT_EQ(display(c.index), c.display) << c.index << " <- " << c.value;
  }
  // Out-of-range indices store nothing and read as 0.
  set(12, 0.5f);
  set(-1, 0.5f);
  set(1000, 0.5f);
  EXPECT_EQ(get(12), 0.0f);
  EXPECT_EQ(get(-1), 0.0f);
  // This check relies on the cases above: slots 2, 4 and 5 start at 0.5 and were moved off it
  // there.
  for (int i = 0; i < 12; ++i) EXPECT_NE(get(i), 0.5f) << i;
}

TEST_F(Parameters, AutomationIsNotEchoedToTheHost) {
  // Drops what loading and creating the effect recorded, so only messages from the set below
  // count.
  host.clearMessages();
  set(5, 0.25f);
  EXPECT_TRUE(host.messagesWith(audioMasterAutomate).empty());
}

}  // namespace
