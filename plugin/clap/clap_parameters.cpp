/*
 * Converts parameter values between CLAP's plain numbers, the effect's normalised ones and text.
 * Process and Ratio use their own step functions and the other panel parameters the shared
 * conversions in qv. Bypass and gain reduction are told apart by role, before an id is used as an
 * index into a table. Panel texts pass through the normalised value in both directions.
 */
#include "plugin/clap/clap_parameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "presets/factory_presets.h"

namespace qv::claped {

namespace {

constexpr int kPanelCount = qv::kNumPublished;

bool isChoice(ParameterIndex index) { return index == kProcess || index == kRatio; }

// NaN fails both comparisons and comes out unchanged, so callers that go on to round or print test
// for it first.
double limit(double x, double lo, double hi) { return x < lo ? lo : x > hi ? hi : x; }

// Turns " On " into "on". The casts are needed because isspace and tolower are undefined for
// negative values, which a plain char above 127 can be.
std::string lowerTrimmed(const char* text) {
  std::string s(text);
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out;
  for (size_t i = b; i < e; ++i) out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return out;
}

// Copies the whole text or nothing: "Off" needs a capacity of 4, and with 3 the buffer is left
// untouched.
bool copyText(const char* from, char* text, uint32_t capacity) {
  const size_t n = std::strlen(from);
  if (!text || n + 1 > capacity) return false;
  std::memcpy(text, from, n + 1);
  return true;
}

}  // namespace

const char* nameOf(const PublishedParameter& p) { return qv::hostParameterName(p); }

// Bypass and gain reduction have to return first, because the lines after them use the id as an
// index into the panel table and the preset values.
PlainRange rangeOf(const PublishedParameter& p) {
  if (p.role == Role::Bypass) return {0.0, 1.0, 0.0, true, false};
  if (p.role == Role::GainReduction) return {0.0, kMaximumGainReduction, 0.0, false, false};
  const ParameterInfo& row = kParameterTable[p.id];
  const ParameterIndex index = row.index;
  // A new effect starts on factory program 0: what a host is shown at first.
  const double start = plainFromNormalised(p.id, kFactoryPresets[0].values[p.id]);
  // For a choice, steps is the highest number and not the count: Ratio's 0 to 6 is seven choices
  // with steps at 6.
  if (isChoice(index)) return {0.0, double(row.steps), start, true, true};
  return {row.minimum, row.maximum, start, false, false};
}

double plainFromNormalised(uint32_t id, double v) {
  if (id == kProcess) return processModeFrom(float(v));
  if (id == kRatio) return ratioIndexFrom(float(v));
  return qv::plainFromNormalised(int(id), v);
}

// For a choice the limit comes before the rounding, so the step stays within the table: on Ratio
// 2.4 gives 2, 2.5 gives 3 and 9 gives 6.
double normalisedFromPlain(uint32_t id, double plain) {
  if (id == kProcess || id == kRatio) {
    const int steps = kParameterTable[id].steps;
    // NaN reads as the first choice; a value between two choices as the nearer.
    const double k = std::isnan(plain) ? 0.0 : std::floor(limit(plain, 0.0, steps) + 0.5);
    return stepValue(int(id), int(k));
  }
  return qv::normalisedFromPlain(int(id), plain);
}

// A panel value is normalised before it is formatted, so a Ratio of 2.4 shows the text of choice
// 2.
bool valueToText(uint32_t id, double plain, char* text, uint32_t capacity) {
  const PublishedParameter* p = findPublished(id);
  if (!p || !text || capacity == 0) return false;
  if (p->role == Role::Bypass) return copyText(plain >= 0.5 ? "On" : "Off", text, capacity);
  char own[32] = {};
  if (p->role == Role::GainReduction)
    std::snprintf(own, sizeof own, "%.1f dB", std::isnan(plain) ? 0.0 : limit(plain, 0.0, kMaximumGainReduction));
  else
    formatValueText(int(id), float(normalisedFromPlain(id, plain)), own);
  return copyText(own, text, capacity);
}

// Gain reduction is a reading, so no text sets it. On false, plain keeps what it held.
bool textToValue(uint32_t id, const char* text, double& plain) {
  const PublishedParameter* p = findPublished(id);
  if (!p || !text || p->role == Role::GainReduction) return false;
  if (p->role == Role::Bypass) {
    const std::string word = lowerTrimmed(text);
    // The comma stores the value first and then returns true.
    if (word == "on" || word == "1") return plain = 1.0, true;
    if (word == "off" || word == "0") return plain = 0.0, true;
    return false;
  }
  double v = 0.0;
  if (!normalisedFromText(int(id), text, v)) return false;
  plain = plainFromNormalised(id, v);
  return true;
}

static_assert(kPanelCount == 5, "Process, Ratio, Time, Compression, Output");

}  // namespace qv::claped
