// The preset bar's load and save arrows: a click calls the file operation of
// the button's kind on the preset bar; the button lights up under the mouse.
// Strip of 4 frames: 0 normal, 1 highlighted, 2 pressed.
#pragma once

#include "controls/preset_system_listener.h"
#include "platform/gui/buttons.h"

class CSaveLoadButton : public CKickButton {
 public:
  enum Kind : long { kLoadBank = 0, kSaveBank = 1, kLoadPreset = 2, kSavePreset = 3 };

  CSaveLoadButton(const CRect& size, CPresetSystemListener* listener, long tag, CBitmap* background,
                  long heightOfOneImage, const CPoint& offset, long kind);

  // Marks the button dirty only when the state changes.
  virtual void setHighlight(bool on);
  bool getHighlight() const { return highlight; }
  long getKind() const { return kind; }

  void draw(CDrawContext* context) override;
  // Value 1 and the operation on the press; value 0 again on the release.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

 protected:
  void release();

  bool highlight = false;
  long kind;
  CPresetSystemListener* presetListener;

 private:
  bool waiting = false;
};
