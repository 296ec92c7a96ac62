/*
 * The field keeps two texts: `text`, the accepted one, and `editing`, the working copy that exists
 * beside it during an edit. takeFocus() fills the copy and offers the edit to the window system;
 * if that declines, `native` stays false and the mouse, key and drawing code here works on the
 * copy. Every way out leads to finishEdit(), which alone moves the copy back into `text` and calls
 * the listener. The flags `editingNow`, `native` and `finishing` guard the calls that come back
 * from the frame and window while an edit starts or ends.
 */
#include "platform/gui/text_edit.h"

#include <cstring>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/font.h"
#include "platform/gui/frame.h"

namespace {
// Text inset from the field's left and right edges.
constexpr long kInset = 2;

// Width in pixels of the first `length` bytes; a length past the end measures the whole text.
long widthOf(const std::string& text, size_t length, long pixelSize) {
  return qv::gui::textWidth(text.substr(0, length).c_str(), pixelSize);
}
}  // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt, CBitmap* background,
                     const long style)
    : CControl(size, listener, tag, background), style(style) {
  setText(txt);
}

void CTextEdit::setText(const char* txt) {
  // strnlen stops at the limit, so a longer text is cut and need not be terminated within it.
  std::string next = txt ? std::string(txt, strnlen(txt, kMaxTextLength)) : std::string();
  if (next == text) return;
  text = std::move(next);
  setDirty();
}

void CTextEdit::getText(char* txt) const {
  if (!txt) return;
  // The terminator is copied too, hence at most kMaxTextLength + 1 bytes.
  std::memcpy(txt, text.c_str(), text.size() + 1);
}

void CTextEdit::setMaxLength(size_t length) {
  // Capped so that an accepted edit still fits the buffer getText() asks for.
  editing.setMaxLength(length < kMaxTextLength ? length : kMaxTextLength);
}

long CTextEdit::pixelSize() const { return qv::gui::fontPixelSize(font); }

CRect CTextEdit::textArea() const { return CRect(size.left + kInset, size.top, size.right - kInset, size.bottom); }

IPlatformWindow* CTextEdit::platformWindow() const {
  return pParentFrame ? pParentFrame->getPlatformWindow() : nullptr;
}

// ---- drawing ----

void CTextEdit::draw(CDrawContext* context) {
  if (style & kNoDrawStyle) {
    setDirty(false);
    return;
  }
  // During a native edit this field goes on drawing its accepted text as if at rest.
  const bool drawnEdit = editingNow && !native;
  if (drawnEdit || !pBackground) {
    context->setFillColor(backColor);
    context->fillRect(size);
  } else {
    pBackground->draw(context, size, backOffset);
  }
  if (!(style & kNoFrame)) {
    context->setFrameColor(frameColor);
    context->drawRect(size);
  }
  const CRect inner = textArea();
  context->setFont(font);
  context->setFontColor(fontColor);
  if (!drawnEdit) {
    // A name that does not fit is shown from its start, shortened.
    const long px = pixelSize();
    if (qv::gui::textWidth(text.c_str(), px) <= inner.width()) {
      context->drawString(text.c_str(), inner, false, horiAlign);
    } else {
      context->drawString(qv::gui::fitText(text.c_str(), inner.width(), px).c_str(), inner, false, kLeftText);
    }
    setDirty(false);
    return;
  }

  // Being edited: from the left, shifted by the scroll offset, the selection
  // inverted, the caret as a line.
  const long px = pixelSize();
  const std::string& shown = editing.text();
  CRect oldClip;
  context->getClipRect(oldClip);
  CRect clip = inner;
  // Limited to the clip already set, so a partial redraw does not paint outside its area.
  clip.bound(oldClip);
  context->setClipRect(clip);
  const long origin = inner.left - scroll;
  const CRect line(origin, inner.top, origin + widthOf(shown, shown.size(), px) + 1, inner.bottom);
  context->drawString(shown.c_str(), line, false, kLeftText);
  if (editing.hasSelection()) {
    // The selection is filled in the text colour, then the whole line is drawn again in the
    // background colour, clipped to it. Drawing the same line from the same origin keeps the
    // letters exactly in place.
    CRect selected(origin + widthOf(shown, editing.selectionStart(), px), size.top + 2,
                   origin + widthOf(shown, editing.selectionEnd(), px), size.bottom - 2);
    selected.bound(clip);
    // Empty when the selected part is scrolled out of view.
    if (!selected.isEmpty()) {
      context->setFillColor(fontColor);
      context->fillRect(selected);
      context->setClipRect(selected);
      context->setFontColor(backColor);
      context->drawString(shown.c_str(), line, false, kLeftText);
      context->setClipRect(clip);
    }
  }
  const long caretH = origin + widthOf(shown, editing.caret(), px);
  context->setFrameColor(fontColor);
  context->moveTo(CPoint(caretH, size.top + 2));
  context->lineTo(CPoint(caretH, size.bottom - 2));
  context->setClipRect(oldClip);
  setDirty(false);
}

