/*
 * Shows text entries as a modal list over the panel and keeps track of which one is current. A
 * left press makes openPopup size the list, place it inside the panel and hand it to the frame.
 * The list turns mouse points into raw entry positions, and close reports the chosen one through
 * popupClosed, which makes it current and then tells the listener. Menu and list point at each
 * other, so whichever goes first must clear the other's pointer. During the press that opened the
 * list, the menu passes mouse events on to it.
 */
#include "platform/gui/option_menu.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/font.h"
#include "platform/gui/frame.h"

namespace {
constexpr long kRowHeight = 15;
constexpr long kCheckWidth = 14;
constexpr long kTextPadding = 8;
constexpr CColor kPopupBack{244, 242, 236, 255};
constexpr CColor kPopupFrame{90, 90, 86, 255};
constexpr CColor kPopupText{20, 20, 20, 255};
constexpr CColor kPopupHover{58, 110, 165, 255};
constexpr CColor kPopupHoverText{255, 255, 255, 255};
constexpr CColor kSeparator{170, 170, 164, 255};
constexpr CColor kTitleText{110, 110, 104, 255};
}  // namespace

// The open list: entries in columns, drawn over the panel as the frame's modal view.
class COptionMenuPopup : public CView {
 public:
  COptionMenuPopup(const CRect& size, COptionMenu* menu, long rows, long columnWidth, long titleRows)
      : CView(size), menu(menu), rows(rows), columnWidth(columnWidth), titleRows(titleRows) {}
  // Released by the frame (closed with the panel): the menu must not keep us.
  ~COptionMenuPopup() override {
    if (menu) menu->popup = nullptr;
  }

  // Raw entry position under the point, -1 for none or a separator.
  long entryAt(const CPoint& where) const {
    if (!size.pointInside(where) || rows <= 0 || columnWidth <= 0) return -1;
    const long column = (where.h - size.left - 1) / columnWidth;
    // Tested before dividing, because integer division rounds toward zero: on the top border the
    // offset is -1, and -1 / 15 would give row 0.
    if (where.v - size.top - 1 < titleRows * kRowHeight) return -1;
    const long row = (where.v - size.top - 1) / kRowHeight - titleRows;
    if (row < 0 || row >= rows || column < 0) return -1;
    // Entries run down a column before the next one starts: with 10 rows, column 1 and row 3 give
    // entry 13.
    const long index = column * rows + row;
    if (index >= menu->getNbEntries() || menu->isSeparator(index)) return -1;
    return index;
  }

  void draw(CDrawContext* context) override {
    context->setFillColor(kPopupBack);
    context->fillRect(size);
    context->setFrameColor(kPopupFrame);
    context->drawRect(size);
    context->setFont(kNormalFontSmall);
    if (titleRows > 0) {
      const CRect heading(size.left + 1 + kCheckWidth, size.top + 1, size.right - 2, size.top + 1 + kRowHeight);
      context->setFontColor(kTitleText);
      context->drawString(menu->getTitle().c_str(), heading, false, kLeftText);
      context->setFrameColor(kSeparator);
      context->moveTo(CPoint(size.left + 3, heading.bottom - 1));
      context->lineTo(CPoint(size.right - 3, heading.bottom - 1));
    }
    const long current = menu->getCurrent(nullptr, true);
    for (long i = 0; i < menu->getNbEntries(); ++i) {
      const CRect cell = cellOf(i);
      if (menu->isSeparator(i)) {
        context->setFrameColor(kSeparator);
        const long v = cell.top + kRowHeight / 2;
        context->moveTo(CPoint(cell.left + 3, v));
        context->lineTo(CPoint(cell.right - 3, v));
        continue;
      }
      if (i == hovered) {
        context->setFillColor(kPopupHover);
        context->fillRect(cell);
      }
      const CColor ink = i == hovered ? kPopupHoverText : kPopupText;
      if ((menu->getStyle() & kCheckStyle) && i == current) {
        // A tick in the margin.
        context->setFrameColor(ink);
        const long h = cell.left + 3, v = cell.top + 7;
        context->moveTo(CPoint(h, v));
        context->lineTo(CPoint(h + 3, v + 3));
        context->lineTo(CPoint(h + 9, v - 4));
        context->moveTo(CPoint(h, v + 1));
        context->lineTo(CPoint(h + 3, v + 4));
        context->lineTo(CPoint(h + 9, v - 3));
      }
      context->setFontColor(ink);
      CRect text(cell.left + kCheckWidth, cell.top, cell.right - 2, cell.bottom);
      char entry[COptionMenu::kMaxEntryLength + 1];
      menu->getEntry(i, entry);
      // From its start; a name wider than its column ends in "...".
      const std::string shown = qv::gui::fitText(entry, text.width(), qv::gui::fontPixelSize(kNormalFontSmall));
      context->drawString(shown.c_str(), text, false, kLeftText);
    }
    setDirty(false);
  }

  void hover(const CPoint& where) {
    const long next = entryAt(where);
    if (next != hovered) {
      hovered = next;
      setDirty();
    }
  }

