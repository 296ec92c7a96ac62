/*
 * Tests a menu control alone, through its entry and selection calls, and then with its list open
 * in a headless panel. Entries are numbered in two ways, with separators counted (raw) or skipped,
 * and the menu used here is laid out so that the second number is the program number. A click on
 * the control opens a list that the frame shows as its modal view. Choosing an entry, clicking
 * outside or pressing Escape closes it, and only a choice reaches the listener. Click points are
 * worked out from the open list's rectangle, so the list must be opened first.
 */
#include "platform/gui/option_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/font.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

// The program menu's layout: entry 0, a separator, then 32 programs.
void fillProgramMenu(COptionMenu& menu) {
  // Gives raw positions 0 to 33. The separator takes position 1, so program n sits at raw n + 1,
  // while its number without separators is n.
  menu.addEntry("Current");
  menu.addEntry("-");
  for (int i = 1; i <= 32; ++i) menu.addEntry(("Program " + std::to_string(i)).c_str());
}

struct CurrentCase {
  long index;
  bool countSeparator;
  bool accepted;
  long raw;   // getCurrent with separators counted
  long real;  // getCurrent without
};

class MenuCurrent : public ::testing::TestWithParam<CurrentCase> {};

TEST_P(MenuCurrent, SetCurrentAndGetCurrentWithAndWithoutSeparators) {
  auto* menu = new COptionMenu(CRect(0, 0, 10, 10), nullptr, 49);
  fillProgramMenu(*menu);
  ASSERT_EQ(menu->getNbEntries(), 34);
  // Refused cases expect exactly this state, raw 3 and 2 without separators, which shows that a
  // failed setCurrent leaves the choice alone.
  ASSERT_TRUE(menu->setCurrent(3, true));  // a known start: program 2
  const CurrentCase& c = GetParam();
  EXPECT_EQ(menu->setCurrent(c.index, c.countSeparator), c.accepted);
  EXPECT_EQ(menu->getCurrent(nullptr, true), c.raw);
  EXPECT_EQ(menu->getCurrent(nullptr, false), c.real);
  char text[COptionMenu::kMaxEntryLength + 1];
  menu->getCurrent(text, false);
  // Turns a raw position back into its name: raw 8 is "Program 7", and raw 0 is the one entry
  // without a number.
  const std::string expected = c.raw == 0 ? "Current" : "Program " + std::to_string(c.raw - 1);
  EXPECT_EQ(text, expected);
  menu->forget();
}

// The same index means different entries under the two flags: 1 is program 1 at raw 2 when
// separators are skipped, but the separator itself when they are counted. Valid indices end at 32
// in the first numbering and at 33 in the second.
INSTANTIATE_TEST_SUITE_P(
    ProgramMenu, MenuCurrent,
    ::testing::Values(CurrentCase{7, false, true, 8, 7},    // program 7 sits at entry 8
                      CurrentCase{0, false, true, 0, 0},    // the live program
                      CurrentCase{1, false, true, 2, 1},    // first after the separator
                      CurrentCase{32, false, true, 33, 32}, // last
                      CurrentCase{8, true, true, 8, 7},     // raw position
                      CurrentCase{1, true, false, 3, 2},    // the separator is refused
                      CurrentCase{33, false, false, 3, 2},  // past the end
                      CurrentCase{34, true, false, 3, 2}, CurrentCase{-1, false, false, 3, 2}));

TEST(OptionMenu, SetEntryReplacesTextInPlace) {
  auto* menu = new COptionMenu(CRect(0, 0, 10, 10), nullptr, 49);
  fillProgramMenu(*menu);
  EXPECT_TRUE(menu->setEntry(0, "Renamed"));
  // setEntry takes raw positions, so 8 is program 7 and 34 is one past the last entry.
  EXPECT_TRUE(menu->setEntry(8, "Seven"));
  EXPECT_FALSE(menu->setEntry(34, "x"));
  EXPECT_FALSE(menu->setEntry(-1, "x"));
  char text[COptionMenu::kMaxEntryLength + 1];
  ASSERT_TRUE(menu->getEntry(8, text));
  EXPECT_STREQ(text, "Seven");
  ASSERT_TRUE(menu->getEntry(0, text));
  EXPECT_STREQ(text, "Renamed");
  EXPECT_EQ(menu->getNbEntries(), 34);
  EXPECT_EQ(menu->getCurrent(), -1);  // nothing chosen yet
  menu->forget();
}

