// The desktop's scale as the panel size reads it, on the X11 back end (GDK_SCALE
// answers before any connection to the X server, so no display is needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/panel_size.h"
#include "platform/system/memory_settings_store.h"

namespace {

// A host loading a project asks every closed panel for its rectangle: those guesses
// take the process's last answer from the desktop instead of connecting to the X
// server once per instance; a panel opening (its window known) asks anew, and what
// it hears is what later guesses take.
TEST(PanelSizeDesktop, ClosedPanelsTakeTheLastAnswerAndOpeningOnesAskAnew) {
  qv::system::MemorySettingsStore settings;  // no size chosen
  const qv::system::ScopedSettingsStore scoped(settings);
  unsetenv(qv::editor::kPanelScaleVariable);
  const char* saved = std::getenv("GDK_SCALE");
  const std::string savedValue = saved ? saved : "";
  int window = 0;  // stands for the parent window handed to an open

  struct Step {
    const char* gdkScale;  // the desktop's scale at that moment
    bool opening;          // the parent window is known
    int percent;
  };
  const Step steps[] = {
      {"2", false, 200},  // the first guess asks
      {"1", false, 200},  // later guesses take that answer
      {"1", true, 100},   // an opening panel asks anew
      {"2", false, 100},  // and later guesses take what it heard
      {"2", true, 200},
      {nullptr, false, 200},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("GDK_SCALE ") + (s.gdkScale ? s.gdkScale : "(unset)") + (s.opening ? ", opening" : ""));
    if (s.gdkScale)
      setenv("GDK_SCALE", s.gdkScale, 1);
    else
      unsetenv("GDK_SCALE");
    EXPECT_EQ(qv::editor::defaultPanelScale(s.opening ? &window : nullptr), s.percent);
  }
  if (saved)
    setenv("GDK_SCALE", savedValue.c_str(), 1);
  else
    unsetenv("GDK_SCALE");
}

}  // namespace
