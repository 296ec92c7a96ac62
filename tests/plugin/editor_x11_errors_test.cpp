// The built module's panel on a real X display (Xvfb, started by with-xvfb.sh)
// when the host's windows misbehave: a parent id that is no window, and a parent
// the host destroys before it closes the panel (a common teardown order). X errors
// of the panel's own connection must never end the host; errors of the host's
// connections still reach the host's own handler.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/x11_vst_host.h"

namespace {

using qvtest::TestHost;

void* asParent(Window w) { return reinterpret_cast<void*>(uintptr_t(w)); }

// What the host's own error handler saw.
int hostErrors = 0;
Display* hostDisplay = nullptr;
bool foreignErrors = false;
int hostHandler(Display* display, XErrorEvent*) {
  ++hostErrors;
  if (display != hostDisplay) foreignErrors = true;
  return 0;
}

// A host with its own X connection and one top-level window for the panel.
struct X11Host : qvtest::X11VstHost {
  bool start(std::string& why) { return X11VstHost::start(QV_PLUGIN_PATH, why); }
};

// The host's sequences, each of which ended the process through Xlib's default
// handler (it calls exit).
struct Sequence {
  const char* what;
  std::function<void(X11Host&)> run;
};
const Sequence kSequences[] = {
    {"open on a parent id that is no window",
     [](X11Host& h) {
       if (h.plugin.dispatch(effEditOpen, 0, 0, asParent(0x3fffff1)) != 0) _exit(3);  // must answer 0
       h.idle(3);
       h.plugin.dispatch(effEditClose);
     }},
    {"parent destroyed, then idle and close",
     [](X11Host& h) {
       if (h.plugin.dispatch(effEditOpen, 0, 0, asParent(h.parent)) != 1) _exit(4);
       h.idle(3);
       h.destroyParent();
       h.idle(5);
       h.plugin.dispatch(effEditClose);
     }},
    {"parent destroyed, then close at once",
     [](X11Host& h) {
       if (h.plugin.dispatch(effEditOpen, 0, 0, asParent(h.parent)) != 1) _exit(4);
       h.idle(2);
       h.destroyParent();
       h.plugin.dispatch(effEditClose);
     }},
};

TEST(X11Errors, HostSequencesThatDestroyTheWindowsLeaveTheHostRunning) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.what);
    // In a child process with Xlib's default handler, as in a host that installs none.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string why;
      X11Host host;
      if (!host.start(why)) _exit(2);
      s.run(host);
      // The panel and the effect go on working.
      if (host.plugin.dispatch(effEditOpen, 0, 0, asParent(host.parent ? host.parent : DefaultRootWindow(host.display))) != 1)
        _exit(5);
      host.idle(2);
      host.plugin.dispatch(effEditClose);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the host died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no display, 3: open answered 1, 4: open failed, 5: reopen failed, "
                                         "1: Xlib's default handler ended the host";
  }
}

// Another library in the host installs its own handler while a panel is open, saving
// ours, and puts ours back after the host has closed the panel and unloaded the
// module (a toolkit that restores what it found). The next X error goes to the
// address it saved: it must still be our handler, and it hands the error on to the
// host's.
int otherLibraryHandler(Display*, XErrorEvent*) { return 0; }

TEST(X11Errors, AHandlerSavedWhileAPanelWasOpenWorksAfterTheModuleIsUnloaded) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) _exit(2);
    hostDisplay = display;
    XSetErrorHandler(hostHandler);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, 400, 309, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    auto* plugin = new TestHost;
    if (!plugin->loadModule(QV_PLUGIN_PATH) || !plugin->instantiate()) _exit(2);
    if (plugin->dispatch(effEditOpen, 0, 0, asParent(parent)) != 1) _exit(4);
    plugin->dispatch(effEditIdle);
    const XErrorHandler saved = XSetErrorHandler(otherLibraryHandler);
    if (saved == &hostHandler) _exit(6);  // the panel installed no handler: nothing to test
    plugin->dispatch(effEditClose);
    delete plugin;  // effClose, then the module is unloaded
    XSetErrorHandler(saved);
    XMapWindow(display, 0x3fffff1);  // an X error on the host's connection
    XSync(display, False);
    _exit(hostErrors == 1 ? 0 : 7);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the host died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no display or module, 4: open failed, 6: no handler of the panel's, "
                                       "7: the error did not reach the host's handler";
}

class X11ErrorHandlers : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(host.start(why)) << why;
    hostDisplay = host.display;
    hostErrors = 0;
    foreignErrors = false;
    XSetErrorHandler(hostHandler);
  }
  void TearDown() override {
    XSetErrorHandler(nullptr);  // back to Xlib's default
    hostDisplay = nullptr;
  }
  // The handler installed now, left in place.
  static XErrorHandler installedHandler() {
    const XErrorHandler current = XSetErrorHandler(hostHandler);
    XSetErrorHandler(current);
    return current;
  }
  // An error on the host's own connection.
  void causeHostError() {
    XMapWindow(host.display, 0x3fffff1);
    XSync(host.display, False);
  }
  X11Host host;
};

TEST_F(X11ErrorHandlers, PanelErrorsStayWithThePanelAndTheHostsReachItsHandler) {
  EXPECT_EQ(host.plugin.dispatch(effEditOpen, 0, 0, asParent(0x3fffff1)), 0);
  EXPECT_EQ(installedHandler(), &hostHandler) << "no panel open: the host's handler is back";
  EXPECT_FALSE(foreignErrors) << "the panel's error reached the host's handler";

  ASSERT_EQ(host.plugin.dispatch(effEditOpen, 0, 0, asParent(host.parent)), 1);
  host.idle(2);
  EXPECT_NE(installedHandler(), &hostHandler) << "the panel watches its connection while open";
  causeHostError();
  EXPECT_EQ(hostErrors, 1) << "the host's own error is the host's";

  host.destroyParent();
  host.idle(5);
  EXPECT_EQ(installedHandler(), &hostHandler) << "the panel did not close itself with its window";
  EXPECT_FALSE(foreignErrors);
  host.plugin.dispatch(effEditClose);  // nothing left to close
  causeHostError();
  EXPECT_EQ(hostErrors, 2);
}

TEST_F(X11ErrorHandlers, AHandlerInstalledOverThePanelsStays) {
  ASSERT_EQ(host.plugin.dispatch(effEditOpen, 0, 0, asParent(host.parent)), 1);
  host.idle(2);
  const XErrorHandler panels = XSetErrorHandler(hostHandler);  // the host installs its own
  EXPECT_NE(panels, &hostHandler);
  host.plugin.dispatch(effEditClose);
  EXPECT_EQ(installedHandler(), &hostHandler);
  causeHostError();
  EXPECT_EQ(hostErrors, 1);
}

}  // namespace
