/*
 * Reads a desktop scale from text settings, answering 0 when the text gives no usable number.
 */
#include "platform/gui/screen_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qv::gui {

double xftDpiFrom(const char* resources) {
  if (!resources) return 0.0;
  static const char kName[] = "Xft.dpi:";
  for (const char* line = resources; *line;) {
    // The first line starting with this name decides, even if its number is unusable.
    if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
      char* end = nullptr;
      const double dpi = std::strtod(line + sizeof kName - 1, &end);
      return end != line + sizeof kName - 1 && std::isfinite(dpi) && dpi > 0.0 ? dpi : 0.0;
    }
    const char* next = std::strchr(line, '\n');
    if (!next) break;
    line = next + 1;
  }
  return 0.0;
}

double gdkScaleFrom(const char* value) {
  if (!value || !*value) return 0.0;
  char* end = nullptr;
  const long factor = std::strtol(value, &end, 10);
  // The whole text must be a number from 1 to 16: "2" gives 2.0, "1.5" gives 0.
  return *end == '\0' && factor >= 1 && factor <= 16 ? double(factor) : 0.0;
}

}  // namespace qv::gui
