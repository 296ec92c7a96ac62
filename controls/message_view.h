// A message drawn over the panel, for desktops without a message tool: the
// frame's modal view until the user clicks it or presses Enter or Escape.
#pragma once

#include <string>

#include "platform/gui/color.h"
#include "platform/gui/view.h"

class CMessageView : public CView {
 public:
  static constexpr CColor kFieldColor{207, 222, 235, 255};
  static constexpr CColor kTextColor{76, 76, 72, 255};
  static constexpr const char* kCloseHint = "Click to close";

  // The box centred on the panel of the given size.
  static CRect boxFor(const CRect& panel);

  CMessageView(const CRect& size, std::string caption, std::string text);

  const std::string& getCaption() const { return caption; }
  const std::string& getText() const { return text; }

  void draw(CDrawContext* context) override;
  // Left click: closes the message and releases the view.
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  bool onKeyDown(VstKeyCode& key) override;

 private:
  void dismiss();

  std::string caption;
  std::string text;
};
