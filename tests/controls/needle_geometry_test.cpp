#include "controls/needle_geometry.h"

#include <gtest/gtest.h>

namespace {

using qv::controls::needleSegment;

// The editor's meter: pivot (200, 155), radii 3 and 86.
const CPoint kPivot(200, 155);
constexpr double kInner = 3.0;
constexpr double kOuter = 86.0;

struct SegmentCase {
  double value;
  int segment;  // shifts (1,0), (0,0), (1,1), (0,1), (0.5,0.5)
  CPoint from;
  CPoint to;
};

class NeedleSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(NeedleSegments, EndPointsAreTruncatedPolarPoints) {
  const SegmentCase& c = GetParam();
  const qv::controls::NeedleSegment s = needleSegment(kPivot, kInner, kOuter, c.value, c.segment);
  EXPECT_EQ(s.from, c.from) << "from " << s.from.h << "," << s.from.v;
  EXPECT_EQ(s.to, c.to) << "to " << s.to.h << "," << s.to.v;
}

INSTANTIATE_TEST_SUITE_P(RestVerticalAndEnd, NeedleSegments,
                         ::testing::Values(
                             // value 0: rest at the left, 120 degrees
                             SegmentCase{0.0, 0, {199, 152}, {158, 80}}, SegmentCase{0.0, 1, {198, 152}, {157, 80}},
                             SegmentCase{0.0, 2, {199, 153}, {158, 81}}, SegmentCase{0.0, 3, {198, 153}, {157, 81}},
                             SegmentCase{0.0, 4, {199, 152}, {157, 81}},
                             // value 0.5: straight up, the column h = 200 from 152 to 69
                             SegmentCase{0.5, 1, {200, 152}, {200, 69}},
                             // value 1: right end, 60 degrees
                             SegmentCase{1.0, 1, {201, 152}, {243, 80}}));

TEST(NeedleGeometry, ValuesOutsideTheRangeTurnPastTheEnds) {
  // -0.5 is 150 degrees: further left and lower than the rest position.
  const qv::controls::NeedleSegment below = needleSegment(kPivot, kInner, kOuter, -0.5, 1);
  const qv::controls::NeedleSegment rest = needleSegment(kPivot, kInner, kOuter, 0.0, 1);
  EXPECT_LT(below.to.h, rest.to.h);
  EXPECT_GT(below.to.v, rest.to.v);
  const qv::controls::NeedleSegment above = needleSegment(kPivot, kInner, kOuter, 1.5, 1);
  EXPECT_EQ(above.to, CPoint(274, 112));  // 30 degrees: 200 + 86 cos 30, 155 - 86 sin 30
}

}  // namespace
