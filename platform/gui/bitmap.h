// A picture held in memory, reference counted: the panel's filmstrips, faces and
// backgrounds. Loaded by resource id (bitmap_resource.cpp) or built from pixels.
// Sizes, offsets and frames are those of the 100 % picture; a context of a
// larger panel gets a picture made for its size (surfaceFor).
#pragma once

#include <memory>
#include <vector>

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

  // The 100 % pixels.
  const PixelSurface& getSurface() const { return pixels; }
  PixelSurface& getSurface() { return pixels; }

  // Frames stacked in the picture (filmstrips; 1 for a plain picture): each is
  // resampled on its own for the other sizes.
  long getFrameCount() const { return frameCount; }

  // The picture for a panel at `percent`: the 100 % pixels at 100, else one of
  // deviceExtent(width) x frames * deviceExtent(frame height) pixels made on
  // first use and kept — from the module's 200 % artwork for a loaded resource,
  // else enlarged from the 100 % pixels. `shiftH` and `shiftV` (hundredths of
  // a pixel, -50 ... 50) lay it on the pixel grid of a panel position that
  // falls between two pixels at that size (the copy draws with them). GUI thread.
  const PixelSurface& surfaceFor(int percent, int shiftH = 0, int shiftV = 0);

  // Where a loaded resource's pictures for other sizes come from (set by the
  // loading constructor): null when the module has none for that id and size.
  using ScaledSource = std::shared_ptr<const PixelSurface> (*)(long resourceID, int percent, int shiftH,
                                                               int shiftV);
  // Resamples the frames of a 100 % or 200 % picture (`sourcePercent`) for a
  // panel at `percent` with the shifts of surfaceFor.
  static PixelSurface resampled(const PixelSurface& source, int sourcePercent, long frames, long width,
                                long frameHeight, int percent, int shiftH, int shiftV);

 protected:
  ~CBitmap() override = default;

 private:
  // Converts a 24-bit picture; false (and `pixels` untouched) when it is malformed.
  static bool decode(const qv::resources::Pixels& picture, PixelSurface& pixels);
  void copyTo(CDrawContext* context, const CRect& destination, const CPoint& offset, bool transparent);

  PixelSurface pixels;
  long resourceID = 0;
  long frameCount = 1;
  ScaledSource scaledSource = nullptr;
  struct Scaled {
    int percent, shiftH, shiftV;
    std::shared_ptr<const PixelSurface> picture;
  };
  std::vector<Scaled> scaled;  // one per size and grid position drawn at
  CColor transparentColor = kMagentaCColor;
};
