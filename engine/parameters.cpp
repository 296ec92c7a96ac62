/*
 * Converts parameter values between four forms: normalised 0 to 1, whole step, plain value and
 * display text. Ranges, step counts and display kinds come from kParameterTable, so conversions in
 * both directions share one definition. The first functions turn a normalised value into a mode,
 * index, time constant or gain; the later ones check the index first and serve display and text
 * entry. Typed text passes through plainFromText and, for enumerations, normalisedFromPlain,
 * before stepValue places it on a step.
 */
#include "engine/parameters.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/clamp01.h"

namespace qv {

namespace {
// trunc(x + 0.5) of a non-negative x: halves round up.
int roundHalfUp(double x) noexcept { return static_cast<int>(x + 0.5); }
}  // namespace

float clampNormalised(float v) noexcept {
  return clamp01(v);
}

// Expects a valid index and v already within 0 to 1, since neither is checked here and the
// rounding holds only for non-negative input. With 4 steps, v = 0.375 gives 1.5 and rounds up to
// step 2.
int stepOf(ParameterIndex index, float v) noexcept {
  return roundHalfUp(kParameterTable[index].steps * static_cast<double>(v));
}

int processModeFrom(float v) noexcept { return stepOf(kProcess, v); }

int ratioIndexFrom(float v) noexcept { return stepOf(kRatio, v); }

// Exponential and without steps: 0.005 at v = 0, 0.05 at 0.5 and 0.5 at 1.
double timeConstantFrom(float v) noexcept { return std::pow(100.0, static_cast<double>(v)) * 0.005; }

double driveTargetFrom(float v) noexcept {
  // The drive's steps crowd toward the low end of the knob: j follows v^0.7071.
  const double steps = kParameterTable[kCompression].steps;
  // At v = 0.5 the power is about 0.61, so the lower half of the knob covers some 61% of the
  // steps. The result runs from 0.125 at j = 0 to 128 at the last step.
  const int j = roundHalfUp(steps * std::pow(static_cast<double>(v), 0.7071));
  return 0.125 * std::pow(1024.0, j / steps);
}

double outputGainTargetFrom(float v) noexcept {
  const int k = stepOf(kOutput, v);
  // The base is 10^1.5, so the gain runs from 1 to about 31.6, or 0 to +30 dB, in equal dB steps.
  // The cast keeps k / steps from being an integer division.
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
  // An index outside the table takes the first or last text instead of reading past the array.
  if (ratioIndex < 0) ratioIndex = 0;
  if (ratioIndex >= kNumRatios) ratioIndex = kNumRatios - 1;
  return kTexts[ratioIndex];
}

// The buffer must hold at least 16 characters, the bound given to snprintf. Only numbers use v;
// mode and ratio texts come from the separate arguments, so the caller must keep those in step
// with v. An unknown index writes a single space.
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
    case DisplayKind::Number:
    {
      // min + k (max - min) / steps: every shown number is a multiple of 0.25,
      // exact in binary, so two decimals print it exactly. Written from whole
      // hundredths, so the separator is "." whatever numeric locale the host set.
      const double x = shownPlain(index, v) * 100.0 + 0.5;
      // Limited before the cast, because converting a negative or oversized double to unsigned is
      // undefined. For 4.25, x is 425.5, which truncates to 425 and prints as "4.25".
      const unsigned hundredths = x <= 0.0 ? 0u : x >= 99999.0 ? 99999u : static_cast<unsigned>(x);
      std::snprintf(text, 16, "%u.%02u", hundredths / 100u, hundredths % 100u);
      break;
    }
    case DisplayKind::Blank:
      std::strcpy(text, " ");
      break;
  }
}

// ---- the parameter face --------------------------------------------------------

namespace {

bool isKnown(int index) noexcept { return index >= 0 && index < kNumParameters; }

bool isNumber(int index) noexcept { return isKnown(index) && kParameterTable[index].display == DisplayKind::Number; }

// The text between leading and trailing spaces.
struct Span {
  const char* begin;
  const char* end;
  bool empty() const { return begin == end; }
  size_t size() const { return static_cast<size_t>(end - begin); }
};

// The span points into the caller's text, so it is valid only as long as that text. Text of
// nothing but spaces gives an empty span.
Span trimmed(const char* text) noexcept {
  Span s{text, text + std::strlen(text)};
  while (!s.empty() && std::isspace(static_cast<unsigned char>(*s.begin))) ++s.begin;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.end[-1]))) --s.end;
  return s;
}

