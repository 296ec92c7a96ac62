// The twelve host parameters: one table row per index (name, display, steps,
// the value of a new program, and the real units an edition with unit-carrying
// controls publishes), and the engine values derived from a normalised value v
// (0.0 - 1.0).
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
};

// clang-format off
inline constexpr ParameterInfo kParameterTable[kNumParameters] = {
//  index          name           display                    steps default  min   max    label
  { kProcess,     "Process",     DisplayKind::ProcessMode,  2,    1.0f,    0.0f, 2.0f,  "" },
  { kSpare1,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
  { kRatio,       "Ratio",       DisplayKind::RatioText,    6,    0.0f,    1.2f, 10.0f, ":1" },
  { kSpare3,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
  { kTime,        "Time",        DisplayKind::Number,       20,   0.5f,    0.0f, 10.0f, "" },
  { kCompression, "Compression", DisplayKind::Number,       40,   0.5f,    0.0f, 10.0f, "" },
  { kOutput,      "Output",      DisplayKind::Number,       60,   0.0f,    0.0f, 30.0f, "dB" },
  { kSpare7,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
  { kSpare8,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
  { kSpare9,      " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
  { kSpare10,     " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
  { kSpare11,     " ",           DisplayKind::Blank,        0,    0.0f,    0.0f, 1.0f,  "" },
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
constexpr bool numbersHaveSteps() {
  for (const ParameterInfo& p : kParameterTable)
    if (p.display == DisplayKind::Number && p.steps <= 0) return false;
  return true;
}
}  // namespace detail
static_assert(detail::rowsInIndexOrder(), "row i of the parameter table describes index i");
static_assert(detail::numbersHaveSteps(), "a number is shown on the grid of its steps");
static_assert(kParameterTable[kProcess].steps == kProcessValve, "one Process step per mode");
static_assert(kParameterTable[kRatio].steps == kNumRatios - 1, "one Ratio step per ratio");
static_assert(kRatioValues[0] == kParameterTable[kRatio].minimum &&
                  kRatioValues[kNumRatios - 1] == kParameterTable[kRatio].maximum,
              "the Ratio range spans its ratios");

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

}  // namespace qv
