// A one-line text field: shows its text over a background (bitmap or colour);
// a left click edits it in place. Typing changes the text, Backspace removes
// the last character, Enter (or a click elsewhere) takes it and tells the
// listener, Escape drops the edit.
#pragma once

#include <string>

#include "platform/gui/control.h"

class CTextEdit : public CControl {
 public:
  static constexpr size_t kMaxTextLength = 255;

  CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
            CBitmap* background = nullptr, const long style = 0);

  // Copies at most kMaxTextLength characters; null clears the text.
  virtual void setText(const char* txt);
  // Copies the text into txt (room for kMaxTextLength + 1 bytes).
  virtual void getText(char* txt) const;
  const char* getText() const { return text.c_str(); }

  // Source offset of the background bitmap: the field shows that part of it.
  void setBackOffset(const CPoint& offset) { backOffset = offset; }
  void setBackColor(const CColor color) { backColor = color; }
  void setFrameColor(const CColor color) { frameColor = color; }
  void setFontColor(const CColor color) { fontColor = color; }
  void setFont(CFont fontID) { font = fontID; }
  void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
  void setStyle(long val) { style = val; }
  long getStyle() const { return style; }

  bool isEditing() const { return editing; }
  const std::string& getEditText() const { return editText; }

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  bool onKeyDown(VstKeyCode& key) override;
  void takeFocus() override;
  void looseFocus() override;

 protected:
  // Ends the edit; with `accept` the typed text becomes the field's text.
  void finishEdit(bool accept);

  std::string text;
  std::string editText;
  bool editing = false;
  bool finishing = false;
  CPoint backOffset;
  CColor backColor = kWhiteCColor;
  CColor frameColor = kBlackCColor;
  CColor fontColor = kBlackCColor;
  CFont font = kNormalFont;
  CHoriTxtAlign horiAlign = kCenterText;
  long style;
};
