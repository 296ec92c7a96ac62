/*
 * Turns a "NAME=VALUE" text into a parameter index and a normalised value. parseSetting splits the
 * text and looks the name up among the published parameters; parseValue then reads the value in
 * panel units and refuses what the control cannot hold. Failures travel up as false with the
 * reason in error, and an unknown name is answered with the list from settableNames. The index is
 * stored before the value is checked, so a setting is meaningful only when the answer is true.
 */
#include "tools/render/panel_values.h"

#include <cstdio>
#include <cmath>
#include <strings.h>

#include "engine/parameters.h"

namespace qvrender {

namespace {

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  // A text of blanks alone ends here; substr would throw if it were given npos as its start.
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string shown(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", x);
  return buffer;
}

// The values of an enumeration, for the message: "Off, Clear, Valve".
std::string valueList(int index) {
  std::string list;
  char text[32];
  // steps counts the intervals, so the last value is at k == steps and a control with 2 steps
  // lists three names.
  for (int k = 0; k <= qv::kParameterTable[index].steps; ++k) {
    qv::formatValueText(index, static_cast<float>(qv::stepValue(index, k)), text);
    list += (k ? ", " : "") + std::string(text);
  }
  return list;
}

// The value in the units the panel shows, on a step of its control's grid (the
// frames the panel sends, k / steps as a float); a number off the grid or out of
// range is refused rather than moved.
bool parseValue(int index, const std::string& value, ParameterSetting& setting, std::string& error) {
  const qv::ParameterInfo& p = qv::kParameterTable[index];
  const std::string name = p.name;
  double plain = 0.0;
  if (!qv::plainFromText(index, value.c_str(), plain)) {
    error = name + ": '" + value + "' is " +
            (qv::isEnumeration(index) ? "not one of " + valueList(index) : std::string("not a number"));
    return false;
  }
  if (qv::isEnumeration(index)) {
    setting.normalised = static_cast<float>(qv::normalisedFromPlain(index, plain));
    return true;
  }
  if (plain < p.minimum || plain > p.maximum) {
    error = name + ": " + value + " is out of range (" + shown(p.minimum) + " to " + shown(p.maximum) + ")";
    return false;
  }
  const double step = (static_cast<double>(p.maximum) - p.minimum) / p.steps;
  const double k = (plain - p.minimum) / step;
  // With a range of 0 to 10 in 40 steps, step is 0.25: 6.25 gives k = 25 and passes, while 6.3
  // gives 25.2 and is refused. The tolerance of a millionth of a step only absorbs rounding in the
  // division.
  const double nearest = std::floor(k + 0.5);
  if (std::fabs(k - nearest) > 1e-6) {
    error = name + ": " + value + " is not on the knob's steps of " + shown(step);
    return false;
  }
  // Computed again from the whole step number, so the tiny error that the tolerance let through
  // does not reach the result.
  setting.normalised = static_cast<float>(qv::stepValue(index, static_cast<int>(nearest)));
  return true;
}

}  // namespace

bool parseSetting(const std::string& text, ParameterSetting& setting, std::string& error) {
  // The first '=' divides the text; a later one stays in the value.
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    error = "--set expects NAME=VALUE, got '" + text + "'";
    return false;
  }
  const std::string name = trimmed(text.substr(0, equals));
  const std::string value = trimmed(text.substr(equals + 1));
  for (qv::ParameterIndex index : qv::kPublishedParameters.at) {
    if (strcasecmp(name.c_str(), qv::kParameterTable[index].name) != 0) continue;
    setting.index = index;
    return parseValue(index, value, setting, error);
  }
  error = "unknown parameter '" + name + "' (use " + settableNames() + ")";
  return false;
}

std::string settableNames() {
  std::string names;
  for (qv::ParameterIndex index : qv::kPublishedParameters.at)
    names += std::string(names.empty() ? "" : ", ") + qv::kParameterTable[index].name;
  return names;
}

}  // namespace qvrender
