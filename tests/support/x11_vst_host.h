// A VST2 host on X11 for the panel tests: its own display connection, one
// top-level window as the panel's parent, the module loaded from `modulePath`.
#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

#include "tests/support/vst_host.h"

namespace qvtest {

struct X11VstHost {
  TestHost plugin;
  Display* display = nullptr;
  Window parent = 0;

  // False, with the reason in why, without a display or the module.
  bool start(const char* modulePath, std::string& why) {
    display = XOpenDisplay(nullptr);
    if (!display) {
      why = "no X display (run through with-xvfb.sh)";
      return false;
    }
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, 400, 309, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    if (!plugin.loadModule(modulePath) || !plugin.instantiate()) {
      why = std::string("cannot load ") + modulePath;
      return false;
    }
    return true;
  }
  void destroyParent() {
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = 0;
  }
  // Host event-loop turns: the panel idles as hosts make it.
  void idle(int turns) {
    for (int i = 0; i < turns; ++i) {
      plugin.dispatch(effEditIdle);
      usleep(5000);
    }
  }
  ~X11VstHost() {
    if (plugin.effect()) plugin.closeEffect();
    if (display) {
      if (parent) XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }
};

}  // namespace qvtest
