// The preset bar's previous/next arrows: a press on the left half steps to the
// previous program, on the right half to the next; the half under the mouse
// lights up. Strip of 5 frames of 14 px: 0 normal, 1/2 left/right highlighted,
// 3/4 left/right pressed.
#pragma once

#include "controls/preset_system_listener.h"
#include "platform/gui/switches.h"

class CPSRockerSwitch : public CRockerSwitch {
 public:
  static constexpr long kTag = 44;
  static constexpr long kFrameHeight = 14;
  enum Half { kNoHalf = 0, kLeftHalf = 1, kRightHalf = 2 };

  CPSRockerSwitch(const CRect& size, CPresetSystemListener* listener, CBitmap* background, const CPoint& offset);

  // Off, or on for the half that contains (h, v), edges included; a point in
  // neither half keeps the last half. Dirty only when the half changes.
  virtual void setHighlight(bool on, long h, long v);
  long getHighlightedHalf() const { return highlightedHalf; }
  const CRect& getLeftHalf() const { return leftHalf; }
  const CRect& getRightHalf() const { return rightHalf; }

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

 protected:
  CPresetSystemListener* presetListener;
  long highlightedHalf = kNoHalf;
  CRect leftHalf;
  CRect rightHalf;
};
