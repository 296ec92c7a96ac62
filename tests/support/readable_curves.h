// The ratio curves and the valve stage written out one sample at a time: the
// oracle the reference kernel uses for the shipped vector forms (engine/kernel_impl.h,
// gainPass and outputChannel).
#pragma once

#include <cmath>

#include "engine/valve_constants.h"

namespace qvtest {

// The seven ratio characteristics: gain factor g for an envelope level L > 0.

inline double ratioCurve(int curve, double L) noexcept {
  switch (curve) {
    case 0:  // 1.2:1
      return 0.4 + 0.6 / (1.0 + 0.4 * L);
    case 1:  // 1.5:1
      return 0.2 + 0.8 / (1.0 + 0.4 * L);
    case 2:  // 2:1
      return (0.3 * (0.92 * std::atan(1.2 * L) / 1.2 + 0.08 * L) + 0.7 * (0.9 * L / (1.0 + 0.35 * L) + 0.1 * L)) / L;
    case 3:  // 3:1
      return (0.65 * (0.95 * std::atan(1.2 * L) / 1.2 + 0.05 * L) + 0.35 * (0.05 * L + 0.95 * L / (1.0 + 0.35 * L))) /
             L;
    case 4:  // 4:1
      return (0.97 * std::atan(1.2 * L) / 1.2 + 0.03 * L) / L;
    case 5:  // 6:1
      return (0.5 * (0.982 * std::tanh(L) + 0.018 * L) + 0.5 * (0.982 * std::atan(1.2 * L) / 1.2 + 0.018 * L)) / L;
    default:  // 10:1
      return (0.99 * std::tanh(L) + 0.01 * L) / L;
  }
}

// The "Valve" saturator: unity gain for small signals, arc tangent on the
// positive half-wave (slow approach to ceiling * pi/2), hyperbolic tangent on
// the negative one (fast approach to ceiling / 0.64).
inline double valveStage(double y, const qv::ValveConstants& c) noexcept {
  if (y >= 0.0) return c.ceiling * std::atan(c.slope * y);
  return c.ceiling * std::tanh(-0.64 * c.slope * y) / -0.64;
}

}  // namespace qvtest
