/*
 * Keys and pasted text end up in a few primitives, moveCaret(), insert() and erase(), which keep
 * the text within `maxLength` and both caret and anchor within the text. handleKey() translates a
 * key into these calls. Whatever needs the clipboard or ends the edit it only reports in `action`,
 * leaving the text unchanged for the caller to act on.
 */
#include "platform/gui/text_editing.h"

#include "platform/gui/gui_constants.h"

namespace qv::gui {

namespace {
// Leaves out both Latin-1 control ranges, 0 to 31 and 127 to 159.
bool printable(unsigned char c) { return c >= 32 && c != 127 && !(c >= 128 && c < 160); }
}  // namespace

void TextEditing::reset(const std::string& text) {
  value = text.substr(0, maxLength);
  selectAll();
}

void TextEditing::setMaxLength(size_t length) {
  maxLength = length;
  if (value.size() > maxLength) value.resize(maxLength);
  // Called for its limit alone: the caret is pulled back into the shortened text while the anchor
  // stays for the next line.
  moveCaret(caretAt, true);
  if (anchorAt > value.size()) anchorAt = value.size();
}

void TextEditing::moveCaret(size_t position, bool extend) {
  caretAt = position < value.size() ? position : value.size();
  if (!extend) anchorAt = caretAt;
}

void TextEditing::selectAll() {
  anchorAt = 0;
  caretAt = value.size();
}

bool TextEditing::insert(const std::string& text) {
  std::string taken;
  for (char c : text) {
    if (c == '\n' || c == '\r') break;
    if (printable(static_cast<unsigned char>(c))) taken.push_back(c);
  }
  const size_t start = selectionStart();
  const size_t removed = selectionEnd() - start;
  // The selection's space counts as free: limit 10, 8 characters and 3 selected leave room for 5.
  // The text never exceeds the limit, so this cannot wrap below zero.
  const size_t room = maxLength - (value.size() - removed);
  if (taken.size() > room) taken.resize(room);
  // With a selection the call goes on even if nothing can be inserted, and the selection is
  // removed.
  if (taken.empty() && removed == 0) return false;
  value.replace(start, removed, taken);
  caretAt = anchorAt = start + taken.size();
  return true;
}

bool TextEditing::erase(bool backward) {
  // Without a selection, one end moves by one character, so the removal below serves both cases.
  // At the edge of the text there is nothing to take.
  if (!hasSelection()) {
    if (backward ? caretAt == 0 : caretAt >= value.size()) return false;
    if (backward)
      --anchorAt;
    else
      ++caretAt;
  }
  const size_t start = selectionStart();
  value.erase(start, selectionEnd() - start);
  caretAt = anchorAt = start;
  return true;
}

bool TextEditing::handleKey(const VstKeyCode& key, Action& action) {
  action = Action::kNone;
  const bool shift = key.modifier & kModifierShift;
  const bool control = key.modifier & (kModifierControl | kModifierCommand);
  switch (key.virt) {
    case kVKeyReturn:
    case kVKeyEnter: action = Action::kCommit; return true;
    case kVKeyEscape: action = Action::kCancel; return true;
    case kVKeyBack: erase(true); return true;
    case kVKeyDelete:
      if (shift) {
        // Only reported: the caller must copy the selection before it is erased.
        action = Action::kCut;
        return true;
      }
      erase(false);
      return true;
    case kVKeyInsert:
      if (shift) action = Action::kPaste;
      else if (control) action = Action::kCopy;
      return shift || control;
    case kVKeyLeft:
      // From the caret, as the system's fields do; without Shift the selection goes.
      moveCaret(caretAt > 0 ? caretAt - 1 : 0, shift);
      return true;
    // May point one past the end; moveCaret() limits it.
    case kVKeyRight: moveCaret(caretAt + 1, shift); return true;
    case kVKeyHome: moveCaret(0, shift); return true;
    case kVKeyEnd: moveCaret(value.size(), shift); return true;
    case kVKeySpace:
      if (control) return false;
      insert(" ");
      return true;
    // No virtual key: the character below decides.
    case 0: break;
    default: return false;
  }
  const VstInt32 c = key.character;
  // Hosts that forward keys as characters only: the control characters of the
  // editing keys.
  switch (c) {
    case '\r':
    case '\n': action = Action::kCommit; return true;
    case 27: action = Action::kCancel; return true;
    case 8: erase(true); return true;
    case 127: erase(false); return true;
    default: break;
  }
  if (control) {
    // Control with a letter: the editing shortcuts; other letters are not text.
    switch (c) {
      // The letter may arrive as itself or as its control code, 1 for A, 3 for C.
      case 'a': case 'A': case 1: selectAll(); return true;
      case 'c': case 'C': case 3: action = Action::kCopy; return true;
      case 'x': case 'X': case 24: action = Action::kCut; return true;
      case 'v': case 'V': case 22: action = Action::kPaste; return true;
      default: return false;
    }
  }
  // The range is checked before the cast, which would otherwise turn 321 into 65, an 'A'.
  if (c > 0 && c < 256 && printable(static_cast<unsigned char>(c))) {
    insert(std::string(1, char(c)));
    return true;
  }
  return false;
}

}  // namespace qv::gui
