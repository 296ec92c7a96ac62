// The editing state of a one-line text field, apart from drawing: the text, the
// caret and the selection (the text between the anchor and the caret), and what
// the keys of a single-line field do to them. Positions count bytes (single-byte
// text). GUI thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/vst/aeffect.h"

namespace qv::gui {

class TextEditing {
 public:
  // What a key asked for beyond changing the text.
  enum class Action { kNone, kCommit, kCancel, kCopy, kCut, kPaste };

  explicit TextEditing(size_t maxLength = 255) : maxLength(maxLength) {}

  // Starts over with `text` (cut to the limit), all of it selected.
  void reset(const std::string& text);
  void setMaxLength(size_t length);
  size_t getMaxLength() const { return maxLength; }

  const std::string& text() const { return value; }
  size_t caret() const { return caretAt; }
  size_t anchor() const { return anchorAt; }
  bool hasSelection() const { return caretAt != anchorAt; }
  size_t selectionStart() const { return caretAt < anchorAt ? caretAt : anchorAt; }
  size_t selectionEnd() const { return caretAt < anchorAt ? anchorAt : caretAt; }
  std::string selectedText() const { return value.substr(selectionStart(), selectionEnd() - selectionStart()); }

  // The caret goes to `position` (limited to the text); with `extend` the anchor
  // stays, so the selection grows or shrinks, otherwise the selection is dropped.
  void moveCaret(size_t position, bool extend);
  void selectAll();
  // Replaces the selection with `text`; printable characters only (Latin-1, no
  // control characters), as much as the limit leaves room for. Line breaks end
  // what is taken (a one-line field). True when anything changed.
  bool insert(const std::string& text);
  // Removes the selection, or the character before (backward) or after the caret.
  bool erase(bool backward);

  // One key as the field sees it: caret movement (Left, Right, Home, End, with
  // Shift extending the selection), BackSpace, Delete, printable characters,
  // Control+A, and the clipboard and end-of-edit keys, which it reports in
  // `action` for the field to carry out. False for a key a field has no use for.
  bool handleKey(const VstKeyCode& key, Action& action);

 private:
  std::string value;
  size_t caretAt = 0;
  size_t anchorAt = 0;
  size_t maxLength;
};

}  // namespace qv::gui
