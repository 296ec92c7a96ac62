// A picture held in memory, reference counted: the panel's filmstrips, faces and
// backgrounds. Loaded by resource id (bitmap_resource.cpp) or built from pixels.
#pragma once

#include "platform/gui/color.h"
#include "platform/gui/geometry.h"
#include "platform/gui/pixel_surface.h"
#include "platform/gui/reference_counter.h"
#include "resources/bitmap_resources.h"

class CDrawContext;

class CBitmap : public CReferenceCounter {
 public:
  // Loads bitmap resource `resourceID`; isLoaded() tells whether that worked.
  // Defined in bitmap_resource.cpp, which links the resource table. GUI thread.
  explicit CBitmap(long resourceID);
  // Takes a decoded picture (24-bit RGB, top-down).
  explicit CBitmap(const qv::resources::Pixels& picture);
  // An empty picture of the given size, filled with black.
  CBitmap(long width, long height);

  long getWidth() const { return pixels.getWidth(); }
  long getHeight() const { return pixels.getHeight(); }
  long getResourceID() const { return resourceID; }
  bool isLoaded() const { return pixels.isValid(); }

  // Copies the part of the picture that starts at `offset` into `destination`
  // (context coordinates, the context's offset added), clipped to the context.
  void draw(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0));
  // As draw, leaving out the pixels of the transparent colour.
  void drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0));

  void setTransparentColor(CColor c) { transparentColor = c; }
  CColor getTransparentColor() const { return transparentColor; }

  const PixelSurface& getSurface() const { return pixels; }
  PixelSurface& getSurface() { return pixels; }

 protected:
  ~CBitmap() override = default;

 private:
  // Converts a 24-bit picture; false (and `pixels` untouched) when it is malformed.
  static bool decode(const qv::resources::Pixels& picture, PixelSurface& pixels);
  void copyTo(CDrawContext* context, const CRect& destination, const CPoint& offset, bool transparent);

  PixelSurface pixels;
  long resourceID = 0;
  CColor transparentColor = kMagentaCColor;
};