TEST(OptionMenu, LongEntriesAreCut) {
  auto* menu = new COptionMenu(CRect(0, 0, 10, 10), nullptr, 49);
  const std::string longText(400, 'x');
  menu->addEntry(longText.c_str());
  // getEntry is given no buffer size, so callers rely on the cut: the longest entry plus its
  // terminator fills this array exactly.
  char text[COptionMenu::kMaxEntryLength + 1];
  menu->getEntry(0, text);
  EXPECT_EQ(std::string(text).size(), COptionMenu::kMaxEntryLength);
  menu->forget();
}

// The menu placed as on the preset bar, its list opened in a 400 x 309 panel.
class MenuPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309));
    // The control ends 10 pixels above the panel's bottom. A list of 16 rows is 242 pixels high
    // and cannot hang below it, so it has to be placed elsewhere inside the panel.
    menu = new COptionMenu(CRect(254, 285, 264, 299), &listener, 49);
    fillProgramMenu(*menu);
    menu->setNbItemsPerColumn(16);
    menu->setStyle(kCheckStyle | kNoDrawStyle);
    // Selecting from code does not call the listener: tests that only open the list expect no
    // calls. Program 7 is also the value that cancelled choices must leave in place.
    menu->setCurrent(7, false);
    panel->add(menu);
    panel->update();
  }
  // Empty while no list is open, so entryCentre gives useful points only after a press or click
  // has opened one.
  CRect list() const { return menu->getPopup() ? menu->getPopup()->getViewSize() : CRect(); }
  // Centre of entry `index` in the list (columns of 16).
  CPoint entryCentre(long index) const {
    const CRect r = list();
    // 34 entries at 16 a column need three columns, inside a border of one pixel on each side;
    // another number of entries could need another divisor. Rows are 15 pixels high. Entry 33 is
    // in column 33 / 16 = 2, row 33 % 16 = 1, so its centre is 1 + 15 + 7 = 23 pixels below the
    // list's top.
    const long columnWidth = (r.width() - 2) / 3;
    return CPoint(r.left + 1 + (index / 16) * columnWidth + columnWidth / 2, r.top + 1 + (index % 16) * 15 + 7);
  }

  // Members are destroyed in reverse order, so the panel and the menu in it go while the listener
  // they point to still exists.
  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  COptionMenu* menu = nullptr;
};

TEST_F(MenuPopupTest, ClickOpensThreeColumnsInsideThePanel) {
  panel->click(258, 290);
  ASSERT_TRUE(menu->isPopupOpen());
  EXPECT_EQ(panel->frame()->getModalView(), menu->getPopup());
  const CRect r = list();
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.right, 400);
  EXPECT_LE(r.bottom, 309);
  EXPECT_EQ(r.height(), 16 * 15 + 2);
  EXPECT_TRUE(listener.calls.empty());
  panel->savePng("option_menu_open");
}

TEST_F(MenuPopupTest, ChoosingAnEntryMakesItCurrentAndTellsTheListener) {
  panel->click(258, 290);
  // entryCentre takes raw positions: 6 is program 5.
  const CPoint at = entryCentre(6);  // program 5
  panel->click(at.h, at.v);
  EXPECT_FALSE(menu->isPopupOpen());
  EXPECT_EQ(panel->frame()->getModalView(), nullptr);
  ASSERT_EQ(listener.count(ListenerCall::kValueChanged), 1);
  char text[COptionMenu::kMaxEntryLength + 1];
  EXPECT_EQ(menu->getCurrent(text, false), 5);
  EXPECT_STREQ(text, "Program 5");
  EXPECT_EQ(menu->getCurrent(nullptr, true), 6);
  panel->click(258, 290);
  // Computed again after reopening, since the point depends on the rectangle of the list now
  // shown.
  const CPoint third = entryCentre(33);  // third column, program 32
  panel->click(third.h, third.v);
  EXPECT_EQ(menu->getCurrent(nullptr, false), 32);
}

TEST_F(MenuPopupTest, SeparatorAndOutsideClicksChooseNothing) {
  panel->click(258, 290);
  const CPoint separator = entryCentre(1);
  panel->click(separator.h, separator.v);
  EXPECT_TRUE(menu->isPopupOpen());  // the separator is not an entry
  panel->click(395, 305);             // outside the list: closes it
  EXPECT_FALSE(menu->isPopupOpen());
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(menu->getCurrent(nullptr, false), 7);
}

