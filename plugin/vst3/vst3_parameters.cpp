#include "plugin/vst3/vst3_parameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/clamp01.h"
#include "engine/parameters.h"
#include "presets/factory_presets.h"

namespace qv::vst3ed {

const PublishedParameter kPublished[kNumPublished] = {
    {kProcess, Role::Panel},     {kRatio, Role::Panel},  {kTime, Role::Panel},
    {kCompression, Role::Panel}, {kOutput, Role::Panel}, {kBypassId, Role::Bypass},
    {kGainReductionId, Role::GainReduction},
};

namespace {

const ParameterInfo& rowOf(const PublishedParameter& p) { return kParameterTable[p.id]; }

std::string lowerTrimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return out;
}

// A number with nothing after it but spaces and, optionally, the given unit.
bool parseNumber(const std::string& lower, const std::string& unit, double& x) {
  if (lower.empty()) return false;
  const char* start = lower.c_str();
  char* end = nullptr;
  x = std::strtod(start, &end);
  if (end == start || !std::isfinite(x)) return false;
  const std::string rest = lowerTrimmed(end);
  return rest.empty() || (!unit.empty() && rest == lowerTrimmed(unit));
}

// The step nearest to x on a grid of `steps` from minimum to maximum, as a normalised value.
double nearestStep(double x, double minimum, double maximum, int steps) {
  double k = std::floor((x - minimum) / (maximum - minimum) * steps + 0.5);
  k = k < 0.0 ? 0.0 : k > steps ? steps : k;
  return k / steps;
}

// Gain reduction: the needle's value r = 1 - meterGain, shown as the gain in dB.
double gainDbOf(double r) {
  const double gain = 1.0 - clamp01(r);
  return gain <= 1e-5 ? -100.0 : 20.0 * std::log10(gain);
}

}  // namespace

const PublishedParameter* findPublished(uint32_t id) {
  for (const PublishedParameter& p : kPublished)
    if (p.id == id) return &p;
  return nullptr;
}

std::string titleOf(const PublishedParameter& p) {
  switch (p.role) {
    case Role::Bypass: return "Bypass";
    case Role::GainReduction: return "Gain Reduction";
    default: return rowOf(p).name;
  }
}

int stepCountOf(const PublishedParameter& p) {
  switch (p.role) {
    case Role::Bypass: return 1;
    case Role::GainReduction: return 0;
    default: return rowOf(p).steps;
  }
}

std::string unitsOf(const PublishedParameter& p) {
  if (p.role == Role::GainReduction) return "dB";
  if (p.role == Role::Bypass) return "";
  // The ratio texts carry their unit ("3:1").
  return rowOf(p).display == DisplayKind::RatioText ? "" : rowOf(p).label;
}

double defaultOf(const PublishedParameter& p) {
  // A new effect starts on factory program 0: what a host is shown at first.
  const FactoryPreset& live = kFactoryPresets[0];
  switch (p.id) {
    case kProcess: return live.process;
    case kRatio: return live.ratio;
    case kTime: return live.time;
    case kCompression: return live.compression;
    case kOutput: return live.output;
    default: return 0.0;
  }
}

std::string textOf(const PublishedParameter& p, double v) {
  v = clamp01(v);
  if (p.role == Role::Bypass) return v >= 0.5 ? "On" : "Off";
  char text[32] = {};
  if (p.role == Role::GainReduction) {
    std::snprintf(text, sizeof text, "%.1f", gainDbOf(v));
    return text;
  }
  const float f = static_cast<float>(v);
  formatParameterDisplay(static_cast<int>(p.id), f, processModeFrom(f), ratioIndexFrom(f), text);
  return text;
}

bool valueOf(const PublishedParameter& p, const std::string& text, double& v) {
  const std::string lower = lowerTrimmed(text);
  if (p.role == Role::GainReduction) return false;
  if (p.role == Role::Bypass) {
    if (lower == "on" || lower == "1") return v = 1.0, true;
    if (lower == "off" || lower == "0") return v = 0.0, true;
    return false;
  }
  const ParameterInfo& row = rowOf(p);
  switch (row.display) {
    case DisplayKind::ProcessMode:
      for (int mode = kProcessOff; mode <= kProcessValve; ++mode)
        if (lower == lowerTrimmed(processModeText(mode))) return v = double(mode) / row.steps, true;
      return false;
    case DisplayKind::RatioText: {
      // "3:1" or just "3".
      std::string ratio = lower;
      const std::string unit = row.label;
      if (ratio.size() > unit.size() && ratio.compare(ratio.size() - unit.size(), unit.size(), unit) == 0)
        ratio.resize(ratio.size() - unit.size());
      ratio = lowerTrimmed(ratio);
      for (int r = 0; r < kNumRatios; ++r) {
        std::string own = ratioText(r);
        own.resize(own.size() - unit.size());
        if (ratio == own) return v = double(r) / row.steps, true;
      }
      return false;
    }
    case DisplayKind::Number: {
      double x = 0.0;
      if (!parseNumber(lower, row.label, x)) return false;
      v = nearestStep(x, row.minimum, row.maximum, row.steps);
      return true;
    }
    default:
      return false;
  }
}

double toPlain(const PublishedParameter& p, double v) {
  v = clamp01(v);
  if (p.role != Role::Panel) return v;
  const ParameterInfo& row = rowOf(p);
  if (row.display == DisplayKind::RatioText) return kRatioValues[ratioIndexFrom(static_cast<float>(v))];
  return row.minimum + v * (row.maximum - row.minimum);
}

double toNormalised(const PublishedParameter& p, double plain) {
  if (p.role != Role::Panel) return clamp01(plain);
  const ParameterInfo& row = rowOf(p);
  if (std::isnan(plain)) return 0.0;
  if (row.display == DisplayKind::RatioText) {
    int best = 0;
    for (int r = 1; r < kNumRatios; ++r)
      if (std::fabs(kRatioValues[r] - plain) < std::fabs(kRatioValues[best] - plain)) best = r;
    return double(best) / row.steps;
  }
  return clamp01((plain - row.minimum) / (row.maximum - row.minimum));
}

}  // namespace qv::vst3ed
