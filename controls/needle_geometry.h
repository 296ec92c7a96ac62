// Where the gain-reduction needle lies: five parallel segments from the inner to
// the outer radius, shifted by sub-pixel amounts so that together they draw a
// needle about two pixels wide without anti-aliasing.
#pragma once

#include "platform/gui/geometry.h"

namespace qv::controls {

struct NeedleSegment {
  CPoint from;
  CPoint to;
};

constexpr int kNeedleSegments = 5;

// Value 0 points at 120 degrees (up and left), value 1 at 60 degrees, counter-
// clockwise from the positive x axis with y up on the screen. Values outside
// 0..1 turn past the ends. Points are truncated toward zero.
//
// `scale` draws the same needle for a surface with that many pixels per panel
// pixel (1.25 for a panel at 125 %): pivot, radii and the shifts are scaled
// first, so the needle keeps its width and is placed to the surface's pixel.
NeedleSegment needleSegment(const CPoint& pivot, double innerRadius, double outerRadius, double value, int segment,
                            double scale = 1.0);

}  // namespace qv::controls