  void mouse(CDrawContext* context, CPoint& where, long buttons) override {
    if (!size.pointInside(where)) {
      close(context, -1);
      return;
    }
    if (buttons & kLButton) hover(where);
  }
  void onMouseMoved(CDrawContext* /*context*/, CPoint& where, long /*buttons*/) override { hover(where); }
  void onMouseUp(CDrawContext* context, CPoint& where, long /*buttons*/) override {
    // A release on the heading, a separator or an empty cell gives -1 and leaves the list open.
    const long chosen = entryAt(where);
    if (chosen >= 0) close(context, chosen);
  }
  bool onKeyDown(VstKeyCode& key) override {
    if (key.virt != kVKeyEscape) return false;
    close(nullptr, -1);
    return true;
  }

  // Closes the list: out of the frame, back to the menu, then gone.
  void close(CDrawContext* context, long chosen) {
    if (!menu) return;
    // Cleared before anything else, so a second close returns at once and the destructor leaves
    // the menu's popup pointer alone; popupClosed resets it.
    COptionMenu* owner = menu;
    menu = nullptr;
    // The frame's modal view is ended before popupClosed, so a listener that opens another list
    // from valueChanged finds the place free.
    if (CFrame* frame = getFrame()) {
      frame->setDirty(true);
      frame->setModalView(nullptr);
    }
    owner->popupClosed(context, chosen);
    // Drops the reference held since openPopup created the list. This may delete the object, so
    // nothing may follow.
    forget();
  }
  void detach() { menu = nullptr; }

 private:
  // Inverse of entryAt, one pixel inside the frame line. With 10 rows and no heading, entry 13 is
  // column 1, row 3, so its top is size.top + 46.
  CRect cellOf(long index) const {
    const long column = index / rows, row = index % rows + titleRows;
    return CRect(size.left + 1 + column * columnWidth, size.top + 1 + row * kRowHeight,
                 size.left + 1 + (column + 1) * columnWidth, size.top + 1 + (row + 1) * kRowHeight);
  }

  // Null once the list is closed or detached.
  COptionMenu* menu;
  long rows;
  long columnWidth;
  long titleRows;
  // Raw position under the pointer, -1 for none.
  long hovered = -1;
};

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* /*bgWhenClick*/, const long style)
    : CControl(size, listener, tag, background), style(style) {}

COptionMenu::~COptionMenu() {
  if (popup) popup->detach();
}

void COptionMenu::removed() {
  // The list cannot outlive its place in the frame.
  if (popup) {
    // Both links are cut before the frame gives the list up, so its destructor has no menu to
    // write to.
    COptionMenuPopup* open = popup;
    popup = nullptr;
    open->detach();
    if (pParentFrame && pParentFrame->getModalView() == open) {
      pParentFrame->setModalView(nullptr);
      open->forget();
    }
  }
  CControl::removed();
}

// Text is cut at kMaxEntryLength bytes and null becomes an empty entry; getEntry relies on the
// limit. An insertion at or before the current entry moves its index up, so the same entry stays
// current.
bool COptionMenu::addEntry(const char* txt, long index) {
  std::string entry = txt ? std::string(txt, strnlen(txt, kMaxEntryLength)) : std::string();
  if (index < 0 || index >= long(entries.size())) {
    entries.push_back(std::move(entry));
  } else {
    entries.insert(entries.begin() + index, std::move(entry));
    if (currentIndex >= index) ++currentIndex;
  }
  return true;
}

bool COptionMenu::setEntry(long index, const char* txt) {
  if (index < 0 || index >= long(entries.size())) return false;
  entries[size_t(index)] = txt ? std::string(txt, strnlen(txt, kMaxEntryLength)) : std::string();
  setDirty();
  return true;
}

bool COptionMenu::getEntry(long index, char* txt) const {
  if (index < 0 || index >= long(entries.size())) {
    if (txt) *txt = 0;
    return false;
  }
  if (txt) std::memcpy(txt, entries[size_t(index)].c_str(), entries[size_t(index)].size() + 1);
  return true;
}

// Removing the current entry leaves none current; removing an earlier one moves the index down so
// that it follows its entry.
bool COptionMenu::removeEntry(long index) {
  if (index < 0 || index >= long(entries.size())) return false;
  entries.erase(entries.begin() + index);
  if (currentIndex == index)
    currentIndex = -1;
  else if (currentIndex > index)
    --currentIndex;
  return true;
}

bool COptionMenu::removeAllEntry() {
  entries.clear();
  currentIndex = -1;
  return true;
}

bool COptionMenu::isSeparator(long index) const {
  return index >= 0 && index < long(entries.size()) && entries[size_t(index)] == "-";
}

// Without separators the result is the number of real entries before the current one: for A, -, B
// with B current, raw position 2 gives 1.
long COptionMenu::getCurrent(char* txt, bool countSeparator) const {
  if (currentIndex < 0 || currentIndex >= long(entries.size())) {
    if (txt) *txt = 0;
    return -1;
  }
  getEntry(currentIndex, txt);
  if (countSeparator) return currentIndex;
  long real = 0;
  for (long i = 0; i < currentIndex; ++i)
    if (!isSeparator(i)) ++real;
  return real;
}

