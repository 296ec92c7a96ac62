// A/B memory button of the preset bar: momentary, reports the press to its
// listener, lights up under the mouse. Strip of 4 frames: 0 normal,
// 1 highlighted, 2 pressed.
#pragma once

#include <cstdint>

#include "platform/gui/buttons.h"

class CPSOnOffButton : public COnOffButton {
 public:
  CPSOnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

  // Marks the button dirty only when the state changes.
  virtual void setHighlight(bool on);
  bool getHighlight() const { return highlight; }
  bool isPressed() const { return pressed; }
  // Shows the pressed frame until `untilMs` on the editor's clock (a store
  // that shows it was done), also after the button is released.
  void flashUntil(uint64_t untilMs);
  // Ends the flash once `nowMs` has reached its end; GUI idle.
  void idleFlash(uint64_t nowMs);
  bool isFlashing() const { return flashing; }

  void draw(CDrawContext* context) override;
  // The listener hears the press; the value never changes.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

 protected:
  bool highlight = false;
  bool pressed = false;
  bool flashing = false;
  uint64_t flashEndMs = 0;
};
