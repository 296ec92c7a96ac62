/*
 * Answers a host's questions about one published parameter, choosing by its role. Panel parameters
 * go to the shared parameter table and its format, parse and mapping functions, while the bypass
 * and the gain reduction get answers written here. The functions keep no state of their own.
 */
#include "plugin/vst3/vst3_parameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/clamp01.h"
#include "engine/parameters.h"
#include "presets/factory_presets.h"

namespace qv::vst3ed {

static_assert(kNumPublished == 7, "five panel parameters, the bypass and the gain reduction");

namespace {

// Uses the id as the table index, so call it only for panel parameters; the callers deal with the
// other roles first.
const ParameterInfo& rowOf(const PublishedParameter& p) { return kParameterTable[p.id]; }

std::string lowerTrimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string out;
  // Without the unsigned cast a byte above 127 could reach tolower as a negative int, which is
  // undefined.
  for (size_t i = b; i < e; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return out;
}

// Gain reduction: the needle's value r = 1 - meterGain, shown as the gain in dB.
double gainDbOf(double r) {
  const double gain = 1.0 - clamp01(r);
  // The floor keeps log10 away from zero at full reduction and meets the curve there, as a gain of
  // 1e-5 is -100 dB. A needle at 0.5 gives 20 * log10(0.5), shown as -6.0.
  return gain <= 1e-5 ? -100.0 : 20.0 * std::log10(gain);
}

}  // namespace

std::string titleOf(const PublishedParameter& p) { return qv::hostParameterName(p); }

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
  return p.role == Role::Panel ? kFactoryPresets[0].values[p.id] : 0.0;
}

std::string textOf(const PublishedParameter& p, double v) {
  v = clamp01(v);
  if (p.role == Role::Bypass) return v >= 0.5 ? "On" : "Off";
  char text[32] = {};
  if (p.role == Role::GainReduction) {
    std::snprintf(text, sizeof text, "%.1f", gainDbOf(v));
    return text;
  }
  formatValueText(static_cast<int>(p.id), static_cast<float>(v), text);
  return text;
}

bool valueOf(const PublishedParameter& p, const std::string& text, double& v) {
  // A reading takes no typed value; v stays untouched, as it does for an unknown bypass word.
  if (p.role == Role::GainReduction) return false;
  if (p.role == Role::Bypass) {
    const std::string word = lowerTrimmed(text);
    if (word == "on" || word == "1") return v = 1.0, true;
    if (word == "off" || word == "0") return v = 0.0, true;
    return false;
  }
  return normalisedFromText(static_cast<int>(p.id), text.c_str(), v);
}

double toPlain(const PublishedParameter& p, double v) {
  // For the other roles plain and normalised are the same number, so the gain reduction's plain
  // value is the needle's 0 to 1, not the dB of its text.
  return p.role == Role::Panel ? plainFromNormalised(static_cast<int>(p.id), v) : clamp01(v);
}

double toNormalised(const PublishedParameter& p, double plain) {
  return p.role == Role::Panel ? normalisedFromPlain(static_cast<int>(p.id), plain) : clamp01(plain);
}

}  // namespace qv::vst3ed
