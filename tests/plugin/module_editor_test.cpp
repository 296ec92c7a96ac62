// The built module's editor as a host sees it before any window exists: the
// editor flag, the panel rectangle, and (Linux) a module that loads and answers
// where no X display can be reached, failing only the open.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/editor_fixture.h"

namespace {

void setPanelScaleVariable(const char* value) {
#if defined(_WIN32)
  _putenv_s("QUARN_PANEL_SCALE", value);
#else
  setenv("QUARN_PANEL_SCALE", value, 1);
#endif
}

class ModuleEditor : public qvtest::HostedEditor {
 protected:
  void SetUp() override {
    // The panel's size is the variable's, not this desktop's or a stored choice.
    setPanelScaleVariable("1");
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

// Every module carries the 100 % and the 200 % artwork and still stays under 8 MB.
TEST(ModuleFile, EveryModuleStaysUnderEightMegabytes) {
#if defined(QV_SANITIZED)
  GTEST_SKIP() << "a sanitizer build: instrumentation and debug information, not the shipped size";
#endif
  const char* const modules[] = {
      QV_PLUGIN_PATH,
#if defined(QV_VST3_MODULE_PATH)
      QV_VST3_MODULE_PATH,
#endif
#if defined(QV_LV2_MODULE_PATH)
      QV_LV2_MODULE_PATH,
#endif
  };
  for (const char* path : modules) {
    std::FILE* file = std::fopen(path, "rb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
    const long size = std::ftell(file);
    std::fclose(file);
    EXPECT_GT(size, 0) << path;
    EXPECT_LT(size, 8L * 1024 * 1024) << path;
  }
}

// The rectangle before any open follows QUARN_PANEL_SCALE.
TEST_F(ModuleEditor, ReportsTheSizeTheVariableAsksFor) {
  struct Case {
    const char* value;
    short width, height;
  };
  const Case cases[] = {{"2", 800, 618}, {"1.75", 700, 541}, {"1.25", 500, 386}, {"1", 400, 309}};
  for (const Case& c : cases) {
    host.closeEffect();
    setPanelScaleVariable(c.value);
    ASSERT_NE(host.instantiate(), nullptr);
    ERect* r = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right - r->left, c.width) << c.value;
    EXPECT_EQ(r->bottom - r->top, c.height) << c.value;
  }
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
