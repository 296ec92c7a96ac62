// The one limit for normalised values: NaN reads as 0, everything else is held
// to 0 - 1.
#pragma once

#include <cmath>

namespace qv {

template <typename T>
constexpr T clamp01(T v) noexcept {
  return std::isnan(v) ? T(0) : v < T(0) ? T(0) : v > T(1) ? T(1) : v;
}

}  // namespace qv
