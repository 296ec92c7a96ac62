// Points and rectangles in panel pixels: h grows to the right, v downwards.
// A rectangle includes left/top and excludes right/bottom for drawing; the
// containment test pointInside follows that, while the preset-bar halves use
// their own edge-inclusive test.
#pragma once

#include <algorithm>

struct CPoint {
  long h = 0;
  long v = 0;

  CPoint() = default;
  CPoint(long h, long v) : h(h), v(v) {}

  CPoint& offset(long dh, long dv) {
    h += dh;
    v += dv;
    return *this;
  }
  bool operator==(const CPoint& o) const { return h == o.h && v == o.v; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CRect {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;

  CRect() = default;
  CRect(long left, long top, long right, long bottom) : left(left), top(top), right(right), bottom(bottom) {}

  long width() const { return right - left; }
  long height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }

  CRect& offset(long dh, long dv) {
    left += dh;
    right += dh;
    top += dv;
    bottom += dv;
    return *this;
  }
  // Moves the rectangle so that its top-left corner is (h, v), keeping the size.
  CRect& moveTo(long h, long v) { return offset(h - left, v - top); }

  bool pointInside(const CPoint& p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }
  bool rectOverlap(const CRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  CRect& bound(const CRect& o) {
    left = std::max(left, o.left);
    top = std::max(top, o.top);
    right = std::min(right, o.right);
    bottom = std::min(bottom, o.bottom);
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return *this;
  }
  CRect& unite(const CRect& o) {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return *this = o;
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
    return *this;
  }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};
