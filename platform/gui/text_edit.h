// A one-line text field: shows its text over a background (bitmap or colour),
// centred while it fits and from its start, shortened with "...", when it does
// not. A left click starts editing with all of the text selected, so typing
// replaces it; a click in the text being edited places the caret there, a drag
// or Shift with the arrow keys selects. Left, Right, Home, End, BackSpace,
// Delete, Control+A, and Control+C, X, V (Shift+Delete, Shift+Insert,
// Control+Insert) with the system clipboard. Return or Enter takes the text and
// tells the listener, so does a click elsewhere or the loss of the keyboard
// focus; Escape drops the edit. Where the window system has a text field of its
// own (Win32's EDIT control), that field is laid over this one while editing.
#pragma once

#include <string>

#include "platform/gui/control.h"
#include "platform/gui/platform_window.h"
#include "platform/gui/text_editing.h"

class CTextEdit : public CControl, protected INativeTextEditClient {
 public:
  static constexpr size_t kMaxTextLength = 255;

  CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
            CBitmap* background = nullptr, const long style = 0);

  // Copies at most kMaxTextLength characters; null clears the text.
  virtual void setText(const char* txt);
  // Copies the text into txt (room for kMaxTextLength + 1 bytes).
  virtual void getText(char* txt) const;
  const char* getText() const { return text.c_str(); }
  // At most this many characters can be typed or pasted (kMaxTextLength at most).
  void setMaxLength(size_t length);
  size_t getMaxLength() const { return editing.getMaxLength(); }

  // Source offset of the background bitmap: the field shows that part of it.
  void setBackOffset(const CPoint& offset) { backOffset = offset; }
  void setBackColor(const CColor color) { backColor = color; }
  void setFrameColor(const CColor color) { frameColor = color; }
  void setFontColor(const CColor color) { fontColor = color; }
  void setFont(CFont fontID) { font = fontID; }
  void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
  void setStyle(long val) { style = val; }
  long getStyle() const { return style; }

  bool isEditing() const { return editingNow; }
  // The edit in progress: the system's field holds it while isNativeEdit().
  bool isNativeEdit() const { return native; }
  const std::string& getEditText() const { return editing.text(); }
  const qv::gui::TextEditing& getEditing() const { return editing; }
  // Pixels the text being edited is shifted left by, to keep the caret in view.
  long getScroll() const { return scroll; }

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;
  bool onKeyDown(VstKeyCode& key) override;
  bool onKeyUp(VstKeyCode& key) override;
  void takeFocus() override;
  void looseFocus() override;
  void onClipboardText(const std::string& text) override;
  // Taken out of the frame (the panel closes) while editing: the edit is dropped.
  void removed() override;

 protected:
  // Ends the edit; with `accept` the typed text becomes the field's text.
  void finishEdit(bool accept);
  void nativeTextEditEnded(const std::string& text, bool accepted) override;
  // The area the text is drawn in, inside the frame.
  CRect textArea() const;
  // The text position nearest to the horizontal position h (frame coordinates).
  size_t positionAt(long h) const;
  // Moves the scroll offset so that the caret stays inside the text area.
  void keepCaretInView();
  long pixelSize() const;
  IPlatformWindow* platformWindow() const;

  std::string text;
  qv::gui::TextEditing editing{kMaxTextLength};
  bool editingNow = false;
  bool native = false;
  bool finishing = false;
  bool selecting = false;  // a drag in the text is selecting
  long scroll = 0;
  CPoint backOffset;
  CColor backColor = kWhiteCColor;
  CColor frameColor = kBlackCColor;
  CColor fontColor = kBlackCColor;
  CFont font = kNormalFont;
  CHoriTxtAlign horiAlign = kCenterText;
  long style;
};
