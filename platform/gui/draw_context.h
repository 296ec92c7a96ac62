// Drawing into a pixel surface: lines, rectangles, bitmaps and text. Coordinates
// are the context's own; the offset is added to reach surface pixels, and every
// primitive is clipped to the clip rectangle. GUI thread only.
#pragma once

#include <cstdint>

#include "platform/gui/color.h"
#include "platform/gui/geometry.h"
#include "platform/gui/gui_constants.h"
#include "platform/gui/pixel_surface.h"

class CDrawContext {
 public:
  // Draws into `surface` (not owned), which may be null. A context only draws:
  // the mouse state reaches the views as the arguments of their handlers.
  explicit CDrawContext(PixelSurface* surface);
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

  // Copies pixels of `source` starting at `sourceOffset` into `destination`
  // (context coordinates). With `transparent`, pixels equal to `key` are skipped.
  void blit(const PixelSurface& source, const CRect& destination, const CPoint& sourceOffset, bool transparent,
            uint32_t key);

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
};

// A scratch context with its own surface, in the same coordinate system as the
// frame's back buffer: (h, v) of the frame is (h, v) of the offscreen.
class COffscreenContext : public CDrawContext {
 public:
  // Allocates width x height pixels filled with backgroundColor. GUI thread.
  COffscreenContext(long width, long height, const CColor backgroundColor = kBlackCColor);

  long getWidth() const { return own.getWidth(); }
  long getHeight() const { return own.getHeight(); }
  bool isValid() const { return own.isValid(); }

  // Plain copy of the offscreen area that starts at sourceOffset into destRect of
  // `destination` (destination offset added).
  void copyFrom(CDrawContext* destination, CRect destRect, CPoint sourceOffset = CPoint(0, 0));

 private:
  PixelSurface own;
};
