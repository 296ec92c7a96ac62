#include "plugin/lv2/lv2_ports.h"

#include <cmath>

namespace qv::lv2 {

namespace {

// The leading decimal number of a display text ("10.00", "1.5:1"), independent of
// the process's locale.
double leadingNumber(const char* text) noexcept {
  double whole = 0.0, scale = 0.0;
  for (const char* c = text; *c; ++c) {
    if (*c >= '0' && *c <= '9') {
      if (scale == 0.0) {
        whole = whole * 10.0 + (*c - '0');
      } else {
        whole += (*c - '0') * scale;
        scale *= 0.1;
      }
    } else if (*c == '.' && scale == 0.0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  return whole;
}

// Real units of a number parameter at normalised v, as the display shows them.
double shownNumber(ParameterIndex parameter, float v) noexcept {
  char text[32];
  formatParameterDisplay(parameter, v, 0, 0, text);
  return leadingNumber(text);
}

struct Range {
  float minimum, maximum;
};

Range rangeOf(ParameterIndex parameter) noexcept {
  switch (parameter) {
    case kProcess:
      return {static_cast<float>(kProcessOff), static_cast<float>(kProcessValve)};
    case kRatio:
      return {static_cast<float>(leadingNumber(ratioText(0))), static_cast<float>(leadingNumber(ratioText(kNumRatios - 1)))};
    default:
      return {static_cast<float>(shownNumber(parameter, 0.0f)), static_cast<float>(shownNumber(parameter, 1.0f))};
  }
}

// Worked out when the module loads, so the audio thread only reads them.
const Range kRanges[kNumParameters] = {
    rangeOf(kProcess), {0.0f, 1.0f}, rangeOf(kRatio), {0.0f, 1.0f}, rangeOf(kTime), rangeOf(kCompression),
    rangeOf(kOutput),  {0.0f, 1.0f}, {0.0f, 1.0f},    {0.0f, 1.0f}, {0.0f, 1.0f},   {0.0f, 1.0f},
};

float ratioValueOf(int i) noexcept { return static_cast<float>(leadingNumber(ratioText(i))); }
const float kRatioValues[kNumRatios] = {ratioValueOf(0), ratioValueOf(1), ratioValueOf(2), ratioValueOf(3),
                                        ratioValueOf(4), ratioValueOf(5), ratioValueOf(6)};

bool isParameter(ParameterIndex parameter) noexcept { return parameter >= 0 && parameter < kNumParameters; }

float linearNormalised(const Range& r, float value) noexcept {
  if (std::isnan(value) || value <= r.minimum) return 0.0f;
  if (value >= r.maximum) return 1.0f;
  return static_cast<float>((static_cast<double>(value) - r.minimum) / (static_cast<double>(r.maximum) - r.minimum));
}

}  // namespace

float portMinimum(ParameterIndex parameter) noexcept { return isParameter(parameter) ? kRanges[parameter].minimum : 0.0f; }
float portMaximum(ParameterIndex parameter) noexcept { return isParameter(parameter) ? kRanges[parameter].maximum : 1.0f; }

float ratioValue(int ratioIndex) noexcept {
  if (ratioIndex < 0) ratioIndex = 0;
  if (ratioIndex >= kNumRatios) ratioIndex = kNumRatios - 1;
  return kRatioValues[ratioIndex];
}

float normalisedFromPort(ParameterIndex parameter, float value) noexcept {
  if (!isParameter(parameter)) return 0.0f;
  switch (parameter) {
    case kProcess: {
      int mode = kProcessOff;
      if (value >= 1.5f)
        mode = kProcessValve;
      else if (value >= 0.5f)
        mode = kProcessClear;
      return static_cast<float>(mode) / static_cast<float>(kProcessValve);
    }
    case kRatio: {
      int nearest = 0;
      if (!std::isnan(value)) {
        for (int i = 1; i < kNumRatios; ++i)
          if (std::fabs(value - kRatioValues[i]) < std::fabs(value - kRatioValues[nearest])) nearest = i;
      }
      return static_cast<float>(nearest) / static_cast<float>(kNumRatios - 1);
    }
    default:
      return linearNormalised(kRanges[parameter], value);
  }
}

float portFromNormalised(ParameterIndex parameter, float v) noexcept {
  if (!isParameter(parameter)) return 0.0f;
  v = clampNormalised(v);
  switch (parameter) {
    case kProcess:
      return static_cast<float>(processModeFrom(v));
    case kRatio:
      return ratioValue(ratioIndexFrom(v));
    case kOutput:
      // The engine takes Output on the steps it shows: the shown value is the one.
      return static_cast<float>(shownNumber(kOutput, v));
    default: {
      const Range& r = kRanges[parameter];
      const float guess = static_cast<float>(r.minimum + static_cast<double>(v) * (static_cast<double>(r.maximum) - r.minimum));
      // A few floats either side: the one that scales back to v itself.
      float below = guess, above = guess;
      for (int step = 0; step < 8; ++step) {
        if (normalisedFromPort(parameter, below) == v) return below;
        if (normalisedFromPort(parameter, above) == v) return above;
        below = std::nextafter(below, r.minimum);
        above = std::nextafter(above, r.maximum);
      }
      return guess;
    }
  }
}

namespace {
const double kPinnedGain = std::pow(10.0, -kMaximumGainReduction / 20.0);
}

float gainReductionDb(double meterGain) noexcept {
  if (!(meterGain < 1.0)) return 0.0f;  // NaN included: the needle rests
  if (meterGain <= kPinnedGain) return kMaximumGainReduction;
  return static_cast<float>(-20.0 * std::log10(meterGain));
}

}  // namespace qv::lv2
