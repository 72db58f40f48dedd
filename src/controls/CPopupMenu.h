#pragma once
// The choice menus of the library's controls: a list of items (text and command id) with
// sub-menus, shown at a screen point in the editors' dark colours. Showing it waits until the
// user chooses or cancels and answers the chosen command id (0 for none).
//
// The menu is a plain description until it is shown, so controls and tests can read what it
// holds; a test replaces the interactive menu with TrackHook().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ControlTypes.h"

class CControl;

class CPopupMenu {
 public:
  static constexpr int kItemHeight = 16;
  static constexpr int kDefaultWidth = 28;

  struct Item {
    std::string text;
    UINT id = 0;                      // 0 for a sub-menu
    bool ownerDrawn = true;           // drawn in the editors' colours
    bool enabled = true;              // greyed and not choosable when false
    std::unique_ptr<CPopupMenu> sub;  // the sub-menu, when this item opens one
  };

  CPopupMenu();
  CPopupMenu(int width, bool small);
  CPopupMenu(const CPopupMenu&) = delete;
  CPopupMenu& operator=(const CPopupMenu&) = delete;
  ~CPopupMenu();

  void AppendItem(UINT id, const std::string& text, bool ownerDrawn = true, bool enabled = true);
  // Adds a sub-menu item and answers the (empty) sub-menu to fill.
  CPopupMenu* AppendSubMenu(const std::string& text, int width, bool small, bool ownerDrawn = true);

  const std::vector<Item>& Items() const { return mItems; }
  // The item of a command id anywhere in the menu or its sub-menus; null when there is none.
  const Item* FindItem(UINT id) const;
  // The command id of the first item with this text anywhere in the menu; 0 when none.
  UINT FindID(const std::string& text) const;

  int GetItemWidth() const { return mWidth; }
  void SetItemWidth(int width) { mWidth = width; }
  bool IsSmall() const { return mSmall; }
  CFont* GetFont() const;
  // The size of an owner-drawn item: the item width by 16 pixels.
  CSize MeasureItem() const { return CSize(mWidth, kItemHeight); }
  // The extent of a text in the menu's font.
  CSize GetTextSize(const std::string& text) const;

  // Shows the menu at a screen point, waits, and answers the chosen id (0 when cancelled).
  UINT Track(CPoint screen);

  // Shows the menu for a control at a point of the control's view (view coordinates) and
  // hands a chosen command to the control through the view (the pressed control gets it, as
  // any menu command). While the menu is open the editor may go away: afterwards nothing is
  // done unless the view and the control are both still there. The button press that opened
  // the menu ends either way. Answers the chosen id (0 when cancelled or gone). The command may
  // have removed the control: callers touch nothing of it after this returns.
  UINT TrackFor(CControl* control, CPoint viewPoint);

  // Replaces the interactive menu (tests): given the menu and the screen point, answers the id.
  using Tracker = std::function<UINT(const CPopupMenu& menu, CPoint screen)>;
  static Tracker& TrackHook();

 private:
  int mWidth = kDefaultWidth;
  bool mSmall = false;
  std::vector<Item> mItems;
};
