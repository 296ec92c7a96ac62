// The parameters the VST 3 edition publishes: the five panel parameters under
// their VST2 indices, the host's bypass and the gain-reduction reading. Titles,
// steps and texts come from the effect's own parameter table and display code,
// so a host shows exactly what the VST2 edition shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/parameters.h"
#include "plugin/host_parameters.h"

namespace qv::vst3ed {

using qv::kBypassId;
using qv::kGainReductionId;
using qv::PublishedParameter;
using Role = qv::HostParameterRole;

// The parameter table's published parameters in index order, then Bypass and Gain Reduction.
constexpr int kNumPublished = qv::kNumHostParameters;
inline constexpr const auto& kPublished = qv::kHostParameters;

// The row for an id, or null for an id that is not published (spare VST2 indices included).
inline const PublishedParameter* findPublished(uint32_t id) { return qv::findHostParameter(id); }
// "Process", ..., "Bypass", "Gain Reduction".
std::string titleOf(const PublishedParameter& p);
int stepCountOf(const PublishedParameter& p);  // 0: continuous
std::string unitsOf(const PublishedParameter& p);
// Default normalised value: program 0 of the factory bank for the panel parameters.
double defaultOf(const PublishedParameter& p);

// The text the VST2 edition displays for value v ("Valve", "3:1", "5.00"); the
// bypass shows "Off"/"On", the gain reduction its gain in dB.
std::string textOf(const PublishedParameter& p, double v);
// Typed text back to a normalised value on the parameter's steps. Accepts what
// textOf writes (any case, surrounding spaces, an optional unit); numbers out of
// range are limited to it. False for text that is not a value of the parameter.
bool valueOf(const PublishedParameter& p, const std::string& text, double& v);

// Plain values in the parameter's real units (Ratio: the ratio, 1.2 - 10): the
// parameter table's plain <-> normalised mapping (Process and Ratio on their steps).
double toPlain(const PublishedParameter& p, double v);
double toNormalised(const PublishedParameter& p, double plain);

}  // namespace qv::vst3ed
