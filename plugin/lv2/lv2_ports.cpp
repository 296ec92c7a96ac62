#include "plugin/lv2/lv2_ports.h"

#include <cmath>
#include <cstring>

namespace qv::lv2 {

namespace {

// Real units of Output at normalised v, on the step the engine takes.
double outputStep(float v) noexcept {
  const ParameterInfo& p = kParameterTable[kOutput];
  return p.minimum + (static_cast<double>(p.maximum) - p.minimum) * stepOf(kOutput, v) / p.steps;
}

struct Range {
  float minimum, maximum;
};

bool isParameter(ParameterIndex parameter) noexcept { return parameter >= 0 && parameter < kNumParameters; }

float linearNormalised(const Range& r, float value) noexcept {
  if (std::isnan(value) || value <= r.minimum) return 0.0f;
  if (value >= r.maximum) return 1.0f;
  return static_cast<float>((static_cast<double>(value) - r.minimum) / (static_cast<double>(r.maximum) - r.minimum));
}

}  // namespace

bool isEnumeration(ParameterIndex parameter) noexcept {
  return isParameter(parameter) && (kParameterTable[parameter].display == DisplayKind::ProcessMode ||
                                    kParameterTable[parameter].display == DisplayKind::RatioText);
}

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
      return linearNormalised({portMinimum(parameter), portMaximum(parameter)}, value);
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
      return static_cast<float>(outputStep(v));
    default: {
      const Range r{portMinimum(parameter), portMaximum(parameter)};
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
