// The test effect's embedded window in a real host window: opened as hosts do,
// run by the host's own loop (its timers, and on Linux the X connection's
// descriptor), closed with nothing left behind in that loop, in either order
// of GUI and plug-in destruction.
#include <gtest/gtest.h>

#include <memory>

#include "tests/platform/clap/fake_clap_ids.h"
#include "tests/support/clap_host.h"
#include "tests/support/host_window.h"

namespace {

using namespace qvtest::clap;

class ClapGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.isValid()) << window.error();
    ASSERT_TRUE(module.load(QV_FAKE_CLAP_PATH)) << module.error;
  }
  // Runs the host's loop and its window for about `ms`.
  void run(Instance& instance, int ms) {
    for (int i = 0; i < ms / 20; ++i) {
      window.pump();
      instance.runLoop(20);
    }
    window.pump();
  }
  void expectLoopEmpty() {
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.fds.empty());
    EXPECT_EQ(host.badUnregistrations, 0);
    EXPECT_EQ(host.offMainThreadCalls, 0);
    window.pump();
    EXPECT_EQ(window.childCount(), 0);
  }
  qvtest::HostWindow window{400, 300};
  Module module;
  Host host;
};

TEST_F(ClapGui, OpensEmbeddedAndRunsOnTheHostsLoop) {
  struct Case {
    double scale;  // 0: none given
    uint32_t width, height;
  };
  for (const Case c : {Case{0.0, 200, 100}, Case{1.5, 300, 150}}) {
    SCOPED_TRACE(c.scale);
    Instance instance(module, host);
    ASSERT_TRUE(instance.ok());
    ASSERT_TRUE(instance.openGui(window.parentHandle(), c.scale));
    EXPECT_EQ(instance.guiWidth, c.width);
    EXPECT_EQ(instance.guiHeight, c.height);
    ASSERT_EQ(host.timers.size(), 1u);
#if !defined(_WIN32)
    ASSERT_EQ(host.fds.size(), 1u);
    EXPECT_EQ(host.fds[0].flags, CLAP_POSIX_FD_READ);
#endif
    run(instance, 300);
    EXPECT_GT(instance.timerCallbacks, 2);
    EXPECT_EQ(window.childCount(), 1);
    CPoint size;
    ASSERT_TRUE(window.childShown(size));
    EXPECT_EQ(size.h, long(c.width));
    EXPECT_EQ(size.v, long(c.height));

    // A real click in the plug-in's window reaches it through the host's loop
    // and comes back to the host as one gesture.
    const int flushes = host.flushRequests;
    const int fdCalls = instance.fdCallbacks;
    window.moveTo(20, 20);
    window.pressLeft();
    window.releaseLeft();
    run(instance, 300);
#if !defined(_WIN32)
    EXPECT_GT(instance.fdCallbacks, fdCalls) << "the click never made the descriptor ready";
#else
    (void)fdCalls;
#endif
    EXPECT_EQ(host.flushRequests, flushes + 1);
    OutputEvents out;
    instance.flush(InputEvents(), &out);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.events[1].value, 0.25);
    EXPECT_EQ(out.events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    instance.closeGui();
    expectLoopEmpty();
    // A timer the plug-in gave back is never fired again.
    const int fired = instance.timerCallbacks;
    instance.runLoop(100);
    EXPECT_EQ(instance.timerCallbacks, fired);
  }
}

TEST_F(ClapGui, DestroyingThePluginWithItsWindowOpenLeavesNothingBehind) {
  auto instance = std::make_unique<Instance>(module, host);
  ASSERT_TRUE(instance->openGui(window.parentHandle()));
  run(*instance, 100);
  EXPECT_EQ(window.childCount(), 1);
  instance->closeGuiFirst = false;
  instance.reset();
  expectLoopEmpty();
}

TEST_F(ClapGui, RefusesFloatingAndForeignWindows) {
  Instance instance(module, host);
  const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
  ASSERT_NE(gui, nullptr);
#if defined(_WIN32)
  const char* own = CLAP_WINDOW_API_WIN32;
  const char* foreign = CLAP_WINDOW_API_X11;
#else
  const char* own = CLAP_WINDOW_API_X11;
  const char* foreign = CLAP_WINDOW_API_WIN32;
#endif
  EXPECT_TRUE(gui->is_api_supported(instance.plugin(), own, false));
  EXPECT_FALSE(gui->is_api_supported(instance.plugin(), own, true));
  EXPECT_FALSE(gui->is_api_supported(instance.plugin(), foreign, false));
  EXPECT_FALSE(gui->is_api_supported(instance.plugin(), CLAP_WINDOW_API_WAYLAND, false));
  EXPECT_FALSE(gui->create(instance.plugin(), own, true));
  EXPECT_FALSE(gui->create(instance.plugin(), foreign, false));
  EXPECT_FALSE(instance.guiOpen());
  uint32_t w = 0, h = 0;
  EXPECT_FALSE(gui->get_size(instance.plugin(), &w, &h)) << "a size before create";
}

}  // namespace
