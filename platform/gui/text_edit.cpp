#include "platform/gui/text_edit.h"

#include <cstring>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt, CBitmap* background,
                     const long style)
    : CControl(size, listener, tag, background), style(style) {
  setText(txt);
}

void CTextEdit::setText(const char* txt) {
  std::string next = txt ? std::string(txt, strnlen(txt, kMaxTextLength)) : std::string();
  if (next == text) return;
  text = std::move(next);
  setDirty();
}

void CTextEdit::getText(char* txt) const {
  if (!txt) return;
  std::memcpy(txt, text.c_str(), text.size() + 1);
}

void CTextEdit::draw(CDrawContext* context) {
  if (style & kNoDrawStyle) {
    setDirty(false);
    return;
  }
  if (editing) {
    context->setFillColor(backColor);
    context->fillRect(size);
  } else if (pBackground) {
    pBackground->draw(context, size, backOffset);
  } else {
    context->setFillColor(backColor);
    context->fillRect(size);
  }
  if (!(style & kNoFrame)) {
    context->setFrameColor(frameColor);
    context->drawRect(size);
  }
  CRect inner(size.left + 2, size.top, size.right - 2, size.bottom);
  context->setFont(font);
  context->setFontColor(fontColor);
  const std::string& shown = editing ? editText : text;
  context->drawString(shown.c_str(), inner, false, horiAlign);
  if (editing) {
    // Caret after the last character.
    const long width = context->getStringWidth(shown.c_str());
    long h = inner.left + width;
    if (horiAlign == kCenterText)
      h = inner.left + (inner.width() + width) / 2;
    else if (horiAlign == kRightText)
      h = inner.right - 1;
    context->setFrameColor(fontColor);
    context->moveTo(CPoint(h, size.top + 2));
    context->lineTo(CPoint(h, size.bottom - 2));
  }
  setDirty(false);
}

void CTextEdit::mouse(CDrawContext* /*context*/, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  if (editing) return;
  if (pParentFrame)
    pParentFrame->setFocusView(this);
  else
    takeFocus();
}

void CTextEdit::takeFocus() {
  if (editing) return;
  editing = true;
  editText = text;
  setDirty();
}

void CTextEdit::looseFocus() { finishEdit(true); }

bool CTextEdit::onKeyDown(VstKeyCode& key) {
  if (!editing) return false;
  switch (key.virt) {
    case kVKeyReturn:
    case kVKeyEnter:
      finishEdit(true);
      return true;
    case kVKeyEscape:
      finishEdit(false);
      return true;
    case kVKeyBack:
      if (!editText.empty()) editText.pop_back();
      setDirty();
      return true;
    default:
      break;
  }
  if (key.virt == 0 && key.character >= 32 && key.character < 256 && key.character != 127) {
    if (editText.size() < kMaxTextLength) editText.push_back(char(key.character));
    setDirty();
    return true;
  }
  return false;
}

void CTextEdit::finishEdit(bool accept) {
  if (!editing || finishing) return;
  finishing = true;
  editing = false;
  setDirty();
  if (pParentFrame && pParentFrame->getFocusView() == this) pParentFrame->setFocusView(nullptr);
  if (accept) {
    setText(editText.c_str());
    if (listener) {
      CDrawContext context(nullptr);
      listener->valueChanged(&context, this);
    }
  }
  finishing = false;
}
