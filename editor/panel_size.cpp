#include "editor/panel_size.h"

#include <atomic>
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

namespace {

// The desktop's scale as a size, 0 when it gives none. Asking costs a connection to
// the window system (X11), so a panel not open yet (its window unknown: a host
// sizing the windows of a project's instances) takes what the process last heard;
// a panel opening asks anew. A differing answer at the open reaches the host then.
int screenPanelScale(void* parent) {
  static std::atomic<int> lastAnswer{-1};  // -1: not asked yet
  if (!parent) {
    const int known = lastAnswer.load(std::memory_order_relaxed);
    if (known >= 0) return known;
  }
  const double screen = queryScreenScale(parent);
  const int percent = screen > 0.0 ? gui::nearestPanelScale(screen) : 0;
  lastAnswer.store(percent, std::memory_order_relaxed);
  return percent;
}

}  // namespace

int defaultPanelScale(void* parent) {
  if (const int fromEnvironment = parsePanelScale(std::getenv(kPanelScaleVariable))) return fromEnvironment;
  if (const int chosen = resolvePanelScale(system::settingsStore())) return chosen;
  if (const int screen = screenPanelScale(parent)) return screen;
  return gui::kDefaultPanelScale;
}

}  // namespace qv::editor
