// The built module's editor as a host sees it before any window exists: the
// editor flag, the panel rectangle, and (Linux) a module that loads and answers
// where no X display can be reached, failing only the open.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tests/support/editor_fixture.h"

namespace {

class ModuleEditor : public qvtest::HostedEditor {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH)) << QV_PLUGIN_PATH;
    ASSERT_NE(host.instantiate(), nullptr);
  }
};

TEST_F(ModuleEditor, ReportsItsPanelOfFourHundredBy309) {
  EXPECT_TRUE(host.effect()->flags & effFlagsHasEditor);
  EXPECT_TRUE(reportsThePanelRectangle());
  EXPECT_FALSE(openIn(nullptr)) << "no parent window";
  idle();
  close();
}

#if !defined(_WIN32)
TEST_F(ModuleEditor, WithoutADisplayOnlyTheOpenFails) {
  // The module is already loaded and instantiated here: neither needed a display.
  unsetenv("DISPLAY");
  EXPECT_FALSE(openIn(reinterpret_cast<void*>(uintptr_t(0x3a00007))));
  idle();
  close();
  // The effect goes on working without its panel.
  host.effect()->setParameter(host.effect(), 5, 0.25f);
  float in[64] = {0.5f}, out[64] = {};
  float* inputs[] = {in, in};
  float out2[64] = {};
  float* outputs[] = {out, out2};
  host.effect()->processReplacing(host.effect(), inputs, outputs, 64);
  EXPECT_FLOAT_EQ(host.effect()->getParameter(host.effect(), 5), 0.25f);
  // A second try still fails cleanly.
  EXPECT_FALSE(openIn(reinterpret_cast<void*>(uintptr_t(0x3a00007))));
}
#endif

}  // namespace
