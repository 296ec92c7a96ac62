/*
 * Exercises the single-line text field through a headless panel, from the click that opens an edit
 * to the key, click or focus loss that ends it. During an edit the field holds two texts: the one
 * being edited, and the last accepted one, which changes only when the edit is taken, with one
 * listener call. The fixture puts the field over a panel-coloured bitmap beside a second view that
 * counts presses, and a fake window supplies the clipboard and counts focus requests. Drawing is
 * checked by scanning pixels for anything that differs from the background, so update() comes
 * before a scan that follows a change.
 */
#include "platform/gui/text_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/font.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

constexpr CColor kPanel{90, 80, 70, 255};
constexpr CColor kField{207, 222, 235, 255};
constexpr CColor kText{76, 76, 72, 255};
// 113 by 14 px; right and bottom are exclusive, so the last pixel inside is (250, 298).
const CRect kFieldArea(138, 285, 251, 299);

// The name field of the preset bar over a panel-coloured background.
class TextEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = qvtest::makeFilled(400, 309, kPanel);
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309), background);
    // The same bitmap backs the panel and the field, so the field can repaint what lies beneath
    // it.
    field = new CTextEdit(kFieldArea, &listener, 43, "Warm Bus", background);
    background->forget();
    // Matches the field's top left corner, so the field takes its background from the part of the
    // bitmap it covers.
    field->setBackOffset(CPoint(138, 285));
    field->setBackColor(kField);
    field->setFont(kNormalFontSmall);
    field->setFontColor(kText);
    field->setFrameColor(kText);
    field->setHoriAlign(kCenterText);
    field->setMaxLength(24);
    panel->add(field);
    // Lies clear of the field, which makes it a target for clicks that should end an edit.
    other = new qvtest::CountingView(CRect(0, 0, 50, 50), kRedCColor);
    panel->add(other);
    panel->update();
  }
  std::string text() const {
    // One more than the longest text, for the terminating zero.
    char buffer[CTextEdit::kMaxTextLength + 1];
    field->getText(buffer);
    return buffer;
  }
  // Left-most and right-most columns inside the field that carry ink of `colour`-free text.
  void inkColumns(CColor back, long& first, long& last) const {
    // Both stay -1 when no pixel differs from the background.
    first = -1;
    last = -1;
    // The margins keep the frame, drawn in the text colour, from counting as ink.
    for (long h = kFieldArea.left + 1; h < kFieldArea.right - 1; ++h)
      for (long v = kFieldArea.top + 2; v < kFieldArea.bottom - 2; ++v)
        if (panel->surface().color(h, v) != back) {
          if (first < 0) first = h;
          // Columns are visited from left to right, so the final write is the right-most one,
          // while the first is set only once.
          last = h;
        }
  }
  // Where the caret of the drawn field is: the column of text colour that spans the field's height.
  long caretColumn() const {
    for (long h = kFieldArea.left + 1; h < kFieldArea.right - 1; ++h) {
      bool full = true;
      // Gives up on a column at the first pixel of another colour. The rows run from 287 to 296,
      // inside the frame.
      for (long v = kFieldArea.top + 2; v < kFieldArea.bottom - 2 && full; ++v)
        full = panel->surface().color(h, v) == kText;
      if (full) return h;
    }
    // No column is filled from top to bottom, so no caret was found.
    return -1;
  }

  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  CTextEdit* field = nullptr;
  qvtest::CountingView* other = nullptr;
};

TEST_F(TextEditTest, DrawsTheBackgroundUnderItAFrameAndTheText) {
  // Left of the centred name, so only background can show here: the bitmap's colour, not the back
  // colour set on the field.
  EXPECT_EQ(panel->surface().color(140, 292), kPanel);
  EXPECT_EQ(panel->surface().color(138, 285), kText);  // frame
  EXPECT_EQ(panel->surface().color(250, 298), kText);
  // Counts the pixels that differ from the background; the check needs only a lower bound, not an
  // exact rendering of the font.
  long ink = 0;
  for (long h = 140; h < 250; ++h)
    for (long v = 287; v < 298; ++v) ink += panel->surface().color(h, v) != kPanel ? 1 : 0;
  EXPECT_GT(ink, 20);
  panel->savePng("text_edit", CRect(130, 280, 260, 305));
}

// ---- keys, from a click into the field showing "Warm Bus" ----

