// The panel's needle meter: a needle over a bitmap face, at the angle of the
// value (0 rest at the left, 1 the right end). No ballistics of its own: it draws
// the value it was given last.
#pragma once

#include "platform/gui/control.h"

class COldVuMeter2 : public CControl {
 public:
  static constexpr long kTag = 14;
  static constexpr CColor kNeedleColor{170, 165, 160, 255};

  // Positions are frame coordinates. Holds one reference on each bitmap.
  COldVuMeter2(const CRect& size, CControlListener* listener, CBitmap* overlayBitmap, long overlayH, long overlayV,
               long pivotH, long pivotV, float innerRadius, float outerRadius, CBitmap* faceBitmap);
  ~COldVuMeter2() override;

  // Face, needle and overlay composed on a scratch surface; only the face's
  // area reaches the panel. At larger panel sizes the needle is drawn for
  // that size, not enlarged.
  void draw(CDrawContext* context) override;
  // A left click is reported once to the listener; the value stays.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;

  const CRect& getFaceRect() const { return faceRect; }

 private:
  // The needle into the scratch surface, at the surface's panel size.
  void drawNeedle(CDrawContext& scratch) const;

 protected:
  CBitmap* faceBitmap;
  CBitmap* overlayBitmap;
  CPoint overlayPosition;
  float innerRadius;
  float outerRadius;
  CRect faceRect;
  CPoint pivot;
};
