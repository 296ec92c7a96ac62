#include "engine/parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qv {

const ParameterInfo kParameterTable[kNumParameters] = {
    // name           display
    {"Process", DisplayKind::ProcessMode},
    {" ", DisplayKind::Blank},
    {"Ratio", DisplayKind::RatioText},
    {" ", DisplayKind::Blank},
    {"Time", DisplayKind::TimeNumber},
    {"Compression", DisplayKind::CompressionNumber},
    {"Output", DisplayKind::OutputNumber},
    {" ", DisplayKind::Blank},
    {" ", DisplayKind::Blank},
    {" ", DisplayKind::Blank},
    {" ", DisplayKind::Blank},
    {" ", DisplayKind::Blank},
};

namespace {
// trunc(x + 0.5) of a non-negative x: halves round up.
int roundHalfUp(double x) noexcept { return static_cast<int>(x + 0.5); }
}  // namespace

float clampNormalised(float v) noexcept {
  if (std::isnan(v)) return 0.0f;
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}

int processModeFrom(float v) noexcept { return roundHalfUp(2.0 * v); }

int ratioIndexFrom(float v) noexcept { return roundHalfUp(6.0 * v); }

double timeConstantFrom(float v) noexcept { return std::pow(100.0, static_cast<double>(v)) * 0.005; }

double driveTargetFrom(float v) noexcept {
  const int j = roundHalfUp(40.0 * std::pow(static_cast<double>(v), 0.7071));
  return 0.125 * std::pow(1024.0, j / 40.0);
}

double outputGainTargetFrom(float v) noexcept {
  const int k = roundHalfUp(60.0 * v);
  return std::pow(31.622776601683793, k / 60.0);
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
  const DisplayKind kind = (index >= 0 && index < kNumParameters) ? kParameterTable[index].display : DisplayKind::Blank;
  // Every shown number is a multiple of 0.25, so two decimals print it exactly.
  switch (kind) {
    case DisplayKind::ProcessMode:
      std::strcpy(text, processModeText(processMode));
      break;
    case DisplayKind::RatioText:
      std::strcpy(text, ratioText(ratioIndex));
      break;
    case DisplayKind::TimeNumber:
      std::snprintf(text, 16, "%.2f", roundHalfUp(20.0 * v) / 2.0);
      break;
    case DisplayKind::CompressionNumber:
      std::snprintf(text, 16, "%.2f", roundHalfUp(40.0 * v) / 4.0);
      break;
    case DisplayKind::OutputNumber:
      std::snprintf(text, 16, "%.2f", roundHalfUp(60.0 * v) / 2.0);
      break;
    case DisplayKind::Blank:
      std::strcpy(text, " ");
      break;
  }
}

}  // namespace qv
