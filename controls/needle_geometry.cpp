/*
 * Computes the end points of one needle segment from the meter value by plain trigonometry.
 */
#include "controls/needle_geometry.h"

#include <cmath>

namespace qv::controls {
namespace {
// Sub-pixel shifts (dx, dy) of the five segments, in drawing order.
constexpr double kShift[kNeedleSegments][2] = {{1.0, 0.0}, {0.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.5, 0.5}};
constexpr double kPi = 3.14159265358979323846;
}  // namespace

NeedleSegment needleSegment(const CPoint& pivot, double innerRadius, double outerRadius, double value, int segment,
                            double scale) {
  // Linear in the value: 0.5 gives 90 degrees, straight up.
  const double theta = 2.0 * kPi / 3.0 - value * kPi / 3.0;
  const double cs = std::cos(theta), sn = std::sin(theta);
  // An index out of range takes the nearest segment instead of reading past the table.
  const int s = segment < 0 ? 0 : (segment >= kNeedleSegments ? kNeedleSegments - 1 : segment);
  const double dx = kShift[s][0] * scale, dy = kShift[s][1] * scale;
  const double h = double(pivot.h) * scale, v = double(pivot.v) * scale;
  auto at = [&](double r) {
    // Scaling comes before truncation: v = 50 and r = 20 at scale 1.25, pointing straight up
    // unshifted, give 37.5 and so 37.
    return CPoint(long(std::trunc(h + dx + r * scale * cs)), long(std::trunc(v + dy - r * scale * sn)));
  };
  return NeedleSegment{at(innerRadius), at(outerRadius)};
}

}  // namespace qv::controls
