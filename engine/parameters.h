// The twelve host parameters: one table row per index (name, display, steps,
// the value of a new program, the real units and the LV2 symbol an edition with
// unit-carrying controls publishes), the engine values derived from a normalised
// value v (0.0 - 1.0), and the one face every edition shows them through: plain
// value <-> normalised value, normalised value -> text, text -> value.
#pragma once

namespace qv {

enum ParameterIndex : int {
  kProcess = 0,
  kSpare1 = 1,
  kRatio = 2,
  kSpare3 = 3,
  kTime = 4,
  kCompression = 5,
  kOutput = 6,
  kSpare7 = 7,
  kSpare8 = 8,
  kSpare9 = 9,
  kSpare10 = 10,
  kSpare11 = 11,
  kNumParameters = 12,  // the one count: values per program, per file record, host parameters follow it
};

enum ProcessMode : int { kProcessOff = 0, kProcessClear = 1, kProcessValve = 2 };
constexpr int kNumRatios = 7;

// Spare parameters show " "; Process and Ratio show texts; the other three show
// their real-unit number on the grid of their steps.
enum class DisplayKind { Blank, ProcessMode, RatioText, Number };

struct ParameterInfo {
  ParameterIndex index;
  const char* name;    // as the host sees it; " " for a spare parameter
  DisplayKind display;
  int steps;           // the grid k / steps that the display (and the panel's frames) use; 0: none
  // Normalised value of a newly made program. A new effect starts on factory
  // program 0 ("Current", presets/factory_presets.h) instead: its values are what
  // a host is shown at first.
  float defaultValue;
  // Real units at v = 0.0 and 1.0. Process and the numbers run linearly over the
  // steps between them; Ratio's steps are the ratios of kRatioValues.
  float minimum;
  float maximum;
  const char* label;   // the real value's unit (the VST2 edition shows " " for every parameter)
  // Published by the editions with a parameter list of their own (VST3, LV2):
  // the five that steer the sound. The spare ones live only in the VST2 edition.
  bool published;
  const char* symbol;  // LV2 port symbol of a published parameter; "" otherwise
};

// clang-format off
inline constexpr ParameterInfo kParameterTable[kNumParameters] = {
//  index          name           display                    steps default  min   max    label  published symbol
  { kProcess,     "Process",     DisplayKind::ProcessMode,  2,    1.0f,    0.0f, 2.0f,  "",    true,  "process" },
  { kSpare1,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
  { kRatio,       "Ratio",       DisplayKind::RatioText,    6,    0.0f,    1.2f, 10.0f, ":1",  true,  "ratio" },
  { kSpare3,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
  { kTime,        "Time",        DisplayKind::Number,       20,   0.5f,    0.0f, 10.0f, "",    true,  "time" },
  { kCompression, "Compression", DisplayKind::Number,       40,   0.5f,    0.0f, 10.0f, "",    true,  "compression" },
  { kOutput,      "Output",      DisplayKind::Number,       60,   0.0f,    0.0f, 30.0f, "dB",  true,  "output" },
  { kSpare7,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
  { kSpare8,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
  { kSpare9,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
  { kSpare10,     " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
  { kSpare11,     " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "",    false, "" },
};
// clang-format on

// The ratio of each Ratio step ("1.2:1" is 1.2).
inline constexpr float kRatioValues[kNumRatios] = {1.2f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f, 10.0f};

namespace detail {
constexpr bool rowsInIndexOrder() {
  for (int i = 0; i < kNumParameters; ++i)
    if (kParameterTable[i].index != i) return false;
  return true;
}
constexpr int countPublished() {
  int n = 0;
  for (const ParameterInfo& p : kParameterTable) n += p.published ? 1 : 0;
  return n;
}
constexpr bool publishedHaveADisplay() {
  for (const ParameterInfo& p : kParameterTable)
    if (p.published == (p.display == DisplayKind::Blank)) return false;
  return true;
}
constexpr bool numbersHaveSteps() {
  for (const ParameterInfo& p : kParameterTable)
    if (p.display == DisplayKind::Number && p.steps <= 0) return false;
  return true;
}
}  // namespace detail
static_assert(detail::rowsInIndexOrder(), "row i of the parameter table describes index i");
static_assert(detail::publishedHaveADisplay(), "the published parameters are exactly those with a display");
static_assert(detail::numbersHaveSteps(), "a number is shown on the grid of its steps");
static_assert(kParameterTable[kProcess].steps == kProcessValve, "one Process step per mode");
static_assert(kParameterTable[kRatio].steps == kNumRatios - 1, "one Ratio step per ratio");
static_assert(kRatioValues[0] == kParameterTable[kRatio].minimum &&
                  kRatioValues[kNumRatios - 1] == kParameterTable[kRatio].maximum,
              "the Ratio range spans its ratios");

// The published parameters in index order: Process, Ratio, Time, Compression,
// Output. Every edition's list (VST3 ids, LV2 control ports, the renderer's
// names) is this one.
inline constexpr int kNumPublished = detail::countPublished();
namespace detail {
struct PublishedList {
  ParameterIndex at[kNumPublished];
};
constexpr PublishedList publishedList() {
  PublishedList list{};
  int n = 0;
  for (const ParameterInfo& p : kParameterTable)
    if (p.published) list.at[n++] = p.index;
  return list;
}
}  // namespace detail
inline constexpr detail::PublishedList kPublishedParameters = detail::publishedList();

// NaN reads as 0.0; everything else is limited to 0.0 - 1.0.
float clampNormalised(float v) noexcept;

// The grid step of a (clamped) value: trunc(steps * v + 0.5).
int stepOf(ParameterIndex index, float v) noexcept;

int processModeFrom(float v) noexcept;        // trunc(2v + 0.5)
int ratioIndexFrom(float v) noexcept;         // trunc(6v + 0.5)
double timeConstantFrom(float v) noexcept;    // 0.005 * 100^v, unstepped
double driveTargetFrom(float v) noexcept;     // 0.125 * 1024^(j/40), j = trunc(40 v^0.7071 + 0.5)
double outputGainTargetFrom(float v) noexcept;  // 31.6227...^(k/60), k = trunc(60v + 0.5)

const char* processModeText(int mode) noexcept;  // "Off", "Clear", "Valve"
const char* ratioText(int ratioIndex) noexcept;  // "1.2:1" ... "10:1"

// Writes the display text of parameter `index` into text (at least 16 bytes).
// Time, Compression and Output are shown from the stored value, Process and Ratio
// from their engine values.
void formatParameterDisplay(int index, float storedValue, int processMode, int ratioIndex, char* text) noexcept;

// ---- the parameter face --------------------------------------------------------
// Plain values are the real units a panel shows: Process the mode 0 - 2, Ratio the
// ratio 1.2 - 10, Time and Compression 0 - 10, Output 0 - 30 dB. Every edition,
// the renderer and the panel's read-out use these, so none can show or take a
// value differently from the others. Spare and unknown indices have no plain
// value: 0.0 out, 0.0 in.

// Process and Ratio take only their steps' values; the numbers are continuous.
bool isEnumeration(int index) noexcept;

// Normalised -> plain. Process and Ratio give the value of the step the engine
// takes; the numbers scale linearly (Time 0.35 is 3.5).
double plainFromNormalised(int index, double v) noexcept;
// The plain value the display shows: the numbers too on the step of their grid
// (Output 0.1533 shows 4.5).
double shownPlain(int index, double v) noexcept;
// Plain -> normalised. Process goes to its nearest step, trunc(x + 0.5) (1.2 is
// Clear, 0.5); Ratio to the nearest ratio (the lower one of two equally near);
// the numbers scale linearly. Out of range is limited to it, NaN reads as the minimum.
double normalisedFromPlain(int index, double plain) noexcept;

// The display text of normalised value v, exactly as the VST2 edition shows it
// ("Valve", "3:1", "5.00", " " for a spare index). text holds at least 16 bytes.
void formatValueText(int index, float v, char* text) noexcept;

// Text -> plain value, as typed by a user or given on a command line: a Process
// name in any case ("valve"), a ratio with or without ":1" ("3:1", "3"), a number
// with or without the parameter's unit ("4.5 dB", "4.5"); spaces around any part.
// Numbers are returned as written (out of range and between steps included; the
// caller decides). False for text that is not a value of the parameter.
bool plainFromText(int index, const char* text, double& plain) noexcept;
// Text -> normalised value on the parameter's steps: plainFromText, limited to the
// range, then the nearest step of the display's grid.
bool normalisedFromText(int index, const char* text, double& v) noexcept;
// The normalised value of grid step k: k / steps, as the panel's frames send it.
double stepValue(int index, int k) noexcept;

// The gain-reduction reading the editions publish: the needle shows 1 - meterGain
// limited to 0 - 1, reported as the reduction in dB, 0 (at rest; NaN too) to
// kMaximumGainReduction (the needle against its stop).
constexpr double kMaximumGainReduction = 60.0;
double gainReductionDb(double meterGain) noexcept;

}  // namespace qv