TEST_F(MenuPopupTest, EscapeClosesTheList) {
  panel->click(258, 290);
  // key() returns true because the open list takes the key.
  EXPECT_TRUE(panel->key(kVKeyEscape));
  EXPECT_FALSE(menu->isPopupOpen());
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MenuPopupTest, PressDragReleaseChooses) {
  panel->press(258, 290);
  // The press alone has already opened the list, otherwise there would be no rectangle to aim at.
  // The same gesture then drags to raw entry 3 and chooses it on release, which is program 2.
  const CPoint at = entryCentre(3);
  panel->move(at.h, at.v);
  panel->release(at.h, at.v);
  EXPECT_FALSE(menu->isPopupOpen());
  EXPECT_EQ(menu->getCurrent(nullptr, false), 2);
}

TEST_F(MenuPopupTest, ClosingThePanelWithTheListOpenIsClean) {
  panel->click(258, 290);
  CView* list = menu->getPopup();
  ASSERT_NE(list, nullptr);
  // Keeps the list readable after the panel is gone; a count of 1 then means that neither the
  // frame nor the menu still holds it.
  list->remember();
  panel.reset();
  EXPECT_EQ(list->getNbReference(), 1);  // only ours is left
  list->forget();
}

TEST_F(MenuPopupTest, ClosingThePanelReleasesTheOpenList) {
  panel->click(258, 290);
  ASSERT_TRUE(menu->isPopupOpen());
  // Keeps the menu alive so that it can be asked afterwards. Its answer shows that it no longer
  // points at a list the frame has released.
  menu->remember();
  panel.reset();  // the frame releases the list first, then the menu
  EXPECT_FALSE(menu->isPopupOpen());
  menu->forget();
}

TEST_F(MenuPopupTest, NoDrawStyleLeavesThePanelAlone) {
  // Samples the control's ten columns at one height; they keep the black of a panel made without a
  // background.
  for (long h = 254; h < 264; ++h) EXPECT_EQ(panel->surface().color(h, 290), kBlackCColor);
}

}  // namespace

namespace {

// A name wider than its column is shown from its start and shortened, not cut
// at both ends; the other entries are untouched.
TEST_F(MenuPopupTest, ANameWiderThanItsColumnShowsFromItsStart) {
  menu->setEntry(0, "very long program name xy");
  panel->click(258, 290);
  ASSERT_TRUE(menu->isPopupOpen());
  panel->update();
  const CRect r = list();
  const long columnWidth = (r.width() - 2) / 3;
  const long px = qv::gui::fontPixelSize(kNormalFontSmall);
  // Guards the premise: if the name fitted its column, nothing would be shortened and the checks
  // below would prove nothing.
  ASSERT_GT(qv::gui::textWidth("very long program name xy", px), columnWidth - 16) << "the name must not fit";
  const CRect cell(r.left + 1, r.top + 1, r.left + 1 + columnWidth, r.top + 16);
  // Sampled near the cell's top right corner as the colour without ink; every pixel that differs
  // from it counts as text.
  const CColor back = panel->surface().color(cell.right - 1, cell.top + 1);
  long first = -1;
  // Walks the columns from the left and stops at the first one with ink. The break leaves just the
  // inner loop; the test on `first` ends the outer one. The rows at the cell's edges are left out.
  for (long h = cell.left; h < cell.right && first < 0; ++h)
    for (long v = cell.top + 2; v < cell.bottom - 2; ++v)
      if (panel->surface().color(h, v) != back) {
        first = h;
        break;
      }
  EXPECT_GE(first, cell.left + 14);  // after the tick margin
  EXPECT_LE(first, cell.left + 16);  // the "v" of "very", at the start
  // It ends in dots, which sit on the baseline: no ink above the lower third at its end.
  long last = -1;
  // The same walk from the right finds the last inked column.
  for (long h = cell.right - 1; h >= cell.left && last < 0; --h)
    for (long v = cell.top + 2; v < cell.bottom - 2; ++v)
      if (panel->surface().color(h, v) != back) {
        last = h;
        break;
      }
  long high = 0;
  // Checks the last two inked columns in the upper 8 rows of the 15-row cell. Dots leave these
  // rows blank, while a tall letter cut off at the edge would put ink there.
  for (long h = last - 1; h <= last; ++h)
    for (long v = cell.top + 1; v < cell.top + 9; ++v) high += panel->surface().color(h, v) != back;
  EXPECT_EQ(high, 0) << "the end of the entry is not the dots of a shortened name";
  // Asks the fitting function directly, with the same text width as the guard above: the beginning
  // is kept and three dots replace the rest.
  const std::string shown = qv::gui::fitText("very long program name xy", cell.width() - 16, px);
  EXPECT_EQ(shown.substr(0, 10), "very long ");
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  panel->savePng("option_menu_long_name");
}

}  // namespace
