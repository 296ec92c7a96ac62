// The LV2 edition's ports: audio in and out (one or two of each), the five
// controls in real units, and the gain-reduction meter; how a control value maps
// onto the effect's normalised parameter and back, exactly as the VST2 parameter
// with the same display.
#pragma once

#include "engine/parameters.h"

namespace qv::lv2 {

// The controls: the parameter table's published parameters in index order, by
// their symbols there; range, default display and unit come from the table too.
struct ControlPort {
  const char* symbol;
  ParameterIndex parameter;
};

constexpr int kNumControlPorts = kNumPublished;
namespace detail {
struct ControlPortList {
  ControlPort at[kNumControlPorts];
  constexpr const ControlPort& operator[](int k) const { return at[k]; }
  constexpr const ControlPort* begin() const { return at; }
  constexpr const ControlPort* end() const { return at + kNumControlPorts; }
};
constexpr ControlPortList controlPorts() {
  ControlPortList list{};
  for (int k = 0; k < kNumControlPorts; ++k)
    list.at[k] = {kParameterTable[kPublishedParameters.at[k]].symbol, kPublishedParameters.at[k]};
  return list;
}
}  // namespace detail
inline constexpr detail::ControlPortList kControlPorts = detail::controlPorts();

// Port order: audio inputs, audio outputs, the controls above, the meter.
struct PortLayout {
  int channels;  // 1 (mono) or 2 (stereo)
  constexpr int audioIn(int channel) const { return channel; }
  constexpr int audioOut(int channel) const { return channels + channel; }
  constexpr int control(int k) const { return 2 * channels + k; }
  constexpr int meter() const { return 2 * channels + kNumControlPorts; }
  constexpr int count() const { return meter() + 1; }
  // The control row of a port index, or -1 for an audio or the meter port.
  constexpr int controlAt(int port) const {
    return (port >= control(0) && port < control(kNumControlPorts)) ? port - control(0) : -1;
  }
};

// Only the scale points are values of their own (Process, Ratio): qv::isEnumeration.
// The LV2 unit (local name in the units namespace, "db") of the parameter's
// label, or null when it has none LV2 knows.
const char* lv2Unit(ParameterIndex parameter) noexcept;

// Real-unit range of a control (Process 0 - 2, Ratio 1.2 - 10, Output 0 - 30 ...).
float portMinimum(ParameterIndex parameter) noexcept;
float portMaximum(ParameterIndex parameter) noexcept;
// The value of Ratio step i ("1.2:1" is 1.2) and Process mode m (m itself).
float ratioValue(int ratioIndex) noexcept;

// Control value -> normalised value (any thread, also the audio thread): the
// parameter table's plain -> normalised mapping (qv::normalisedFromPlain):
// enumerations go to the nearest point; numbers are limited to their range and
// scaled linearly; NaN reads as the minimum.
float normalisedFromPort(ParameterIndex parameter, float value) noexcept;
// Normalised value -> control value. Process, Ratio and Output give the point or
// step the engine takes (the value they show); Time and Compression the float that
// maps back to exactly v whenever one exists (so a program written as control
// values recalls the same normalised values).
float portFromNormalised(ParameterIndex parameter, float v) noexcept;

// The meter: the gain_reduction port reports the parameter face's reading in dB,
// 0 (no reduction) to kMaximumGainReduction (the needle against its stop).
constexpr float kMaximumGainReduction = float(qv::kMaximumGainReduction);
inline float gainReductionDb(double meterGain) noexcept { return static_cast<float>(qv::gainReductionDb(meterGain)); }

}  // namespace qv::lv2
