#include "editor/panel_size.h"

#include <cmath>
#include <cstdlib>

#include "platform/gui/panel_scale.h"
#include "platform/gui/platform_window.h"
#include "platform/system/settings_store.h"
#include "presets/panel_scale_preference.h"

namespace qv::editor {

int parsePanelScale(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  const double factor = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(factor)) return 0;
  for (int percent : gui::kPanelScales)
    if (std::fabs(factor * 100.0 - percent) < 1e-6) return percent;
  return 0;
}

int defaultPanelScale(void* parent) {
  if (const int fromEnvironment = parsePanelScale(std::getenv(kPanelScaleVariable))) return fromEnvironment;
  if (const int chosen = resolvePanelScale(system::settingsStore())) return chosen;
  const double screen = queryScreenScale(parent);
  if (screen > 0.0) return gui::nearestPanelScale(screen);
  return gui::kDefaultPanelScale;
}

}  // namespace qv::editor
