// The panel size the user chose, kept machine-wide beside the meter
// preferences as "PanelScale": the factor as a 4-byte float (1, 1.25, 1.5,
// 1.75 or 2), or 0 for "none chosen: follow the screen". GUI thread.
#pragma once

#include "platform/system/settings_store.h"

namespace qv {

inline constexpr const char* kPanelScaleName = "PanelScale";

// The stored size in percent (100 ... 200), or 0 when none is chosen. As for
// the meter preferences, a missing value, or one that is damaged (not 4 bytes,
// not a number, not one of the sizes or 0), is written with the default 0.
int resolvePanelScale(system::SettingsStore& store);

// Stores the size (percent, one of the five; anything else stores 0). A failed
// write is not reported.
void writePanelScale(system::SettingsStore& store, int percent);

}  // namespace qv