struct Key {
  // A press carries either a virtual key or a character; the one not in use is 0.
  unsigned char virt;
  int character;
  unsigned char modifier;
};
// Going through unsigned char keeps Latin-1 letters positive: 0xE4 becomes 228, where a signed
// char would give -28.
Key ch(char c) { return Key{0, static_cast<unsigned char>(c), 0}; }
Key vk(unsigned char virt, unsigned char modifier = 0) { return Key{virt, 0, modifier}; }
Key ctrl(char c) { return Key{0, static_cast<unsigned char>(c), kModifierControl}; }
std::vector<Key> typed(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(ch(c));
  return keys;
}
// The left side is taken by value and extended, so the operands stay as they were. A braced list
// cannot stand beside an operator, which is why the cases spell out std::vector<Key>.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The opening click selects the whole name with the caret at its end, and every case builds on
// that. In left_left_delete the caret goes from 8 to 7 to 6 and Delete removes the "u", giving
// "Warm Bs"; the first Left steps back from the end and does not jump to the start of the
// selection. While editText is set the edit is still open, so text is the old name and renames is
// 0.
struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  std::string clipboard;  // what the system clipboard holds before
  const char* editText;   // the field's text being edited after the keys (null: no longer editing)
  const char* text;       // the field's text (taken or kept) after the keys
  int renames;            // listener calls
  const char* copied;     // the clipboard afterwards
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TextEditKeys : public TextEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextEditKeys, EditAsASingleLineField) {
  const KeyCase& c = GetParam();
  // Set before any key, since a paste reads it and a copy overwrites it.
  panel->window()->clipboard = c.clipboard;
  panel->click(190, 292);
  ASSERT_TRUE(field->isEditing());
  // Each key must be reported as used, including the one that ends the edit; otherwise the host
  // would act on it too.
  for (const Key& k : c.keys) EXPECT_TRUE(panel->key(k.virt, k.character, k.modifier)) << int(k.virt) << " " << k.character;
  if (c.editText) {
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->getEditText(), c.editText);
  } else {
    EXPECT_FALSE(field->isEditing());
  }
  // Reads the accepted text, which differs from the edited one as long as the edit is open.
  EXPECT_EQ(text(), c.text);
  EXPECT_EQ(listener.count(ListenerCall::kValueChanged), c.renames);
  EXPECT_EQ(panel->window()->clipboard, c.copied);
}

const std::vector<Key> kEnter{vk(kVKeyReturn)};

