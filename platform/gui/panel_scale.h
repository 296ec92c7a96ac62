// Panel sizes: the toolkit lays everything out in 100 % coordinates (logical
// pixels); a frame shown at another size draws into device pixels, s times as
// many each way. A size is held as a whole percentage (100, 125, ... 200), so
// that every conversion is exact integer arithmetic.
#pragma once

#include "platform/gui/geometry.h"

namespace qv::gui {

// The sizes a panel can be shown at, smallest first.
inline constexpr int kPanelScales[] = {100, 125, 150, 175, 200};
inline constexpr int kDefaultPanelScale = 100;
inline constexpr int kLargestPanelScale = 200;

inline bool isPanelScale(int percent) {
  for (int p : kPanelScales)
    if (p == percent) return true;
  return false;
}

// Floor division that also rounds negative quotients down (coordinates left of
// or above the window while the mouse is captured).
inline long floorDiv(long a, long b) {
  const long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The device pixel a logical coordinate starts at: round(x * s), halves up.
inline long toDevice(long x, int percent) { return floorDiv(x * percent + 50, 100); }
// Ceiling of x * s: room for a picture x logical pixels long.
inline long deviceExtent(long x, int percent) { return -floorDiv(-x * percent, 100); }
// The logical pixel whose device pixels contain device pixel d: the inverse of
// toDevice, so that a point on a view's device pixels always hits that view.
inline long toLogical(long d, int percent) { return floorDiv(d * 100 + 49, percent); }

inline CRect toDevice(const CRect& r, int percent) {
  return CRect(toDevice(r.left, percent), toDevice(r.top, percent), toDevice(r.right, percent),
               toDevice(r.bottom, percent));
}
inline CPoint toDevice(const CPoint& p, int percent) { return CPoint(toDevice(p.h, percent), toDevice(p.v, percent)); }
inline CPoint toLogical(const CPoint& p, int percent) {
  return CPoint(toLogical(p.h, percent), toLogical(p.v, percent));
}
// The smallest logical rectangle whose device pixels cover device rectangle r.
inline CRect toLogical(const CRect& r, int percent) {
  return CRect(toLogical(r.left, percent), toLogical(r.top, percent), toLogical(r.right - 1, percent) + 1,
               toLogical(r.bottom - 1, percent) + 1);
}

// The panel size nearest to the factor (1.0 = 100 %), within the five sizes.
inline int nearestPanelScale(double factor) {
  int best = kPanelScales[0];
  double bestDistance = 1e300;
  for (int p : kPanelScales) {
    const double d = factor * 100.0 - p;
    const double distance = d < 0 ? -d : d;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = p;
    }
  }
  return best;
}

}  // namespace qv::gui
