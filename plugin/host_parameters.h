// What the editions built on the effect core publish to their hosts: the five
// panel parameters under their VST2 indices (steps, ranges and texts from the
// parameter table), then the bypass and the gain-reduction reading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/parameters.h"

namespace qv {

constexpr uint32_t kBypassId = 100;
constexpr uint32_t kGainReductionId = 101;

enum class HostParameterRole { Panel, Bypass, GainReduction };

struct PublishedParameter {
  uint32_t id;  // the VST2 index for the panel parameters
  HostParameterRole role;
};

constexpr int kNumHostParameters = kNumPublished + 2;
namespace detail {
constexpr std::array<PublishedParameter, kNumHostParameters> hostParameterList() {
  std::array<PublishedParameter, kNumHostParameters> list{};
  int n = 0;
  for (ParameterIndex index : kPublishedParameters.at)
    list[n++] = {static_cast<uint32_t>(index), HostParameterRole::Panel};
  list[n++] = {kBypassId, HostParameterRole::Bypass};
  list[n++] = {kGainReductionId, HostParameterRole::GainReduction};
  return list;
}
}  // namespace detail
inline constexpr std::array<PublishedParameter, kNumHostParameters> kHostParameters = detail::hostParameterList();

// Index of the id in kHostParameters, -1 when not published (spare VST2 indices included).
inline int hostParameterIndexOf(uint32_t id) {
  for (int i = 0; i < kNumHostParameters; ++i)
    if (kHostParameters[std::size_t(i)].id == id) return i;
  return -1;
}
// The row for an id; null when not published.
inline const PublishedParameter* findHostParameter(uint32_t id) {
  const int i = hostParameterIndexOf(id);
  return i < 0 ? nullptr : &kHostParameters[std::size_t(i)];
}
// "Process", ..., "Bypass", "Gain Reduction".
inline const char* hostParameterName(const PublishedParameter& p) {
  switch (p.role) {
    case HostParameterRole::Bypass: return "Bypass";
    case HostParameterRole::GainReduction: return "Gain Reduction";
    default: return kParameterTable[p.id].name;
  }
}

}  // namespace qv
