#include "controls/old_vu_meter2.h"

#include "controls/needle_geometry.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

COldVuMeter2::COldVuMeter2(const CRect& size, CControlListener* listener, CBitmap* overlayBitmap, long overlayH,
                           long overlayV, long pivotH, long pivotV, float innerRadius, float outerRadius,
                           CBitmap* faceBitmap)
    : CControl(size, listener, kTag),
      faceBitmap(faceBitmap),
      overlayBitmap(overlayBitmap),
      overlayPosition(overlayH, overlayV),
      innerRadius(innerRadius),
      outerRadius(outerRadius),
      faceRect(size.left, size.top, size.left + (faceBitmap ? faceBitmap->getWidth() : 0),
               size.top + (faceBitmap ? faceBitmap->getHeight() : 0)),
      pivot(pivotH, pivotV) {
  if (faceBitmap) faceBitmap->remember();
  if (overlayBitmap) overlayBitmap->remember();
  value = 0.0f;
}

COldVuMeter2::~COldVuMeter2() {
  if (faceBitmap) faceBitmap->forget();
  if (overlayBitmap) overlayBitmap->forget();
}

void COldVuMeter2::draw(CDrawContext* context) {
  // Scratch surface in frame coordinates, made and dropped on every draw.
  COffscreenContext scratch(kScratchWidth, kScratchHeight, kBlackCColor);
  if (!context || !scratch.isValid()) return;
  if (faceBitmap) faceBitmap->draw(&scratch, faceRect, CPoint(0, 0));
  scratch.setFrameColor(kNeedleColor);
  scratch.setLineWidth(1);
  scratch.setLineStyle(kLineSolid);
  for (int s = 0; s < qv::controls::kNeedleSegments; ++s) {
    const qv::controls::NeedleSegment seg =
        qv::controls::needleSegment(pivot, innerRadius, outerRadius, double(value), s);
    scratch.moveTo(seg.from);
    scratch.lineTo(seg.to);
  }
  if (overlayBitmap) {
    const CRect where(overlayPosition.h, overlayPosition.v, overlayPosition.h + overlayBitmap->getWidth(),
                      overlayPosition.v + overlayBitmap->getHeight());
    overlayBitmap->draw(&scratch, where, CPoint(0, 0));
  }
  scratch.copyFrom(context, faceRect, CPoint(faceRect.left, faceRect.top));
}

void COldVuMeter2::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if ((buttons & kLButton) && listener) listener->valueChanged(context, this);
}
