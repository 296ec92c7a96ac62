// The constants of the "Valve" saturator per ratio. The kernel's output pass
// (engine/kernel_impl.h, outputChannel) applies the stage to whole vectors.
#pragma once

namespace qv {

struct ValveConstants {
  double ceiling;
  double slope;  // 1 / ceiling
};

// Indexed by ratio index 0 - 6.
inline constexpr ValveConstants kValveTable[7] = {
    // ceiling            slope
    {32.0 * 0.7, 0.03125 / 0.7},
    {22.6272 * 0.7, 0.044194597652382976 / 0.7},
    {16.0 * 0.5, 0.0625 / 0.5},
    {11.3136 * 0.5, 0.08838919530476595 / 0.5},
    {8.0 * 0.5, 0.125 / 0.5},
    {5.64 * 0.5, 0.1773049645390071 / 0.5},
    {4.0 * 0.7, 0.25 / 0.7},
};

}  // namespace qv
