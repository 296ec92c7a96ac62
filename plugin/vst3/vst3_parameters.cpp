#include "plugin/vst3/vst3_parameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/parameters.h"
#include "presets/factory_presets.h"

namespace qv::vst3ed {

// clang-format off
const PublishedParameter kPublished[kNumPublished] = {
//  id                steps  maximum  units  bypass  read-only
  { kProcess,         2,     2.0,     "",    false,  false },
  { kRatio,           6,     6.0,     "",    false,  false },
  { kTime,            20,    10.0,    "",    false,  false },
  { kCompression,     40,    10.0,    "",    false,  false },
  { kOutput,          60,    30.0,    "dB",  false,  false },
  { kBypassId,        1,     1.0,     "",    true,   false },
  { kGainReductionId, 0,     1.0,     "dB",  false,  true  },
};
// clang-format on

namespace {

double clamp01(double v) { return std::isnan(v) ? 0.0 : v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; }

std::string lowerTrimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return out;
}

// A number with nothing after it but spaces and, optionally, the given unit.
bool parseNumber(const std::string& lower, const char* unit, double& x) {
  if (lower.empty()) return false;
  const char* start = lower.c_str();
  char* end = nullptr;
  x = std::strtod(start, &end);
  if (end == start || !std::isfinite(x)) return false;
  std::string rest = lowerTrimmed(end);
  return rest.empty() || (unit && *unit && rest == lowerTrimmed(unit));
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
  if (p.isBypass) return "Bypass";
  if (p.isReadOnly) return "Gain Reduction";
  return kParameterTable[p.id].name;
}

double defaultOf(const PublishedParameter& p) {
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
  if (p.isBypass) return v >= 0.5 ? "On" : "Off";
  char text[32] = {};
  if (p.isReadOnly) {
    std::snprintf(text, sizeof text, "%.1f", gainDbOf(v));
    return text;
  }
  const float f = static_cast<float>(v);
  formatParameterDisplay(static_cast<int>(p.id), f, processModeFrom(f), ratioIndexFrom(f), text);
  return text;
}

bool valueOf(const PublishedParameter& p, const std::string& text, double& v) {
  const std::string lower = lowerTrimmed(text);
  if (p.isReadOnly) return false;
  if (p.isBypass) {
    if (lower == "on" || lower == "1") return v = 1.0, true;
    if (lower == "off" || lower == "0") return v = 0.0, true;
    return false;
  }
  if (p.id == kProcess) {
    for (int mode = kProcessOff; mode <= kProcessValve; ++mode)
      if (lower == lowerTrimmed(processModeText(mode))) return v = mode / 2.0, true;
    return false;
  }
  if (p.id == kRatio) {
    std::string ratio = lower;
    if (ratio.size() > 2 && ratio.compare(ratio.size() - 2, 2, ":1") == 0) ratio.resize(ratio.size() - 2);
    for (int r = 0; r < kNumRatios; ++r) {
      std::string own = ratioText(r);
      own.resize(own.size() - 2);
      if (lowerTrimmed(ratio) == own) return v = r / 6.0, true;
    }
    return false;
  }
  double x = 0.0;
  if (!parseNumber(lower, p.units, x)) return false;
  // The displayed number is maximum * k / steps; the nearest step, limited to the range.
  double k = std::floor(x / p.maximum * p.stepCount + 0.5);
  if (k < 0.0) k = 0.0;
  if (k > p.stepCount) k = p.stepCount;
  v = k / p.stepCount;
  return true;
}

double toPlain(const PublishedParameter& p, double v) { return clamp01(v) * p.maximum; }

double toNormalised(const PublishedParameter& p, double plain) { return clamp01(plain / p.maximum); }

}  // namespace qv::vst3ed
