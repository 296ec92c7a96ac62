#include "plugin/lv2/lv2_ports.h"

#include <cmath>
#include <cstring>

namespace qv::lv2 {

namespace {

bool isParameter(ParameterIndex parameter) noexcept { return parameter >= 0 && parameter < kNumParameters; }

}  // namespace

const char* lv2Unit(ParameterIndex parameter) noexcept {
  if (!isParameter(parameter)) return nullptr;
  return std::strcmp(kParameterTable[parameter].label, "dB") == 0 ? "db" : nullptr;
}

float portMinimum(ParameterIndex parameter) noexcept {
  return isParameter(parameter) ? kParameterTable[parameter].minimum : 0.0f;
}
float portMaximum(ParameterIndex parameter) noexcept {
  return isParameter(parameter) ? kParameterTable[parameter].maximum : 1.0f;
}

float ratioValue(int ratioIndex) noexcept {
  if (ratioIndex < 0) ratioIndex = 0;
  if (ratioIndex >= kNumRatios) ratioIndex = kNumRatios - 1;
  return kRatioValues[ratioIndex];
}

float normalisedFromPort(ParameterIndex parameter, float value) noexcept {
  return static_cast<float>(normalisedFromPlain(parameter, value));
}

float portFromNormalised(ParameterIndex parameter, float v) noexcept {
  if (!isParameter(parameter)) return 0.0f;
  v = clampNormalised(v);
  // Process and Ratio take their step's value; Output too, as the engine takes
  // it on the steps it shows: the shown value is the one.
  if (isEnumeration(parameter) || parameter == kOutput) return static_cast<float>(shownPlain(parameter, v));
  const float minimum = portMinimum(parameter), maximum = portMaximum(parameter);
  const float guess = static_cast<float>(plainFromNormalised(parameter, v));
  // A few floats either side: the one that scales back to v itself.
  float below = guess, above = guess;
  for (int step = 0; step < 8; ++step) {
    if (normalisedFromPort(parameter, below) == v) return below;
    if (normalisedFromPort(parameter, above) == v) return above;
    below = std::nextafter(below, minimum);
    above = std::nextafter(above, maximum);
  }
  return guess;
}

}  // namespace qv::lv2