bool equalsIgnoringCase(Span s, const char* word) noexcept {
  const size_t n = std::strlen(word);
  // A span has no terminator of its own, so equal lengths are required before characters are
  // compared.
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s.begin[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

// Without a trailing unit (any case), trimmed again: "3 :1" -> "3", "4.5 dB" -> "4.5".
Span withoutUnit(Span s, const char* unit) noexcept {
  const size_t n = std::strlen(unit);
  // The strict size test leaves text that is only the unit whole, so it fails later as a number
  // instead of becoming empty.
  if (n > 0 && s.size() > n && equalsIgnoringCase(Span{s.end - n, s.end}, unit)) {
    s.end -= n;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.end[-1]))) --s.end;
  }
  return s;
}

// A finite decimal number ("4.5", "-3", "+2.25", "1e1") and nothing else, with "."
// as the separator whatever numeric locale the host set.
bool parseNumber(Span s, double& x) noexcept {
  if (!s.empty() && *s.begin == '+') {
    ++s.begin;  // from_chars takes a minus sign only
    // Without this test "+-3" would lose its plus and be accepted as -3.
    if (!s.empty() && (*s.begin == '+' || *s.begin == '-')) return false;
  }
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(s.begin, s.end, value, std::chars_format::general);
  // The end check refuses trailing characters, as in "4.5x", and isfinite refuses "inf" and "nan",
  // which from_chars accepts. On failure x keeps its old value.
  if (r.ec != std::errc() || r.ptr != s.end || !std::isfinite(value)) return false;
  x = value;
  return true;
}

// NaN fails both comparisons and passes through, so callers must deal with it first.
double limited(double x, double minimum, double maximum) noexcept {
  return x < minimum ? minimum : x > maximum ? maximum : x;
}

}  // namespace

bool isEnumeration(int index) noexcept {
  return isKnown(index) && (kParameterTable[index].display == DisplayKind::ProcessMode ||
                            kParameterTable[index].display == DisplayKind::RatioText);
}

double plainFromNormalised(int index, double v) noexcept {
  if (!isKnown(index)) return 0.0;
  const ParameterInfo& p = kParameterTable[index];
  const float f = clampNormalised(static_cast<float>(v));
  switch (p.display) {
    case DisplayKind::ProcessMode:
      return processModeFrom(f);
    case DisplayKind::RatioText:
      return kRatioValues[ratioIndexFrom(f)];
    case DisplayKind::Number:
      // Works from the double v, not the float f, and stays continuous; shownPlain is the stepped
      // counterpart.
      return p.minimum + limited(std::isnan(v) ? 0.0 : v, 0.0, 1.0) * (p.maximum - p.minimum);
    case DisplayKind::Blank:
      break;
  }
  return 0.0;
}

// With a range of 0 to 10 and 40 steps, v = 0.43 gives 17.2, so step 17 and a shown value of 4.25.
double shownPlain(int index, double v) noexcept {
  if (!isNumber(index)) return plainFromNormalised(index, v);
  const ParameterInfo& p = kParameterTable[index];
  const double range = static_cast<double>(p.maximum) - p.minimum;
  return p.minimum + stepOf(p.index, clampNormalised(static_cast<float>(v))) * range / p.steps;
}