// Scrolls no further than needed. With room for 100 pixels and the caret at 130, scroll becomes
// 30; if deleting then shortens the text to 110, only 80 pixels would be filled, so scroll drops
// to 10.
void CTextEdit::keepCaretInView() {
  const long px = pixelSize();
  const long room = textArea().width() - 1;  // the caret needs a column of its own
  const long total = widthOf(editing.text(), editing.text().size(), px);
  const long caretX = widthOf(editing.text(), editing.caret(), px);
  if (caretX - scroll > room) scroll = caretX - room;
  if (caretX - scroll < 0) scroll = caretX;
  // No empty space after the text while some of it is hidden on the left.
  if (scroll > 0 && total - scroll < room) scroll = total > room ? total - room : 0;
  if (scroll < 0) scroll = 0;
}

size_t CTextEdit::positionAt(long h) const {
  const long px = pixelSize();
  const long x = h - (textArea().left - scroll);
  const std::string& t = editing.text();
  // The boundary nearest to x.
  size_t best = 0;
  // Starts with boundary 0, then measures each longer prefix. With boundaries at 0, 8 and 16, x =
  // 11 gives position 1; at x = 12 the tie also keeps 1, the earlier one.
  long bestDistance = x < 0 ? -x : x;
  for (size_t i = 1; i <= t.size(); ++i) {
    const long d = widthOf(t, i, px) - x;
    const long distance = d < 0 ? -d : d;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// ---- mouse ----

void CTextEdit::mouse(CDrawContext* /*context*/, CPoint& where, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  if (!editingNow) {
    // The first click selects all of it: typing replaces the name.
    if (pParentFrame)
      pParentFrame->setFocusView(this);
    else
      takeFocus();
    return;
  }
  // The system's field handles the mouse itself.
  if (native) return;
  if (isDoubleClick()) {
    editing.selectAll();
  } else {
    editing.moveCaret(positionAt(where.h), (buttons & kShift) != 0);
    // Set only here, so the press that starts the edit cannot turn into a drag that loses the full
    // selection.
    selecting = true;
  }
  keepCaretInView();
  setDirty();
}

void CTextEdit::onMouseMoved(CDrawContext* /*context*/, CPoint& where, long /*buttons*/) {
  if (!selecting || !editingNow || native) return;
  editing.moveCaret(positionAt(where.h), true);
  keepCaretInView();
  setDirty();
}

void CTextEdit::onMouseUp(CDrawContext* context, CPoint& where, long buttons) {
  // The release position still counts for the selection, so `selecting` is cleared after it.
  onMouseMoved(context, where, buttons);
  selecting = false;
}

// ---- keys ----

bool CTextEdit::onKeyDown(VstKeyCode& key) {
  if (!editingNow) return false;
  if (native) {
    IPlatformWindow* window = platformWindow();
    return window && window->nativeTextEditKey(key);
  }
  qv::gui::TextEditing::Action action;
  if (!editing.handleKey(key, action)) return false;
  switch (action) {
    // Returns at once: the edit is over and there is no caret left to bring into view.
    case qv::gui::TextEditing::Action::kCommit: finishEdit(true); return true;
    case qv::gui::TextEditing::Action::kCancel: finishEdit(false); return true;
    case qv::gui::TextEditing::Action::kCopy:
    case qv::gui::TextEditing::Action::kCut:
      // Without a selection or a frame, Cut leaves the text alone. The clipboard gets the text
      // before erase() removes it.
      if (editing.hasSelection() && pParentFrame) {
        pParentFrame->setClipboardText(editing.selectedText());
        if (action == qv::gui::TextEditing::Action::kCut) editing.erase(true);
      }
      break;
    case qv::gui::TextEditing::Action::kPaste:
      // The text comes back through onClipboardText().
      if (pParentFrame) pParentFrame->requestClipboardText(this);
      break;
    case qv::gui::TextEditing::Action::kNone: break;
  }
  keepCaretInView();
  setDirty();
  return true;
}

bool CTextEdit::onKeyUp(VstKeyCode& key) {
  if (!editingNow) return false;
  // The release of a key the field uses: the same answer as its press, without
  // doing anything (tried on a copy).
  qv::gui::TextEditing probe = editing;
  qv::gui::TextEditing::Action action;
  return probe.handleKey(key, action);
}

void CTextEdit::onClipboardText(const std::string& pasted) {
  // The edit may have ended since the text was asked for; it is then dropped.
  if (!editingNow || native) return;
  editing.insert(pasted);
  keepCaretInView();
  setDirty();
}

// ---- the edit as a whole ----

void CTextEdit::takeFocus() {
  // A repeated call must not restart the edit and lose what was typed.
  if (editingNow) return;
  editingNow = true;
  selecting = false;
  scroll = 0;
  // Selects everything with the caret at the end, so a long text starts scrolled to its end.
  editing.reset(text);
  keepCaretInView();
  native = false;
  if (pParentFrame) {
    NativeTextEditRequest request;
    request.area = size;
    request.text = editing.text();
    request.maxLength = editing.getMaxLength();
    request.fontPixelSize = pixelSize();
    request.back = backColor;
    request.ink = fontColor;
    native = pParentFrame->beginNativeTextEdit(request, this);
  }
  setDirty();
}

// Losing the focus accepts the text. When finishEdit() itself gives up the focus, its guard makes
// this call do nothing.
void CTextEdit::looseFocus() { finishEdit(true); }

void CTextEdit::removed() {
  // Before the base class call, because finishEdit() needs the frame to reach the window and the
  // focus.
  finishEdit(false);
  CControl::removed();
}

void CTextEdit::nativeTextEditEnded(const std::string& result, bool accepted) {
  // Comes first in both cases: finishEdit() reads the result from `editing`, whether it asked for
  // the end or the system's field ended by itself.
  editing.reset(result);
  if (finishing) return;  // finishEdit asked for it and goes on with the text
  // Cleared so that finishEdit() does not ask the window to end a field that has already ended.
  native = false;
  finishEdit(accepted);
}

void CTextEdit::finishEdit(bool accept) {
  if (!editingNow || finishing) return;
  // Set before the window and frame are called, since both can call back into this field.
  finishing = true;
  if (native) {
    native = false;
    if (IPlatformWindow* window = platformWindow()) window->endNativeTextEdit(accept);
  }
  // Cleared before the focus is given up, so that key, clipboard and focus calls find no edit.
  editingNow = false;
  selecting = false;
  setDirty();
  if (pParentFrame && pParentFrame->getFocusView() == this) pParentFrame->setFocusView(nullptr);
  if (accept) {
    // Stored before the listener is called, so it reads the new text. It is called even when the
    // text is unchanged.
    setText(editing.text().c_str());
    if (listener) {
      CDrawContext context(nullptr);
      listener->valueChanged(&context, this);
    }
  }
  finishing = false;
}
