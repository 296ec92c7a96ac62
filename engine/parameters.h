// The twelve host parameters: names, display kinds, and the engine values
// derived from a normalised value v (0.0 - 1.0).
#pragma once

namespace qv {

enum ParameterIndex : int {
  kProcess = 0,
  kRatio = 2,
  kTime = 4,
  kCompression = 5,
  kOutput = 6,
  kNumParameters = 12,
};

enum ProcessMode : int { kProcessOff = 0, kProcessClear = 1, kProcessValve = 2 };
constexpr int kNumRatios = 7;

enum class DisplayKind { Blank, ProcessMode, RatioText, TimeNumber, CompressionNumber, OutputNumber };

struct ParameterInfo {
  const char* name;
  DisplayKind display;
};

// Indexed by ParameterIndex. Spare parameters are named " " and show " ".
extern const ParameterInfo kParameterTable[kNumParameters];

// NaN reads as 0.0; everything else is limited to 0.0 - 1.0.
float clampNormalised(float v) noexcept;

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
