#include "tools/render/panel_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/parameters.h"

namespace qvrender {

namespace {

// A panel control: either a switch with named positions, or a knob showing
// 0 .. maxShown in (frames - 1) equal steps, as the parameter table gives them.
struct PanelControl {
  const char* name;
  int index;
  int frames;
  double maxShown;  // 0 for switches
};

constexpr PanelControl controlOf(qv::ParameterIndex index) {
  const qv::ParameterInfo& p = qv::kParameterTable[index];
  return {p.name, index, p.steps + 1, p.display == qv::DisplayKind::Number ? double(p.maximum) : 0.0};
}

constexpr PanelControl kControls[] = {
    controlOf(qv::kProcess), controlOf(qv::kRatio), controlOf(qv::kTime), controlOf(qv::kCompression),
    controlOf(qv::kOutput),
};

// Frame k of a control with n frames, as the editor sends it: k / (n - 1) as a float.
float gridValue(int k, int frames) { return static_cast<float>(static_cast<double>(k) / (frames - 1)); }

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool parseProcess(const std::string& value, ParameterSetting& setting, std::string& error) {
  // Positions 0 Off, 1 Clear, 2 Valve; the parameter is position / 2.
  for (int mode = 0; mode < controlOf(qv::kProcess).frames; ++mode) {
    if (strcasecmp(value.c_str(), qv::processModeText(mode)) == 0) {
      setting.normalised = gridValue(mode, controlOf(qv::kProcess).frames);
      return true;
    }
  }
  error = "Process: '" + value + "' is not one of Off, Clear, Valve";
  return false;
}

bool parseRatio(const std::string& value, ParameterSetting& setting, std::string& error) {
  std::string list;
  for (int k = 0; k < qv::kNumRatios; ++k) {
    const std::string text = qv::ratioText(k);
    // "3:1", or just "3"
    if (value == text || value + ":1" == text) {
      setting.normalised = gridValue(k, qv::kNumRatios);
      return true;
    }
    list += (k ? ", " : "") + text;
  }
  error = "Ratio: '" + value + "' is not one of " + list;
  return false;
}

std::string shown(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", x);
  return buffer;
}

bool parseKnob(const PanelControl& control, const std::string& value, ParameterSetting& setting,
               std::string& error) {
  const std::string name = control.name;
  errno = 0;
  char* end = nullptr;
  const double x = std::strtod(value.c_str(), &end);
  if (value.empty() || end != value.c_str() + value.size() || errno == ERANGE || !std::isfinite(x)) {
    error = name + ": '" + value + "' is not a number";
    return false;
  }
  if (x < 0.0 || x > control.maxShown) {
    error = name + ": " + value + " is out of range (0 to " + shown(control.maxShown) + ")";
    return false;
  }
  const double step = control.maxShown / (control.frames - 1);
  const double k = x / step;
  const double nearest = std::floor(k + 0.5);
  if (std::fabs(k - nearest) > 1e-6) {
    error = name + ": " + value + " is not on the knob's steps of " + shown(step);
    return false;
  }
  setting.normalised = gridValue(static_cast<int>(nearest), control.frames);
  return true;
}

}  // namespace

bool parseSetting(const std::string& text, ParameterSetting& setting, std::string& error) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    error = "--set expects NAME=VALUE, got '" + text + "'";
    return false;
  }
  const std::string name = trimmed(text.substr(0, equals));
  const std::string value = trimmed(text.substr(equals + 1));
  for (const PanelControl& control : kControls) {
    if (strcasecmp(name.c_str(), control.name) != 0) continue;
    setting.index = control.index;
    if (control.index == qv::kProcess) return parseProcess(value, setting, error);
    if (control.index == qv::kRatio) return parseRatio(value, setting, error);
    return parseKnob(control, value, setting, error);
  }
  error = "unknown parameter '" + name + "' (use " + settableNames() + ")";
  return false;
}

std::string settableNames() {
  std::string names;
  for (const PanelControl& control : kControls) names += std::string(names.empty() ? "" : ", ") + control.name;
  return names;
}

}  // namespace qvrender
