// The value read-out: a small plate over the panel, next to the control being
// turned, with the parameter's text ("5.50", "3:1", "4.50 dB"). It stays while
// the control is held and for a second after the last change, never covers the
// control it belongs to and takes no mouse input. Times are milliseconds on the
// editor's clock. GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/view.h"

class CValueReadout : public CView {
 public:
  static constexpr uint64_t kShowMs = 1000;

  // `panel` is the area the plate must stay inside (the frame's).
  explicit CValueReadout(const CRect& panel);

  // Shows `text` next to `control`: under it, or over it when there is no room
  // below, until kShowMs after `nowMs`.
  void show(const std::string& text, const CRect& control, uint64_t nowMs);
  // Hides the plate once its time is up, unless `held` (its control is still
  // being dragged: the time starts again).
  void idle(uint64_t nowMs, bool held);
  bool isShowing() const { return showing; }
  const std::string& getText() const { return text; }
  // The control the plate was last shown for.
  const CRect& getControlArea() const { return control; }

  void draw(CDrawContext* context) override;
  bool hitTest(const CPoint& /*where*/) const override { return false; }

 private:
  // The plate's rectangle for the text next to the control.
  CRect placeFor(const std::string& text, const CRect& control) const;
  void moveTo(const CRect& area);

  CRect panel;
  CRect control;
  std::string text;
  bool showing = false;
  uint64_t hideAtMs = 0;
};
