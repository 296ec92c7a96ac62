// Which size the panel opens at. In order: the environment variable
// QUARN_PANEL_SCALE (1, 1.25, 1.5, 1.75 or 2; for users and for tests), the
// size chosen in the panel's size menu (stored machine-wide as "PanelScale"),
// the desktop's own scale rounded to the nearest size, and 100 %.
#pragma once

namespace qv::editor {

inline constexpr const char* kPanelScaleVariable = "QUARN_PANEL_SCALE";

// "1", "1.25", "1.5", "1.75", "2" (also "1.0", "2.00" ...) as a percentage; 0
// for anything else, null and empty included.
int parsePanelScale(const char* text);

// The size for a panel about to open in `parent` (HWND or X11 Window id; null
// when not known yet). GUI thread: reads the settings store and may ask the
// window system; with a null parent the process's last answer from it is taken
// where there is one.
int defaultPanelScale(void* parent);

}  // namespace qv::editor
