// Drawing into a pixel surface: lines, rectangles, bitmaps and text. Coordinates
// are the context's own logical (100 %) pixels: the offset is added, then the
// panel size maps them to surface pixels (at 100 % one to one), and every
// primitive is clipped to the clip rectangle. GUI thread only.
#pragma once

#include <cstdint>

#include "platform/gui/color.h"
#include "platform/gui/geometry.h"
#include "platform/gui/gui_constants.h"
#include "platform/gui/pixel_surface.h"

class CDrawContext {
 public:
  // Draws into `surface` (not owned), which may be null, at the panel size
  // `scalePercent` (the frame's). A context only draws: the mouse state
  // reaches the views as the arguments of their handlers.
  explicit CDrawContext(PixelSurface* surface, int scalePercent = 100);
  virtual ~CDrawContext() = default;

  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  // Lines: the pen starts at the point of moveTo; lineTo sets every pixel from
  // the pen up to, but not including, the end point, and moves the pen there.
  void moveTo(const CPoint& point);
  void lineTo(const CPoint& point);
  const CPoint& getPenPosition() const { return penLoc; }

  // Rectangles cover left..right-1 and top..bottom-1.
  void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
  void fillRect(const CRect& rect);

  // One line of text, vertically centred in rect; opaque fills rect with the
  // fill colour first.
  void drawString(const char* text, const CRect& rect, short opaque = false, CHoriTxtAlign align = kCenterText);
  long getStringWidth(const char* text);

  void setFrameColor(const CColor color) { frameColor = color; }
  CColor getFrameColor() const { return frameColor; }
  void setFillColor(const CColor color) { fillColor = color; }
  CColor getFillColor() const { return fillColor; }
  void setFontColor(const CColor color) { fontColor = color; }
  CColor getFontColor() const { return fontColor; }
  // size 0 takes the face's standard size.
  void setFont(CFont font, const long size = 0, long style = 0);
  CFont getFont() const { return font; }
  long getFontSize() const { return fontSize; }
  void setLineWidth(long width) { lineWidth = width < 1 ? 1 : width; }
  long getLineWidth() const { return lineWidth; }
  void setLineStyle(CLineStyle style) { lineStyle = style; }
  CLineStyle getLineStyle() const { return lineStyle; }

  void setClipRect(const CRect& clip);
  CRect& getClipRect(CRect& clip) const;
  void resetClipRect();

  PixelSurface* getSurface() const { return surface; }

  // Copies pixels of `source` starting at `sourceOffset` (a pixel of `source`)
  // into `destination` (context coordinates). With `transparent`, pixels equal
  // to `key` are skipped.
  void blit(const PixelSurface& source, const CRect& destination, const CPoint& sourceOffset, bool transparent,
            uint32_t key);

  // Panel size, percent: how many surface pixels a logical pixel spans (x 1/100).
  int getScalePercent() const { return scalePercent; }
  // Drawing that places its own surface pixels (the meter's needle) sets 100
  // for a while; nothing else changes it.
  void setScalePercent(int percent) { scalePercent = percent > 0 ? percent : 100; }
  // The surface pixels of a rectangle / point in context coordinates.
  CRect toSurface(const CRect& rect) const;
  CPoint toSurface(const CPoint& point) const;

  // Added to every coordinate handed to the primitives.
  CPoint offset;
  void setOffset(const CPoint& newOffset) { offset = newOffset; }

 protected:
  void plot(long h, long v, CColor color);

  PixelSurface* surface;
  CRect clipRect;
  CPoint penLoc;
  CColor frameColor = kBlackCColor;
  CColor fillColor = kWhiteCColor;
  CColor fontColor = kBlackCColor;
  CFont font = kNormalFont;
  long fontSize = 12;
  long lineWidth = 1;
  CLineStyle lineStyle = kLineSolid;
  int scalePercent = 100;
};

// A scratch context with its own surface, in the same coordinate system as the
// frame's back buffer: (h, v) of the frame is (h, v) of the offscreen, at the
// panel size it is made for.
class COffscreenContext : public CDrawContext {
 public:
  // Room for width x height logical pixels filled with backgroundColor, at the
  // panel size `scalePercent`. GUI thread.
  COffscreenContext(long width, long height, const CColor backgroundColor = kBlackCColor, int scalePercent = 100);

  // Logical size.
  long getWidth() const { return width; }
  long getHeight() const { return height; }
  bool isValid() const { return own.isValid(); }

  // Plain copy of the offscreen area that starts at sourceOffset (logical, the
  // offscreen's own offset not added) into destRect of `destination`
  // (destination offset added).
  void copyFrom(CDrawContext* destination, CRect destRect, CPoint sourceOffset = CPoint(0, 0));

 private:
  long width;
  long height;
  PixelSurface own;
};
