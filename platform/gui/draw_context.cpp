/*
 * Implements the drawing primitives on a pixel surface. Each one takes logical coordinates, maps
 * them through toSurface, cuts the result to the clip rectangle and only then writes pixels. The
 * clip is held in surface pixels and never reaches past the surface, which the direct row writes
 * in blit rely on. The offscreen context is the same machinery on a surface of its own, which is
 * copied to another context through blit.
 */
#include "platform/gui/draw_context.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/font.h"
#include "platform/gui/panel_scale.h"

using qv::gui::toDevice;

CDrawContext::CDrawContext(PixelSurface* surface, int scalePercent)
    : surface(surface), scalePercent(scalePercent > 0 ? scalePercent : 100) {
  // The clip starts as the whole surface, so a context can draw without setting one first.
  resetClipRect();
}

CRect CDrawContext::toSurface(const CRect& rect) const {
  CRect r = rect;
  r.offset(offset.h, offset.v);
  return scalePercent == 100 ? r : toDevice(r, scalePercent);
}

CPoint CDrawContext::toSurface(const CPoint& point) const {
  const CPoint p(point.h + offset.h, point.v + offset.v);
  return scalePercent == 100 ? p : toDevice(p, scalePercent);
}

void CDrawContext::resetClipRect() { clipRect = surface ? surface->bounds() : CRect(); }

void CDrawContext::setClipRect(const CRect& clip) {
  clipRect = toSurface(clip);
  if (surface) clipRect.bound(surface->bounds());
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
  // Undoes toSurface in reverse order: first the panel size, then the offset.
  clip = scalePercent == 100 ? clipRect : qv::gui::toLogical(clipRect, scalePercent);
  clip.offset(-offset.h, -offset.v);
  return clip;
}

// Does not test the surface for null; lineTo does that before it calls here.
void CDrawContext::plot(long h, long v, CColor color) {
  if (h < clipRect.left || h >= clipRect.right || v < clipRect.top || v >= clipRect.bottom) return;
  surface->setPixel(h, v, color);
}

void CDrawContext::moveTo(const CPoint& point) { penLoc = point; }

void CDrawContext::lineTo(const CPoint& point) {
  if (surface) {
    // Bresenham from the pen to the end point, the end point itself left out.
    // At other sizes the end points move to their surface pixels and the pen
    // grows with the panel.
    const CPoint from = toSurface(penLoc), to = toSurface(point);
    long h0 = from.h, v0 = from.v;
    const long h1 = to.h, v1 = to.v;
    // At least one pixel, so a thin line cannot vanish at a small panel size.
    const long penWidth = scalePercent == 100 ? lineWidth : std::max(1L, toDevice(lineWidth, scalePercent));
    // The pen's first pixel: half its width up and left of the point, in logical pixels.
    const long penStart = scalePercent == 100 ? lineWidth / 2 : -toDevice(-(lineWidth / 2), scalePercent);
    const long dashLength = scalePercent == 100 ? 3 : std::max(1L, toDevice(3, scalePercent));
    const long dh = std::labs(h1 - h0), dv = -std::labs(v1 - v0);
    const long sh = h0 < h1 ? 1 : -1, sv = v0 < v1 ? 1 : -1;
    // Bresenham's error term decides which axis steps next. From (0, 0) to (3, 1), dh is 3, dv is
    // -1 and err starts at 2; the loop plots (0, 0), (1, 0) and (2, 1) and stops on reaching (3,
    // 1).
    long err = dh + dv;
    long step = 0;
    while (h0 != h1 || v0 != v1) {
      // At 100 % a dashed line has pixels 0 to 2 on, 3 to 5 off, 6 to 8 on. The count starts again
      // with each lineTo.
      const bool on = lineStyle == kLineSolid || (step++ / dashLength) % 2 == 0;
      if (on) {
        for (long i = 0; i < penWidth; ++i)
          for (long j = 0; j < penWidth; ++j) plot(h0 + i - penStart, v0 + j - penStart, frameColor);
      }
      const long e2 = 2 * err;
      if (e2 >= dv) {
        err += dv;
        h0 += sh;
      }
      if (e2 <= dh) {
        err += dh;
        v0 += sv;
      }
    }
  }
  // The pen is kept in logical coordinates and moves even without a surface, so rounding to
  // surface pixels does not add up over a chain of lines.
  penLoc = point;
}

