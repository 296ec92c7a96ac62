// The parameters the CLAP edition publishes: the five panel parameters under
// their VST2 indices, the bypass and the gain-reduction reading. CLAP speaks
// plain values only: Process is its mode 0 - 2 and Ratio the number of its
// ratio 0 - 6 (choices: stepped, one text per value), Time and Compression run
// 0 - 10, Output 0 - 30 dB, the bypass 0 / 1, the gain reduction 0 - 60 dB.
// Texts are the VST2 edition's, through the one parameter face.
#pragma once

#include <cstdint>

#include "engine/parameters.h"
#include "plugin/host_parameters.h"

namespace qv::claped {

using qv::kBypassId;
using qv::kGainReductionId;
using qv::kMaximumGainReduction;  // dB, the needle against its stop
using qv::PublishedParameter;
using Role = qv::HostParameterRole;

constexpr int kNumPublished = qv::kNumHostParameters;
inline constexpr const auto& kPublished = qv::kHostParameters;

// The row for an id; null for an id that is not published (spare VST2 indices included).
inline const PublishedParameter* findPublished(uint32_t id) { return qv::findHostParameter(id); }
// Index of the id in kPublished, -1 when not published.
inline int publishedIndexOf(uint32_t id) { return qv::hostParameterIndexOf(id); }

struct PlainRange {
  double minimum, maximum, defaultValue;
  bool stepped, choices;
};
PlainRange rangeOf(const PublishedParameter& p);
const char* nameOf(const PublishedParameter& p);

// A panel parameter's normalised value as a CLAP plain value and back (limited
// to the range; Process and Ratio to their nearest choice).
double plainFromNormalised(uint32_t id, double v);
double normalisedFromPlain(uint32_t id, double plain);

// The gain reduction in dB (0 - 60) the meter's gain means.
using qv::gainReductionDb;

// Plain value -> display text ("Valve", "3:1", "5.00", "On", "4.5 dB"); false
// for an unknown id or a buffer too small.
bool valueToText(uint32_t id, double plain, char* text, uint32_t capacity);
// Typed text -> plain value on the parameter's steps (what valueToText wrote
// reads back as the same value); false for text that is not a value of it.
bool textToValue(uint32_t id, const char* text, double& plain);

}  // namespace qv::claped
