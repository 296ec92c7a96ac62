// A pop-up menu: a list of entries, "-" entries are separators. A left click
// opens the list over the panel (a modal view drawn by the toolkit, in columns of
// getNbItemsPerColumn entries); choosing an entry makes it current and tells the
// listener.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/control.h"

class COptionMenu : public CControl {
 public:
  static constexpr size_t kMaxEntryLength = 255;

  COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
              CBitmap* bgWhenClick = nullptr, const long style = 0);
  ~COptionMenu() override;

  // Appends (index -1 or past the end) or inserts before `index`.
  virtual bool addEntry(const char* txt, long index = -1);
  virtual bool setEntry(long index, const char* txt);
  // Copies entry `index` into txt (room for kMaxEntryLength + 1); false outside the list.
  virtual bool getEntry(long index, char* txt) const;
  virtual bool removeEntry(long index);
  virtual bool removeAllEntry();
  long getNbEntries() const { return long(entries.size()); }
  bool isSeparator(long index) const;

  // The current entry. With countSeparator the index is the raw position in the
  // list; without, it counts only real entries (separators left out). txt, when
  // given, receives the entry's text. -1 when nothing is current.
  virtual long getCurrent(char* txt = nullptr, bool countSeparator = true) const;
  // Makes an entry current, addressed as in getCurrent; false (nothing changed)
  // for an index outside the list or a separator.
  virtual bool setCurrent(long index, bool countSeparator = true);

  void setNbItemsPerColumn(long val) { nbItemsPerColumn = val; }
  long getNbItemsPerColumn() const { return nbItemsPerColumn; }
  void setStyle(long val) { style = val; }
  long getStyle() const { return style; }
  // A heading drawn above the entries of the open list (one column); it cannot
  // be chosen. Empty: none.
  void setTitle(const std::string& text) { title = text.substr(0, kMaxEntryLength); }
  const std::string& getTitle() const { return title; }
  void setFontColor(const CColor color) { fontColor = color; }
  void setBackColor(const CColor color) { backColor = color; }

  // Opens the list; false when the frame already shows another modal view.
  bool openPopup();
  bool isPopupOpen() const { return popup != nullptr; }
  CView* getPopup() const;

  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;
  void removed() override;

 private:
  friend class COptionMenuPopup;
  // The list reports the chosen raw position (-1: closed without a choice).
  void popupClosed(CDrawContext* context, long chosen);

  std::vector<std::string> entries;
  std::string title;
  long currentIndex = -1;
  long nbItemsPerColumn = -1;
  long style;
  CColor fontColor = kBlackCColor;
  CColor backColor = kWhiteCColor;
  class COptionMenuPopup* popup = nullptr;
  bool openedByThisPress = false;
};
