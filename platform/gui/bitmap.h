// A picture held in memory, reference counted: the panel's filmstrips, faces and
// backgrounds. Loaded by resource id (bitmap_resource.cpp) or built from pixels.
// Sizes, offsets and frames are those of the 100 % picture; a context of a
// larger panel gets a picture made for its size.
//
// A resource bitmap decodes nothing when it is made: each frame is decoded (and,
// for a middle size, resampled) when it is first drawn at a size, and shared by
// every bitmap of that id in the process while any of them holds it. What a
// panel made goes with its last bitmap.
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
  // Bitmap resource `resourceID`, its size and frames read from the module;
  // isLoaded() tells whether the module has it. Defined in bitmap_resource.cpp,
  // which links the resource table. GUI thread.
  explicit CBitmap(long resourceID);
  // Takes a decoded picture (24-bit RGB, top-down).
  explicit CBitmap(const qv::resources::Pixels& picture);
  // An empty picture of the given size, filled with black.
  CBitmap(long width, long height);

  long getWidth() const { return width; }
  long getHeight() const { return height; }
  long getResourceID() const { return resourceID; }
  bool isLoaded() const { return width > 0 && height > 0; }

  // Copies the part of the picture that starts at `offset` into `destination`
  // (context coordinates, the context's offset added), clipped to the context
  // and, for a resource bitmap, to the frame `offset` lies in.
  void draw(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0));
  // As draw, leaving out the pixels of the transparent colour.
  void drawTransparent(CDrawContext* context, const CRect& destination, const CPoint& offset = CPoint(0, 0));

  void setTransparentColor(CColor c) { transparentColor = c; }
  CColor getTransparentColor() const { return transparentColor; }

  // The whole 100 % picture (a resource bitmap decodes every frame for it, once:
  // for tools and tests; drawing never needs it).
  const PixelSurface& getSurface() const;
  PixelSurface& getSurface();

  // Frames stacked in the picture (filmstrips; 1 for a plain picture): each is
  // resampled on its own for the other sizes.
  long getFrameCount() const { return frameCount; }

  // The whole picture for a panel at `percent`: the 100 % pixels at 100, else one
  // of deviceExtent(width) x frames * deviceExtent(frame height) pixels made on
  // first use and kept — from the module's 200 % artwork for a resource bitmap,
  // else enlarged from the 100 % pixels. `shiftH` and `shiftV` (hundredths of a
  // pixel, -50 ... 50) lay it on the pixel grid of a panel position that falls
  // between two pixels at that size (the copy draws with them). GUI thread.
  const PixelSurface& surfaceFor(int percent, int shiftH = 0, int shiftV = 0);

  // Where a resource bitmap's frames come from (set by the loading constructor):
  // frame `frame` of bitmap `resourceID` for a panel at `percent` with the shifts
  // of surfaceFor; null when it cannot be made.
  using FrameSource = std::shared_ptr<const PixelSurface> (*)(long resourceID, int percent, int shiftH, int shiftV,
                                                              long frame);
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
  // A resource bitmap's frame at a size, kept by this bitmap once made; null
  // when it cannot be made.
  const PixelSurface* framePicture(int percent, int shiftH, int shiftV, long frame);
  // Every frame at a size, stacked (resource bitmaps).
  PixelSurface stackedFrames(int percent, int shiftH, int shiftV);

  mutable PixelSurface pixels;  // the 100 % picture; a resource bitmap's only once getSurface asked
  long width = 0;
  long height = 0;
  long resourceID = 0;
  long frameCount = 1;
  FrameSource frameSource = nullptr;
  struct Frame {
    int percent, shiftH, shiftV;
    long frame;
    std::shared_ptr<const PixelSurface> picture;
  };
  std::vector<Frame> frames;  // a resource bitmap's frames drawn so far, per size and grid position
  struct Scaled {
    int percent, shiftH, shiftV;
    std::shared_ptr<const PixelSurface> picture;
  };
  std::vector<Scaled> scaled;  // whole pictures asked of surfaceFor, per size and grid position
  CColor transparentColor = kMagentaCColor;
};
