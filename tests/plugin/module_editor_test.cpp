// The built module's editor as a host sees it before any window exists: the
// editor flag, the panel rectangle, and (Linux) a module that loads and answers
// where no X display can be reached, failing only the open.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tests/support/vst_host.h"

namespace {

using qvtest::TestHost;

class ModuleEditor : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH)) << QV_PLUGIN_PATH;
    ASSERT_NE(host.instantiate(), nullptr);
  }
  TestHost host;
};

TEST_F(ModuleEditor, ReportsItsPanelOfFourHundredBy309) {
  EXPECT_TRUE(host.effect()->flags & effFlagsHasEditor);
  ERect* r = nullptr;
  ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &r), 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->top, 0);
  EXPECT_EQ(r->left, 0);
  EXPECT_EQ(r->bottom, 309);
  EXPECT_EQ(r->right, 400);
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 0) << "no parent window";
  host.dispatch(effEditIdle);
  host.dispatch(effEditClose);
}

#if !defined(_WIN32)
TEST_F(ModuleEditor, WithoutADisplayOnlyTheOpenFails) {
  // The module is already loaded and instantiated here: neither needed a display.
  unsetenv("DISPLAY");
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x3a00007))), 0);
  host.dispatch(effEditIdle);
  host.dispatch(effEditClose);
  // The effect goes on working without its panel.
  host.effect()->setParameter(host.effect(), 5, 0.25f);
  float in[64] = {0.5f}, out[64] = {};
  float* inputs[] = {in, in};
  float out2[64] = {};
  float* outputs[] = {out, out2};
  host.effect()->processReplacing(host.effect(), inputs, outputs, 64);
  EXPECT_FLOAT_EQ(host.effect()->getParameter(host.effect(), 5), 0.25f);
  // A second try still fails cleanly.
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x3a00007))), 0);
}
#endif

}  // namespace