double normalisedFromPlain(int index, double plain) noexcept {
  if (!isKnown(index) || std::isnan(plain)) return 0.0;
  const ParameterInfo& p = kParameterTable[index];
  switch (p.display) {
    case DisplayKind::ProcessMode: {
      const double x = limited(plain, p.minimum, p.maximum) - p.minimum;
      // Limiting has made x non-negative, so adding 0.5 and truncating rounds to the nearest step.
      return stepValue(index, static_cast<int>(x * p.steps / (p.maximum - p.minimum) + 0.5));
    }
    case DisplayKind::RatioText: {
      // Limited first, so an infinite ratio is the largest, not the first.
      const double x = limited(plain, p.minimum, p.maximum);
      int nearest = 0;
      // The strict comparison keeps the earlier ratio when two are equally near.
      for (int r = 1; r < kNumRatios; ++r)
        if (std::fabs(x - kRatioValues[r]) < std::fabs(x - kRatioValues[nearest])) nearest = r;
      return stepValue(index, nearest);
    }
    case DisplayKind::Number:
      return limited((plain - p.minimum) / (static_cast<double>(p.maximum) - p.minimum), 0.0, 1.0);
    case DisplayKind::Blank:
      break;
  }
  return 0.0;
}

// Mode and ratio are both derived from the same clamped value, which keeps the text consistent
// with v.
void formatValueText(int index, float v, char* text) noexcept {
  const float f = clampNormalised(v);
  formatParameterDisplay(index, f, processModeFrom(f), ratioIndexFrom(f), text);
}

// Leaves plain untouched when it returns false. Numbers are returned as typed, even outside the
// parameter's range; normalisedFromText does the limiting.
bool plainFromText(int index, const char* text, double& plain) noexcept {
  if (!isKnown(index) || !text) return false;
  const ParameterInfo& p = kParameterTable[index];
  const Span s = trimmed(text);
  switch (p.display) {
    case DisplayKind::ProcessMode:
      for (int mode = kProcessOff; mode <= kProcessValve; ++mode)
        if (equalsIgnoringCase(s, processModeText(mode))) return plain = mode, true;
      return false;
    case DisplayKind::RatioText: {
      const Span ratio = withoutUnit(s, p.label);
      const size_t unit = std::strlen(p.label);
      for (int r = 0; r < kNumRatios; ++r) {
        // The ratio's own text without its unit: "3" of "3:1".
        const char* own = ratioText(r);
        // Equal lengths make this a full match, so "1" does not pass for "1.2" and "3.0" is
        // refused.
        if (ratio.size() == std::strlen(own) - unit && std::strncmp(ratio.begin, own, ratio.size()) == 0)
          return plain = kRatioValues[r], true;
      }
      return false;
    }
    case DisplayKind::Number:
      return parseNumber(withoutUnit(s, p.label), plain);
    case DisplayKind::Blank:
      break;
  }
  return false;
}

bool normalisedFromText(int index, const char* text, double& v) noexcept {
  double plain = 0.0;
  if (!plainFromText(index, text, plain)) return false;
  if (isEnumeration(index)) {
    v = normalisedFromPlain(index, plain);
    return true;
  }
  // A number goes to the nearest step the display shows.
  const ParameterInfo& p = kParameterTable[index];
  const double x = (limited(plain, p.minimum, p.maximum) - p.minimum) / (static_cast<double>(p.maximum) - p.minimum);
  // With a range of 0 to 10 and 40 steps, typing "4.3" gives x = 0.43, step 17 and v = 0.425,
  // which is displayed as 4.25.
  v = stepValue(index, static_cast<int>(x * p.steps + 0.5));
  return true;
}

// The steps test prevents a division by zero; k itself is not limited, so callers pass one within
// 0 to steps.
double stepValue(int index, int k) noexcept {
  if (!isKnown(index) || kParameterTable[index].steps <= 0) return 0.0;
  return static_cast<double>(k) / kParameterTable[index].steps;
}

namespace {
// The gain at which the reduction reaches its maximum; a maximum of 20 dB would make it 0.1.
const double kPinnedGain = std::pow(10.0, -kMaximumGainReduction / 20.0);
}  // namespace

double gainReductionDb(double meterGain) noexcept {
  if (!(meterGain < 1.0)) return 0.0;  // NaN included: the needle rests
  // Catches zero and negative gains too, so log10 below sees only positive values. A gain of 0.5
  // reads about 6.02 dB, if the maximum allows it.
  if (meterGain <= kPinnedGain) return kMaximumGainReduction;
  return -20.0 * std::log10(meterGain);
}

}  // namespace qv
