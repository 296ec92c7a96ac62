#include "engine/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/clamp01.h"

namespace qv {

namespace {
// trunc(x + 0.5) of a non-negative x: halves round up.
int roundHalfUp(double x) noexcept { return static_cast<int>(x + 0.5); }
}  // namespace

float clampNormalised(float v) noexcept {
  return clamp01(v);
}

int stepOf(ParameterIndex index, float v) noexcept {
  return roundHalfUp(kParameterTable[index].steps * static_cast<double>(v));
}

int processModeFrom(float v) noexcept { return stepOf(kProcess, v); }

int ratioIndexFrom(float v) noexcept { return stepOf(kRatio, v); }

double timeConstantFrom(float v) noexcept { return std::pow(100.0, static_cast<double>(v)) * 0.005; }

double driveTargetFrom(float v) noexcept {
  // The drive's steps crowd toward the low end of the knob: j follows v^0.7071.
  const double steps = kParameterTable[kCompression].steps;
  const int j = roundHalfUp(steps * std::pow(static_cast<double>(v), 0.7071));
  return 0.125 * std::pow(1024.0, j / steps);
}

double outputGainTargetFrom(float v) noexcept {
  const int k = stepOf(kOutput, v);
  return std::pow(31.622776601683793, k / static_cast<double>(kParameterTable[kOutput].steps));
}

const char* processModeText(int mode) noexcept {
  switch (mode) {
    case kProcessValve:
      return "Valve";
    case kProcessClear:
      return "Clear";
    default:
      return "Off";
  }
}

const char* ratioText(int ratioIndex) noexcept {
  static const char* const kTexts[kNumRatios] = {"1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1"};
  if (ratioIndex < 0) ratioIndex = 0;
  if (ratioIndex >= kNumRatios) ratioIndex = kNumRatios - 1;
  return kTexts[ratioIndex];
}

void formatParameterDisplay(int index, float v, int processMode, int ratioIndex, char* text) noexcept {
  if (!text) return;
  const bool known = index >= 0 && index < kNumParameters;
  const DisplayKind kind = known ? kParameterTable[index].display : DisplayKind::Blank;
  switch (kind) {
    case DisplayKind::ProcessMode:
      std::strcpy(text, processModeText(processMode));
      break;
    case DisplayKind::RatioText:
      std::strcpy(text, ratioText(ratioIndex));
      break;
    case DisplayKind::Number: {
      // min + k (max - min) / steps: every shown number is a multiple of 0.25,
      // exact in binary, so two decimals print it exactly.
      const ParameterInfo& p = kParameterTable[index];
      const double range = static_cast<double>(p.maximum) - p.minimum;
      const int k = stepOf(p.index, v);
      std::snprintf(text, 16, "%.2f", p.minimum + k * range / p.steps);
      break;
    }
    case DisplayKind::Blank:
      std::strcpy(text, " ");
      break;
  }
}

}  // namespace qv
