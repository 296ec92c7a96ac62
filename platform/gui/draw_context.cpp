#include "platform/gui/draw_context.h"

#include <cstdlib>

#include "platform/gui/font.h"

CDrawContext::CDrawContext(PixelSurface* surface) : surface(surface) { resetClipRect(); }

void CDrawContext::resetClipRect() { clipRect = surface ? surface->bounds() : CRect(); }

void CDrawContext::setClipRect(const CRect& clip) {
  clipRect = clip;
  clipRect.offset(offset.h, offset.v);
  if (surface) clipRect.bound(surface->bounds());
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
  clip = clipRect;
  clip.offset(-offset.h, -offset.v);
  return clip;
}

void CDrawContext::plot(long h, long v, CColor color) {
  if (h < clipRect.left || h >= clipRect.right || v < clipRect.top || v >= clipRect.bottom) return;
  surface->setPixel(h, v, color);
}

void CDrawContext::moveTo(const CPoint& point) { penLoc = point; }

void CDrawContext::lineTo(const CPoint& point) {
  if (surface) {
    // Bresenham from the pen to the end point, the end point itself left out.
    long h0 = penLoc.h + offset.h, v0 = penLoc.v + offset.v;
    const long h1 = point.h + offset.h, v1 = point.v + offset.v;
    const long dh = std::labs(h1 - h0), dv = -std::labs(v1 - v0);
    const long sh = h0 < h1 ? 1 : -1, sv = v0 < v1 ? 1 : -1;
    long err = dh + dv;
    long step = 0;
    while (h0 != h1 || v0 != v1) {
      const bool on = lineStyle == kLineSolid || (step++ / 3) % 2 == 0;
      if (on) {
        for (long i = 0; i < lineWidth; ++i)
          for (long j = 0; j < lineWidth; ++j) plot(h0 + i - lineWidth / 2, v0 + j - lineWidth / 2, frameColor);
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
  penLoc = point;
}

void CDrawContext::fillRect(const CRect& rect) {
  if (!surface) return;
  CRect r = rect;
  r.offset(offset.h, offset.v);
  r.bound(clipRect);
  surface->fill(r, fillColor);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
  if (!surface || rect.isEmpty()) return;
  if (style != kDrawStroked) fillRect(rect);
  if (style == kDrawFilled) return;
  CRect r = rect;
  r.offset(offset.h, offset.v);
  const CRect saved = clipRect;
  const CRect edges[4] = {CRect(r.left, r.top, r.right, r.top + lineWidth),
                          CRect(r.left, r.bottom - lineWidth, r.right, r.bottom),
                          CRect(r.left, r.top, r.left + lineWidth, r.bottom),
                          CRect(r.right - lineWidth, r.top, r.right, r.bottom)};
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
  CRect area = rect;
  area.offset(offset.h, offset.v);
  qv::gui::drawText(*surface, text, area, clipRect, fontSize, fontColor, align);
}

void CDrawContext::blit(const PixelSurface& source, const CRect& destination, const CPoint& sourceOffset,
                        bool transparent, uint32_t key) {
  if (!surface) return;
  CRect dest = destination;
  dest.offset(offset.h, offset.v);
  CRect visible = dest;
  visible.bound(clipRect);
  for (long v = visible.top; v < visible.bottom; ++v) {
    const long sv = sourceOffset.v + (v - dest.top);
    if (sv < 0 || sv >= source.getHeight()) continue;
    const uint32_t* from = source.row(sv);
    uint32_t* to = surface->row(v);
    for (long h = visible.left; h < visible.right; ++h) {
      const long sh = sourceOffset.h + (h - dest.left);
      if (sh < 0 || sh >= source.getWidth()) continue;
      const uint32_t p = from[sh] & 0xffffffu;
      if (transparent && p == (key & 0xffffffu)) continue;
      to[h] = p;
    }
  }
}

COffscreenContext::COffscreenContext(long width, long height, const CColor backgroundColor)
    : CDrawContext(nullptr), own(width, height, backgroundColor) {
  surface = own.isValid() ? &own : nullptr;
  resetClipRect();
}

void COffscreenContext::copyFrom(CDrawContext* destination, CRect destRect, CPoint sourceOffset) {
  if (!destination || !surface) return;
  destination->blit(own, destRect, sourceOffset, false, 0);
}
