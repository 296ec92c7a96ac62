#include "controls/old_vu_meter2.h"

#include "controls/needle_geometry.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/panel_scale.h"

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
  // Scratch surface the size of the face, in frame coordinates (its offset puts
  // the face's corner at its origin), made and dropped on every draw; only the
  // face's area ever reaches the panel.
  if (!context) return;
  COffscreenContext scratch(faceRect.width(), faceRect.height(), kBlackCColor, context->getScalePercent());
  if (!scratch.isValid()) return;
  scratch.setOffset(CPoint(-faceRect.left, -faceRect.top));
  if (faceBitmap) faceBitmap->draw(&scratch, faceRect, CPoint(0, 0));
  drawNeedle(scratch);
  if (overlayBitmap) {
    const CRect where(overlayPosition.h, overlayPosition.v, overlayPosition.h + overlayBitmap->getWidth(),
                      overlayPosition.v + overlayBitmap->getHeight());
    overlayBitmap->draw(&scratch, where, CPoint(0, 0));
  }
  scratch.copyFrom(context, faceRect, CPoint(0, 0));
}

void COldVuMeter2::drawNeedle(CDrawContext& scratch) const {
  scratch.setFrameColor(kNeedleColor);
  scratch.setLineWidth(1);
  scratch.setLineStyle(kLineSolid);
  const int percent = scratch.getScalePercent();
  if (percent == 100) {
    for (int s = 0; s < qv::controls::kNeedleSegments; ++s) {
      const qv::controls::NeedleSegment seg =
          qv::controls::needleSegment(pivot, innerRadius, outerRadius, double(value), s);
      scratch.moveTo(seg.from);
      scratch.lineTo(seg.to);
    }
    return;
  }
  // A larger panel: the needle is laid out on the scratch's own pixels, the
  // pen as wide as one panel pixel there, so that it stays as fine as at 100 %.
  const double scale = percent / 100.0;
  const CPoint relativePivot(pivot.h - faceRect.left, pivot.v - faceRect.top);
  const CPoint savedOffset = scratch.offset;
  scratch.setScalePercent(100);
  scratch.setOffset(CPoint(0, 0));
  scratch.setLineWidth(qv::gui::toDevice(1, percent));
  for (int s = 0; s < qv::controls::kNeedleSegments; ++s) {
    const qv::controls::NeedleSegment seg =
        qv::controls::needleSegment(relativePivot, innerRadius, outerRadius, double(value), s, scale);
    scratch.moveTo(seg.from);
    scratch.lineTo(seg.to);
  }
  scratch.setScalePercent(percent);
  scratch.setOffset(savedOffset);
}

void COldVuMeter2::mouse(CDrawContext* context, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if ((buttons & kLButton) && listener) listener->valueChanged(context, this);
}
