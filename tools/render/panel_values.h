// The five sound parameters in the units the panel shows them ("Valve", "3:1",
// 5, 6.25, 4.5), turned into the normalised values the panel itself would send:
// every value lands on its control's frame grid.
#pragma once

#include <string>

namespace qvrender {

struct ParameterSetting {
  int index = -1;           // host parameter index
  float normalised = 0.0f;  // 0.0 - 1.0, on the control's grid
};

// Parses "NAME=VALUE". Names are matched without regard to case; so are the
// Process texts. On failure answers false and puts a one-line reason in error.
bool parseSetting(const std::string& text, ParameterSetting& setting, std::string& error);

// The names --set accepts, for help texts: "Process, Ratio, Time, Compression, Output".
std::string settableNames();

}  // namespace qvrender