INSTANTIATE_TEST_SUITE_P(
    Cases, TextEditKeys,
    ::testing::Values(
        KeyCase{"typing_replaces_the_selected_name", typed("Vox") + kEnter, "", nullptr, "Vox", 1, ""},
        KeyCase{"home_then_a_letter_goes_in_front", std::vector<Key>{vk(kVKeyHome)} + typed("X") + kEnter, "",
                nullptr, "XWarm Bus", 1, ""},
        KeyCase{"left_left_delete", {vk(kVKeyLeft), vk(kVKeyLeft), vk(kVKeyDelete)}, "", "Warm Bs", "Warm Bus", 0, ""},
        KeyCase{"end_backspace", {vk(kVKeyEnd), vk(kVKeyBack), vk(kVKeyBack)}, "", "Warm B", "Warm Bus", 0, ""},
        KeyCase{"backspace_takes_the_selection", {vk(kVKeyBack)}, "", "", "Warm Bus", 0, ""},
        KeyCase{"shift_left_selects_what_typing_replaces",
                std::vector<Key>{vk(kVKeyEnd), vk(kVKeyLeft, kModifierShift), vk(kVKeyLeft, kModifierShift)} +
                    typed("rn"),
                "", "Warm Brn", "Warm Bus", 0, ""},
        KeyCase{"control_a_then_a_letter", std::vector<Key>{vk(kVKeyHome), ctrl('a')} + typed("Y"), "", "Y",
                "Warm Bus", 0, ""},
        KeyCase{"command_bit_counts_as_control", {vk(kVKeyHome), Key{0, 'a', kModifierCommand}, ch('Z')}, "", "Z",
                "Warm Bus", 0, ""},
        KeyCase{"escape_restores", typed("Other") + std::vector<Key>{vk(kVKeyEscape)}, "", nullptr, "Warm Bus", 0, ""},
        KeyCase{"keypad_enter_takes_it", std::vector<Key>{vk(kVKeyEnd)} + typed("2") + std::vector<Key>{vk(kVKeyEnter)},
                "", nullptr, "Warm Bus2", 1, ""},
        KeyCase{"control_v_pastes_over_the_selection", {ctrl('v')}, "Pasted", "Pasted", "Warm Bus", 0, "Pasted"},
        KeyCase{"shift_insert_pastes_at_the_caret", {vk(kVKeyHome), vk(kVKeyInsert, kModifierShift)}, "Hot ",
                "Hot Warm Bus", "Warm Bus", 0, "Hot "},
        KeyCase{"paste_stops_at_a_line_break_and_the_limit", {ctrl('v')}, "abcdefghijklmnopqrstuvwxyz123\nsecond",
                "abcdefghijklmnopqrstuvwx", "Warm Bus", 0, "abcdefghijklmnopqrstuvwxyz123\nsecond"},
        KeyCase{"control_c_copies_the_selection", {ctrl('c')}, "old", "Warm Bus", "Warm Bus", 0, "Warm Bus"},
        KeyCase{"control_x_cuts_it", {vk(kVKeyHome), vk(kVKeyRight, kModifierShift), ctrl('x')}, "", "arm Bus",
                "Warm Bus", 0, "W"},
        KeyCase{"copy_without_selection_keeps_the_clipboard", {vk(kVKeyEnd), ctrl('c')}, "old", "Warm Bus",
                "Warm Bus", 0, "old"},
        KeyCase{"control_characters_from_a_host", {Key{0, 8, 0}, ch('Q'), Key{0, '\r', 0}}, "", nullptr, "Q", 1, ""},
        KeyCase{"escape_as_a_character", {ch('Q'), Key{0, 27, 0}}, "", nullptr, "Warm Bus", 0, ""},
        KeyCase{"thirty_characters_give_twenty_four", typed("abcdefghijklmnopqrstuvwxyz1234") + kEnter, "", nullptr,
                "abcdefghijklmnopqrstuvwx", 1, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(TextEditTest, KeysItHasNoUseForGoBackToTheHost) {
  EXPECT_FALSE(panel->key(0, 'a'));  // not editing
  panel->click(190, 292);
  // VstKeyCode starts with the character and then the virtual key, the reverse of Key above.
  VstKeyCode up{0, kVKeyUp, 0}, tab{0, kVKeyTab, 0}, letter{'q', 0, 0}, bell{7, 0, 0};
  EXPECT_FALSE(panel->frame()->platformOnKeyDown(up));
  EXPECT_FALSE(panel->frame()->platformOnKeyDown(tab));
  EXPECT_FALSE(panel->frame()->platformOnKeyDown(bell));
  EXPECT_FALSE(panel->key(0, 'q', kModifierControl));  // no shortcut of ours
  // Releases answer as the presses did, and change nothing.
  EXPECT_TRUE(panel->frame()->platformOnKeyUp(letter));
  EXPECT_FALSE(panel->frame()->platformOnKeyUp(up));
  // None of the refused keys may have touched the text or its selection's content.
  EXPECT_EQ(field->getEditText(), "Warm Bus");
}

// ---- the mouse in the text being edited ----

TEST_F(TextEditTest, ClickPlacesTheCaretAndDragOrShiftClickSelect) {
  field->setText("abcdef");
  panel->update();
  panel->click(190, 292);
  ASSERT_TRUE(field->isEditing());
  EXPECT_EQ(field->getEditing().selectedText(), "abcdef");  // the first click: all of it
  const long px = qv::gui::fontPixelSize(kNormalFontSmall);
  // During an edit the text starts 2 px inside the field, so measuring a prefix from there gives
  // the column of the boundary behind it.
  const long left = kFieldArea.left + 2;
  const auto boundary = [&](const char* prefix) { return left + qv::gui::textWidth(prefix, px); };
  // A click on the boundary after "ab": the caret goes there, nothing selected.
  panel->click(boundary("ab"), 292);
  EXPECT_EQ(field->getEditing().caret(), 2u);
  EXPECT_FALSE(field->getEditing().hasSelection());
  EXPECT_TRUE(field->isEditing());
  // A drag from after "a" to after "abcd" selects "bcd".
  panel->press(boundary("a"), 292);
  // The press sets the anchor at 1 and the move brings the caret to 4, so characters 1 to 3 are
  // selected.
  panel->move(boundary("abcd"), 292);
  panel->release(boundary("abcd"), 292);
  EXPECT_EQ(field->getEditing().selectedText(), "bcd");
  // Shift+click extends from the anchor.
  panel->click(boundary("abcdef") + 20, 292, kLButton | kShift);
  // The anchor is still at 1 from the drag, and a click past the last letter counts as the end of
  // the text, 6.
  EXPECT_EQ(field->getEditing().selectedText(), "bcdef");
  panel->update();
  panel->savePng("text_edit_selection", CRect(130, 280, 260, 305));
  // The selection shows inverted: some field-coloured ink on text-coloured ground.
  long inverted = 0;
  for (long h = boundary("a"); h < boundary("abcdef"); ++h) inverted += panel->surface().color(h, 287) == kText;
  // At most one column of the selected stretch may lack the inverted ground on this row.
  EXPECT_GT(inverted, boundary("abcdef") - boundary("a") - 2);
}

TEST_F(TextEditTest, ClickElsewhereOrLosingTheFocusTakesTheEdit) {
  panel->click(190, 292);
  // Drops the selection first, so that "!" is appended and does not replace the name.
  panel->key(kVKeyEnd);
  panel->typeText("!");
  panel->click(10, 10);
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(text(), "Warm Bus!");
  EXPECT_EQ(listener.calls.size(), 1u);
  // The click that ended the edit is not swallowed: the view under it receives the press as well.
  EXPECT_EQ(other->presses, 1);
  // The keyboard went back to where it came from.
  EXPECT_EQ(panel->window()->focusRequests, 1);
  EXPECT_EQ(panel->window()->focusReleases, 1);

  panel->click(190, 292);
  panel->typeText("Gone");
  panel->frame()->platformOnFocusLost();
  EXPECT_FALSE(field->isEditing());
  // Losing the focus accepts the text as a click elsewhere does; only Escape discards it.
  EXPECT_EQ(text(), "Gone");
  EXPECT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(panel->window()->focusReleases, 1);  // lost, not handed back
}

TEST_F(TextEditTest, PasteArrivingAfterTheEditEndedIsDropped) {
  // An owner that answers late (X11): the text reaches only the field still editing.
  panel->click(190, 292);
  panel->key(kVKeyEscape);
  field->onClipboardText("late");
  // The late text must change neither the edited text nor the accepted one.
  EXPECT_EQ(field->getEditText(), "Warm Bus");
  EXPECT_EQ(text(), "Warm Bus");
}

// ---- names wider than the field ----

TEST_F(TextEditTest, TheCaretStaysInViewWhileTypingPastTheEdge) {
  panel->click(190, 292);
  // Twenty letters stay below the limit of 24, so only the width is put to the test.
  panel->typeText("WWWWWWWWWWWWWWWWWWWW");  // far wider than the field
  panel->update();
  EXPECT_GT(field->getScroll(), 0);
  const long caret = caretColumn();
  EXPECT_GT(caret, kFieldArea.left);
  EXPECT_LT(caret, kFieldArea.right - 1);
  // The caret must lie in the last 7 columns before the right frame, not merely somewhere inside.
  EXPECT_GT(caret, kFieldArea.right - 8);  // at the end, where the typing is
  panel->savePng("text_edit_scrolled", CRect(130, 280, 260, 305));
  panel->key(kVKeyHome);
  panel->update();
  // Home brings the caret to the first letter, so the scroll must return fully to zero.
  EXPECT_EQ(field->getScroll(), 0);
  EXPECT_LT(caretColumn(), kFieldArea.left + 4);
}

TEST_F(TextEditTest, ANameTooWideIsShownFromItsStartAndAFittingOneCentred) {
  long first = 0, last = 0;
  // Outside an edit the field shows the bitmap, so ink is whatever differs from the panel colour.
  inkColumns(kPanel, first, last);
  const long centredGapLeft = first - kFieldArea.left, centredGapRight = kFieldArea.right - last;
  EXPECT_LE(std::abs(centredGapLeft - centredGapRight), 3);  // "Warm Bus" fits: centred
  EXPECT_GT(centredGapLeft, 15);

  // Exactly 24 characters, so the length limit cuts nothing and any shortening comes from the
  // width.
  field->setText("very long program name x");
  panel->update();
  panel->savePng("text_edit_long_name", CRect(130, 280, 260, 305));
  inkColumns(kPanel, first, last);
  EXPECT_LE(first, kFieldArea.left + 4);  // from its start
  // It ends in dots on the baseline, not in a letter cut in half.
  long high = 0;
  // Looks at the upper rows of the last two ink columns: dots leave them empty, where most letters
  // would not.
  for (long h = last - 1; h <= last; ++h)
    for (long v = kFieldArea.top + 1; v < kFieldArea.top + 8; ++v) high += panel->surface().color(h, v) != kPanel;
  EXPECT_EQ(high, 0) << "the end of the name is not the dots of a shortened name";
  // 2 px are kept free on either side, which leaves 109 of the 113 px for the text and its dots.
  const std::string shown = qv::gui::fitText("very long program name x", kFieldArea.width() - 4,
                                             qv::gui::fontPixelSize(kNormalFontSmall));
  EXPECT_EQ(shown.substr(0, 9), "very long");
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(qv::gui::textWidth(shown.c_str(), qv::gui::fontPixelSize(kNormalFontSmall)), kFieldArea.width() - 4);
}

TEST_F(TextEditTest, TextIsLimited) {
  field->setMaxLength(1000);
  // A limit above the field's own maximum is reduced to that maximum.
  EXPECT_EQ(field->getMaxLength(), CTextEdit::kMaxTextLength);
  field->setText(std::string(300, 'a').c_str());
  EXPECT_EQ(text().size(), CTextEdit::kMaxTextLength);
  panel->click(190, 292);
  panel->key(kVKeyEnd);
  panel->typeText("b");
  // A full field accepts the key but adds nothing.
  EXPECT_EQ(field->getEditText().size(), CTextEdit::kMaxTextLength);
  // A null text counts as an empty one, here even though nothing has ended the edit.
  field->setText(nullptr);
  EXPECT_EQ(text(), "");
}

}  // namespace