// The reverse of getCurrent: in A, -, B, index 1 without separators finds raw position 2. Either
// way value receives the raw position, not a 0 to 1 fraction, and the listener is not called;
// popupClosed does that.
bool COptionMenu::setCurrent(long index, bool countSeparator) {
  if (index < 0) return false;
  long raw = -1;
  if (countSeparator) {
    if (index >= long(entries.size()) || isSeparator(index)) return false;
    raw = index;
  } else {
    long real = 0;
    for (long i = 0; i < long(entries.size()); ++i) {
      if (isSeparator(i)) continue;
      if (real == index) {
        raw = i;
        break;
      }
      ++real;
    }
    if (raw < 0) return false;
  }
  currentIndex = raw;
  value = float(raw);
  setDirty();
  return true;
}

void COptionMenu::draw(CDrawContext* context) {
  if (!(style & kNoDrawStyle)) {
    if (pBackground) {
      pBackground->draw(context, size);
    } else {
      context->setFillColor(backColor);
      context->fillRect(size);
    }
    char txt[kMaxEntryLength + 1];
    if (getCurrent(txt) >= 0) {
      context->setFont(kNormalFontSmall);
      context->setFontColor(fontColor);
      context->drawString(txt, size, false, kLeftText);
    }
  }
  setDirty(false);
}

bool COptionMenu::openPopup() {
  // An empty menu is refused, which also keeps rows at 1 or more for the division below.
  if (!pParentFrame || popup || entries.empty()) return false;
  const long count = long(entries.size());
  const long titleRows = title.empty() ? 0 : 1;
  // A heading forces a single column. Otherwise 25 entries at 10 per column give 10 rows and,
  // rounded up, (25 + 9) / 10 = 3 columns.
  const long rows = nbItemsPerColumn > 0 && !titleRows ? std::min(nbItemsPerColumn, count) : count;
  const long columns = (count + rows - 1) / rows;
  const CRect bounds = pParentFrame->getViewSize();
  long widest = 40;
  for (const std::string& e : entries) widest = std::max(widest, qv::gui::textWidth(e.c_str(), qv::gui::fontPixelSize(kNormalFontSmall)));
  widest = std::max(widest, qv::gui::textWidth(title.c_str(), qv::gui::fontPixelSize(kNormalFontSmall)));
  long columnWidth = kCheckWidth + widest + kTextPadding;
  // The list lives inside the panel: narrow the columns when they do not fit.
  columnWidth = std::min(columnWidth, (bounds.width() - 2) / columns);
  const long width = columns * columnWidth + 2;
  const long height = std::min((rows + titleRows) * kRowHeight + 2, bounds.height());
  CRect where(size.left, size.bottom, size.left + width, size.bottom + height);
  // Too low, so the list moves above the menu: in a panel 300 high, a menu from 250 to 270 with a
  // list 152 high gets top 250 - 152 = 98.
  if (where.bottom > bounds.bottom) where.offset(0, std::max(bounds.top, size.top - height) - where.top);
  if (where.bottom > bounds.bottom) where.offset(0, bounds.bottom - where.bottom);
  if (where.right > bounds.right) where.offset(bounds.right - where.right, 0);
  if (where.left < bounds.left) where.offset(bounds.left - where.left, 0);
  if (where.top < bounds.top) where.offset(0, bounds.top - where.top);
  auto* list = new COptionMenuPopup(where, this, rows, columnWidth, titleRows);
  if (!pParentFrame->setModalView(list)) {
    // Refused by the frame, so the reference from new is given back; popup is set only after
    // acceptance.
    list->forget();
    return false;
  }
  popup = list;
  return true;
}

CView* COptionMenu::getPopup() const { return popup; }

void COptionMenu::popupClosed(CDrawContext* context, long chosen) {
  popup = nullptr;
  // No choice, or a position setCurrent refuses, ends here; choosing the entry already current
  // still tells the listener.
  if (chosen < 0 || !setCurrent(chosen, true)) return;
  if (listener) {
    CDrawContext fallback(nullptr);
    listener->valueChanged(context ? context : &fallback, this);
  }
}

void COptionMenu::mouse(CDrawContext* /*context*/, CPoint& /*where*/, long buttons) {
  if (!bMouseEnabled) return;
  if (!(buttons & kLButton)) return;
  // False when the press opened nothing, so only the gesture that opened the list is passed on to
  // it.
  openedByThisPress = openPopup();
}

void COptionMenu::onMouseMoved(CDrawContext* context, CPoint& where, long buttons) {
  if (openedByThisPress && popup) popup->onMouseMoved(context, where, buttons);
}

// The release point is tested against the menu as well: a list shifted to fit the panel can cover
// the menu, and a plain click would otherwise choose the entry beneath it.
void COptionMenu::onMouseUp(CDrawContext* context, CPoint& where, long buttons) {
  // Press on the menu, drag onto an entry, release: that entry is chosen.
  // A release elsewhere leaves the list open for a click.
  if (openedByThisPress && popup && !size.pointInside(where)) popup->onMouseUp(context, where, buttons);
  openedByThisPress = false;
}
