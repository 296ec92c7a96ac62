// A view with a value: the base of every knob, switch and button.
#pragma once

#include "platform/gui/color.h"
#include "platform/gui/gui_constants.h"
#include "platform/gui/view.h"

class CControl;

class CControlListener {
 public:
  virtual ~CControlListener() = default;
  // The control's value changed (or it was clicked); GUI thread.
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
  // A click with a modifier key; non-zero when the listener handled it.
  virtual long controlModifierClicked(CDrawContext* /*context*/, CControl* /*control*/, long /*button*/) { return 0; }
};

class CControl : public CView {
 public:
  CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);

  // The value is stored as given (no clamping). The control is dirty while its
  // value differs from the one it showed when it was last drawn.
  virtual void setValue(float val) { value = val; }
  virtual float getValue() const { return value; }
  virtual void setMin(float val) { vmin = val; }
  virtual float getMin() const { return vmin; }
  virtual void setMax(float val) { vmax = val; }
  virtual float getMax() const { return vmax; }
  virtual void setDefaultValue(float val) { defaultValue = val; }
  virtual float getDefaultValue() const { return defaultValue; }
  // Limits the value to vmin..vmax.
  virtual void bounceValue();

  bool isDirty() const override;
  void setDirty(const bool val = true) override;

  virtual void setTag(long val) { tag = val; }
  long getTag() const { return tag; }
  virtual void setListener(CControlListener* l) { listener = l; }
  CControlListener* getListener() const { return listener; }

  // Start and end of a gesture, sent to the host for this control's tag.
  virtual void beginEdit();
  virtual void endEdit();
  // Whether the press being handled came within the double-click time of the last one.
  virtual bool isDoubleClick();
  // A change of value that is a whole gesture of its own (a wheel notch, a key):
  // begin-edit, the new value (limited to vmin..vmax) to the listener, end-edit.
  // Nothing when the value would stay as it is; false then.
  bool changeInOneGesture(CDrawContext* context, float newValue);
  // Lets the editor run its idle work (redraw, meters) while a gesture goes on.
  void doIdleStuff();

 protected:
  CControlListener* listener;
  long tag;
  // Set from any thread (host automation through the editor), drawn on the GUI thread.
  Relaxed<float> value = 0.0f;
  Relaxed<float> oldValue = 0.0f;  // the value last drawn
  float vmin = 0.0f;
  float vmax = 1.0f;
  float defaultValue = 0.5f;
};
