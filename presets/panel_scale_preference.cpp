#include "presets/panel_scale_preference.h"

#include "platform/gui/panel_scale.h"
#include "presets/meter_preferences.h"

namespace qv {

int resolvePanelScale(system::SettingsStore& store) {
  const system::SettingsPatience patience;  // the read and the repair of a damaged value wait once
  const float stored = readPreference(store, kPanelScaleName, kMissingPreference);
  if (stored == 0.0f) return 0;
  // Only the exact factors count (1.25 and 1.75 are exact in binary).
  for (int percent : gui::kPanelScales)
    if (stored == float(percent) / 100.0f) return percent;
  writePreference(store, kPanelScaleName, 0.0f);
  return 0;
}

void writePanelScale(system::SettingsStore& store, int percent) {
  writePreference(store, kPanelScaleName, gui::isPanelScale(percent) ? float(percent) / 100.0f : 0.0f);
}

}  // namespace qv