void CDrawContext::fillRect(const CRect& rect) {
  if (!surface) return;
  CRect r = toSurface(rect);
  r.bound(clipRect);
  surface->fill(r, fillColor);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
  if (!surface || rect.isEmpty()) return;
  // The fill goes first because it covers the whole rectangle; the edges, which lie inside it, are
  // then painted over it.
  if (style != kDrawStroked) fillRect(rect);
  if (style == kDrawFilled) return;
  const CRect r = toSurface(rect);
  const long penWidth = scalePercent == 100 ? lineWidth : std::max(1L, toDevice(lineWidth, scalePercent));
  const CRect saved = clipRect;
  const CRect edges[4] = {CRect(r.left, r.top, r.right, r.top + penWidth),
                          CRect(r.left, r.bottom - penWidth, r.right, r.bottom),
                          CRect(r.left, r.top, r.left + penWidth, r.bottom),
                          CRect(r.right - penWidth, r.top, r.right, r.bottom)};
  for (CRect e : edges) {
    e.bound(saved);
    surface->fill(e, frameColor);
  }
}

void CDrawContext::setFont(CFont newFont, const long size, long /*style*/) {
  font = newFont;
  fontSize = size > 0 ? size : qv::gui::fontPixelSize(newFont);
}

long CDrawContext::getStringWidth(const char* text) { return qv::gui::textWidth(text, fontSize); }

void CDrawContext::drawString(const char* text, const CRect& rect, short opaque, CHoriTxtAlign align) {
  if (!surface || !text) return;
  if (opaque) fillRect(rect);
  // Drawn at the panel's size, not enlarged: the glyphs are rendered for it.
  const CRect area = toSurface(rect);
  // The em height scales as a float: size 11 at 125 % is drawn at 13.75 pixels.
  qv::gui::drawText(*surface, text, area, clipRect, float(fontSize) * float(scalePercent) / 100.0f, fontColor,
                    align);
}

void CDrawContext::blit(const PixelSurface& source, const CRect& destination, const CPoint& sourceOffset,
                        bool transparent, uint32_t key) {
  if (!surface) return;
  const CRect dest = toSurface(destination);
  CRect visible = dest;
  visible.bound(clipRect);
  for (long v = visible.top; v < visible.bottom; ++v) {
    // Counted from the uncut destination, so clipping hides part of the picture without shifting
    // it: with the top at 10 and the clip starting at 15, the first row copied is sourceOffset.v +
    // 5.
    const long sv = sourceOffset.v + (v - dest.top);
    if (sv < 0 || sv >= source.getHeight()) continue;
    const uint32_t* from = source.row(sv);
    uint32_t* to = surface->row(v);
    for (long h = visible.left; h < visible.right; ++h) {
      const long sh = sourceOffset.h + (h - dest.left);
      if (sh < 0 || sh >= source.getWidth()) continue;
      // The top byte is dropped from both the pixel and the key, so it never affects the match.
      const uint32_t p = from[sh] & 0xffffffu;
      if (transparent && p == (key & 0xffffffu)) continue;
      to[h] = p;
    }
  }
}

COffscreenContext::COffscreenContext(long width, long height, const CColor backgroundColor, int scalePercent)
    : CDrawContext(nullptr, scalePercent),
      width(width),
      height(height),
      own(toDevice(width, getScalePercent()), toDevice(height, getScalePercent()), backgroundColor) {
  // The base is built before the own surface exists, so it starts with null and an empty clip;
  // both are set here once the surface is there.
  surface = own.isValid() ? &own : nullptr;
  resetClipRect();
}

void COffscreenContext::copyFrom(CDrawContext* destination, CRect destRect, CPoint sourceOffset) {
  if (!destination || !surface) return;
  // blit expects the offset in source pixels, so it is scaled here, while destRect is scaled by
  // the destination. Pixels are copied one to one, so both contexts need the same panel size for
  // the areas to match.
  destination->blit(own, destRect, toDevice(sourceOffset, scalePercent), false, 0);
}
