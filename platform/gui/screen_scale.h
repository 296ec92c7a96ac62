// Reading the desktop's scale from what X11 desktops publish: pure text
// parsing, kept apart from the back end so that it is tested without a display.
#pragma once

namespace qv::gui {

// The Xft.dpi entry of an X resource string (XResourceManagerString): "Xft.dpi:
// 144" gives 144. 0 when there is none or it is not a positive number.
double xftDpiFrom(const char* resources);

// GDK_SCALE as GTK reads it: a whole factor 1 or more ("2"). 0 otherwise.
double gdkScaleFrom(const char* value);

}  // namespace qv::gui
